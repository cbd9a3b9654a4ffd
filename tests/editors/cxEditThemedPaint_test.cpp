// Editor buttons and background in the native style with a theme open: the
// theme's edit part around the text and the theme's button parts (a single
// down button as the drop-down part) in the button's state; pressed buttons
// in the standard style; and the check box drawn through the theme's
// check-box part over the parent's background. The pictures are saved for
// a look.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editors/cxCheckBox.h"
#include "editors/cxDropDownEdit.h"
#include "editors/cxEditPaintUtils.h"
#include "editors/cxEditViewInfo.h"
#include "editors/cxRadioGroup.h"
#include "editors/cxTextEdit.h"
#include "foundation/cxLookAndFeelPainters.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/application.h"
#include "platform/gui/windowing.h"
#include "platform/gui/sysmetrics.h"
#include "platform/rtl/encoding.h"
#include "tests/foundation/foundation_test.h"
#include "tests/platform/gui/guitestutil.h"

namespace {

using namespace cxTest;

struct TDrawCall {
  std::string Class;
  Integer Part = 0, State = 0;
  TRect Rect;
};

struct TParentBackgroundCall {
  HWND Wnd = 0;
  TRect Rect;
};

// The colour the fake draws the parent's background in.
constexpr TColor ParentColor = RGB(250, 120, 20);
// The buttons' check-box part.
constexpr Integer CheckBoxPart = 3;

struct TFakeTheme {
  std::map<HTHEME, std::string> Classes;
  std::vector<TDrawCall> Draws;
  std::vector<TParentBackgroundCall> ParentBackgrounds;
  HTHEME Next = 300;
  TSize CheckBoxSize{20, 18};
  // The check-box part has transparent corners: drawn 2 pixels inside.
  bool CheckBoxPartlyTransparent = false;
  // The edit part's content margins and its fill colour.
  TRect EditMargins{2, 2, 2, 2};
  TColor EditFill = RGB(230, 225, 210);
} GTheme;

bool IsCheckBoxPart(HTHEME ATheme, Integer APart) { return GTheme.Classes[ATheme] == "Button" && APart == CheckBoxPart; }

HTHEME FakeOpen(HWND, const Char* AClassList) {
  const HTHEME theme = GTheme.Next++;
  GTheme.Classes[theme] = StringToUTF8(AClassList);
  return theme;
}
HRESULT FakeClose(HTHEME) { return S_OK; }
bool FakeActive() { return true; }
HRESULT FakeDrawBackground(HTHEME ATheme, HDC DC, Integer APart, Integer AState, const TRect* ARect, const TRect*) {
  GTheme.Draws.push_back({GTheme.Classes[ATheme], APart, AState, *ARect});
  // A recognisable fill per class and state.
  TcxCanvas canvas(DC);
  const Byte red = GTheme.Classes[ATheme] == "Edit" ? 40 : 120;
  TRect r = *ARect;
  if (IsCheckBoxPart(ATheme, APart) && GTheme.CheckBoxPartlyTransparent) InflateRect(r, -2, -2);
  TcxCustomLookAndFeelPainter::FillRectColor(&canvas, r, RGB(red, Byte(AState * 40), 200));
  return S_OK;
}
bool FakePartlyTransparent(HTHEME ATheme, Integer APart, Integer) {
  return IsCheckBoxPart(ATheme, APart) && GTheme.CheckBoxPartlyTransparent;
}
HRESULT FakeParentBackground(HWND AWnd, HDC DC, const TRect* ARect) {
  GTheme.ParentBackgrounds.push_back({AWnd, *ARect});
  TcxCanvas canvas(DC);
  TcxCustomLookAndFeelPainter::FillRectColor(&canvas, *ARect, ParentColor);
  return S_OK;
}
HRESULT FakeContentRect(HTHEME ATheme, HDC, Integer, Integer, const TRect* ABounds, TRect* AContent) {
  const TRect m = GTheme.Classes[ATheme] == "Edit" ? GTheme.EditMargins : TRect{2, 2, 2, 2};
  *AContent = TRect{ABounds->Left + m.Left, ABounds->Top + m.Top, ABounds->Right - m.Right, ABounds->Bottom - m.Bottom};
  return S_OK;
}
HRESULT FakeColor(HTHEME ATheme, Integer, Integer, Integer AProperty, TColor* AColor) {
  if (GTheme.Classes[ATheme] != "Edit" || AProperty != 3802) return E_FAIL;
  *AColor = GTheme.EditFill;
  return S_OK;
}
HRESULT FakePartSize(HTHEME ATheme, HDC, Integer APart, Integer, const TRect*, THEMESIZE, TSize* ASize) {
  *ASize = IsCheckBoxPart(ATheme, APart) ? GTheme.CheckBoxSize : TSize{13, 13};
  return S_OK;
}

std::unique_ptr<TqzThemeLibrary> FakeLibrary() {
  auto library = std::make_unique<TqzThemeLibrary>();
  library->AddProc("OpenThemeData", &FakeOpen);
  library->AddProc("CloseThemeData", &FakeClose);
  library->AddProc("IsThemeActive", &FakeActive);
  library->AddProc("DrawThemeBackground", &FakeDrawBackground);
  library->AddProc("GetThemeBackgroundContentRect", &FakeContentRect);
  library->AddProc("GetThemePartSize", &FakePartSize);
  library->AddProc("IsThemeBackgroundPartiallyTransparent", &FakePartlyTransparent);
  library->AddProc("DrawThemeParentBackground", &FakeParentBackground);
  library->AddProc("GetThemeColor", &FakeColor);
  return library;
}

class EditThemedPaintTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureGuiRuntime();
    GTheme = TFakeTheme{};
    qzThemeManagerFinalize();
    qzUxThemeInitialize(5, 1, FakeLibrary());
    qzThemeManagerInitialize();
    Style.SetTransparentBorder(false);
    Style.SetBorderStyle(ebsSingle);
    Style.LookAndFeel()->SetKind(lfStandard);
  }
  void TearDown() override {
    qzThemeManagerFinalize();
    qzUxThemeFinalize();
    qzUxThemeInitialize();
    qzThemeManagerInitialize();
  }
  void AddButton(TcxEditButtonKind AKind) { Properties.Buttons()->Add()->SetKind(AKind); }
  // Renders the editor with its first button in AState.
  std::unique_ptr<TcxCustomEditViewInfo> Render(TImage& AImage, const TRect& ABounds, TcxEditButtonState AState) {
    TcxCustomEditViewData data(&Properties, &Style, false);
    auto vi = std::make_unique<TcxCustomEditViewInfo>();
    data.ComputeViewInfo(&AImage.Canvas, ABounds, TPoint{-1, -1}, cxmbNone, 0, vi.get(), false);
    vi->Button(0)->Data.State = AState;
    data.ComputeButtonThemeState(vi->Button(0));
    GTheme.Draws.clear();
    vi->Render(&AImage.Canvas);
    return vi;
  }
  const TDrawCall* DrawOf(const std::string& AClass) const {
    for (const TDrawCall& d : GTheme.Draws)
      if (d.Class == AClass) return &d;
    return nullptr;
  }

  TcxCustomEditProperties Properties{nullptr};
  TcxEditStyle Style{nullptr, false};
};

TEST_F(EditThemedPaintTest, NativeStyleDrawsTheEditAndButtonPartsOfTheTheme) {
  Style.LookAndFeel()->SetNativeStyle(true);
  struct TCase {
    const char* Name;
    std::vector<TcxEditButtonKind> Buttons;
    TcxEditButtonState State;
    const char* ButtonClass;
    Integer ButtonState;
  } cases[] = {
      {"single down button, normal", {bkDown}, ebsNormal, "ComboBox", 1},
      {"single down button, pressed", {bkDown}, ebsPressed, "ComboBox", 3},
      {"single down button, hot", {bkDown}, ebsSelected, "ComboBox", 2},
      {"ellipsis, pressed", {bkEllipsis}, ebsPressed, "Button", 3},
      {"down and ellipsis: push buttons", {bkDown, bkEllipsis}, ebsPressed, "Button", 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Properties.Buttons()->Clear();
    for (TcxEditButtonKind kind : c.Buttons) AddButton(kind);
    TImage image(120, 24, clLime);
    auto vi = Render(image, TRect{0, 0, 120, 24}, c.State);
    ASSERT_TRUE(vi->NativeStyle);
    const TDrawCall* edit = DrawOf("Edit");
    ASSERT_NE(edit, nullptr) << "the theme's edit background";
    EXPECT_EQ(edit->Part, 1);
    EXPECT_EQ(edit->State, 1);
    EXPECT_EQ(edit->Rect, vi->Bounds);
    const TDrawCall* button = DrawOf(c.ButtonClass);
    ASSERT_NE(button, nullptr) << "the theme's button part";
    EXPECT_EQ(button->Part, 1);
    EXPECT_EQ(button->State, c.ButtonState);
    EXPECT_EQ(button->Rect, vi->Button(0)->Bounds);
    // No classic frame: the themed fill shows at the button's corner, and
    // the content sits in the part's content rectangle.
    EXPECT_EQ(image.At(vi->Button(0)->Bounds.Left, vi->Button(0)->Bounds.Top),
              RGBOf(RGB(120, Byte(c.ButtonState * 40), 200)));
    const TRect b = vi->Button(0)->Bounds;
    EXPECT_EQ(vi->Button(0)->ContentRect, (TRect{b.Left + 2, b.Top + 2, b.Right - 2, b.Bottom - 2}));
    EXPECT_GT(image.Count(vi->Button(0)->ContentRect, clBtnText), 0);
    if (std::string(c.Name) == "single down button, pressed") SavePicture(image.Bitmap, "editor-buttons-native-pressed");
  }
  // The edit part's state follows the editor: disabled 4.
  Properties.Buttons()->Clear();
  AddButton(bkDown);
  TcxCustomEditViewData data(&Properties, &Style, false);
  data.Enabled = false;
  TImage image(120, 24, clLime);
  TcxCustomEditViewInfo vi;
  data.ComputeViewInfo(&image.Canvas, TRect{0, 0, 120, 24}, TPoint{-1, -1}, cxmbNone, 0, &vi, false);
  GTheme.Draws.clear();
  vi.Render(&image.Canvas);
  ASSERT_NE(DrawOf("Edit"), nullptr);
  EXPECT_EQ(DrawOf("Edit")->State, 4);
  ASSERT_NE(DrawOf("ComboBox"), nullptr);
  EXPECT_EQ(DrawOf("ComboBox")->State, 4);
}

// A glyph button is as wide as its glyph and its frame: the ultra-flat
// frame (2) in the standard style, the theme's content margins of the push
// button (2 + 2 here) in the native style.
// With the native style and a theme, the border extent is the theme's edit
// content margins: the buttons-only view's client margins follow them; a
// disabled editor takes the edit theme's fill colour as its background.
TEST_F(EditThemedPaintTest, TheThemesEditMarginsAndFillColourServeTheNativeStyle) {
  GTheme.EditMargins = TRect{3, 1, 4, 2};
  struct TCase {
    const char* Name;
    bool Native;
    TcxEditBorderStyle Border;
    TRect Extent;
  } cases[] = {{"native with a border", true, ebsSingle, TRect{3, 1, 4, 2}},
               {"native without a border", true, ebsNone, TRect{}},
               {"standard: the plain border", false, ebsSingle, TRect{1, 1, 1, 1}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Style.LookAndFeel()->SetNativeStyle(c.Native);
    Style.SetBorderStyle(c.Border);
    TcxCustomEditViewData data(&Properties, &Style, false);
    TImage image(120, 24, clLime);
    TcxCustomEditViewInfo vi;
    data.ComputeViewInfo(&image.Canvas, TRect{0, 0, 120, 24}, TPoint{-1, -1}, cxmbNone, 0, &vi, false);
    EXPECT_EQ(data.CalcThemedBorderExtent(&image.Canvas), c.Extent);
  }
  Style.SetBorderStyle(ebsSingle);
  Style.LookAndFeel()->SetNativeStyle(true);
  // Buttons only: the client rectangle starts inside the theme's margins.
  Properties.SetButtonsViewStyle(cxbvsButtonsOnly);
  {
    TcxCustomEditViewData data(&Properties, &Style, false);
    TImage image(120, 24, clLime);
    TcxCustomEditViewInfo vi;
    data.ComputeViewInfo(&image.Canvas, TRect{0, 0, 120, 24}, TPoint{-1, -1}, cxmbNone, 0, &vi, false);
    ASSERT_TRUE(data.ButtonsOnlyStyle);
    EXPECT_EQ(vi.ClientRect.Top, 1);
    EXPECT_EQ(vi.ClientRect.Bottom, 22);
  }
  Properties.SetButtonsViewStyle(cxbvsNormal);
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    TcxCustomEditViewData data(&Properties, &Style, false);
    data.Enabled = enabled;
    TImage image(120, 24, clLime);
    TcxCustomEditViewInfo vi;
    data.ComputeViewInfo(&image.Canvas, TRect{0, 0, 120, 24}, TPoint{-1, -1}, cxmbNone, 0, &vi, false);
    EXPECT_EQ(vi.BackgroundColor, enabled ? Style.Color() : GTheme.EditFill);
  }
}

TEST_F(EditThemedPaintTest, AThemedGlyphButtonTakesTheThemesMarginsAsItsFrame) {
  Style.SetButtonStyle(btsUltraFlat);
  TBitmap glyph(16, 16, pf24bit);
  Properties.Buttons()->Add();
  Properties.Buttons()->GetButton(0)->SetKind(bkGlyph);
  Properties.Buttons()->GetButton(0)->SetGlyph(&glyph);
  for (const bool native : {false, true}) {
    SCOPED_TRACE(native ? "native" : "standard");
    Style.LookAndFeel()->SetNativeStyle(native);
    TImage image(120, 24, clLime);
    auto vi = Render(image, TRect{0, 0, 120, 24}, ebsNormal);
    const TRect& b = vi->Button(0)->Bounds;
    EXPECT_EQ(EditButtonFrameExtent(vi->Button(0)->ButtonStyle), 2);
    EXPECT_EQ(b.Right - b.Left, native ? 20 : 18);
  }
}

TEST_F(EditThemedPaintTest, TheStandardStyleDrawsClassicFramesAndNoThemeParts) {
  Style.LookAndFeel()->SetNativeStyle(false);
  Style.SetButtonStyle(bts3D);
  AddButton(bkDown);
  AddButton(bkEllipsis);
  TImage image(120, 24, clLime);
  auto vi = Render(image, TRect{0, 0, 120, 24}, ebsPressed);
  EXPECT_FALSE(vi->NativeStyle);
  EXPECT_TRUE(GTheme.Draws.empty());
  // Pressed 3-D: a shadow line around the face.
  const TRect b = vi->Button(0)->Bounds;
  EXPECT_EQ(image.At(b.Left, b.Top), RGBOf(clBtnShadow));
  EXPECT_EQ(image.At(b.Left + 1, b.Top + 1), RGBOf(clBtnFace));
  EXPECT_GT(image.Count(vi->Button(0)->ContentRect, clBtnText), 0);
  SavePicture(image.Bitmap, "editor-buttons-standard-pressed");
}

// A text editor's view paints its text area in the style's colour, except
// where something else owns that area: the theme's edit part in the native
// look, what lies under a transparent view (a cell's background picture).
// The frame stays. A view of an editor that cannot be edited (HideCursor)
// still paints it: nothing else would, and stale pixels would show.
TEST_F(EditThemedPaintTest, TextViewPaintsItsBackgroundUnlessNativeOrTransparent) {
  const TColor themeFill = RGB(40, 40, 200);  // the fake's edit part, normal state
  struct TCase {
    const char* Name;
    bool Native, Transparent, HideCursor;
    TColor Client;
  } cases[] = {
      {"normal", false, false, false, clYellow},
      {"native", true, false, false, themeFill},
      {"transparent", false, true, false, clLime},
      {"no editing (HideCursor)", false, false, true, clYellow},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxTextEditProperties properties(nullptr);
    properties.SetHideCursor(c.HideCursor);
    Style.SetColor(clYellow);
    Style.LookAndFeel()->SetNativeStyle(c.Native);
    std::unique_ptr<TcxCustomEditViewData> data(properties.CreateViewData(&Style, false));
    ASSERT_TRUE(data);
    TImage image(120, 24, clLime);
    std::unique_ptr<TcxCustomEditViewInfo> vi(
        dynamic_cast<TcxCustomEditViewInfo*>(properties.GetViewInfoClass()->Create()));
    ASSERT_TRUE(vi);
    data->ComputeViewInfo(&image.Canvas, TRect{0, 0, 120, 24}, TPoint{-1, -1}, cxmbNone, 0, vi.get(), false);
    ASSERT_EQ(vi->NativeStyle, c.Native);
    vi->Transparent = c.Transparent;
    vi->Render(&image.Canvas);
    const TRect& client = vi->ClientRect;
    EXPECT_EQ(image.At((client.Left + client.Right) / 2, (client.Top + client.Bottom) / 2), RGBOf(c.Client));
    EXPECT_EQ(image.At(client.Left, client.Top), RGBOf(c.Client));
    // The frame is drawn in every case.
    EXPECT_NE(image.At(0, 12), RGBOf(clLime));
    if (c.Transparent) SavePicture(image.Bitmap, "text-editor-transparent-view");
  }
}

// A stand-alone check box whose look-and-feel asks for the native style, on
// a shown form.
class ThemedCheckBoxTest : public EditThemedPaintTest {
protected:
  void SetUp() override {
    EditThemedPaintTest::SetUp();
    Box = Window.Place<TcxCheckBox>(10, 10, 150, 24);
    Box->SetAutoSize(false);
    Box->SetCaption(u"Option");
    Box->Style()->LookAndFeel()->SetNativeStyle(true);
    Window.ShowForm();
  }
  // Renders the box in ADrawState; the theme calls of this rendering alone
  // are kept.
  std::unique_ptr<TcxCustomCheckBoxViewInfo> RenderBox(TImage& AImage, TcxCheckBoxDrawState ADrawState) {
    auto vi = Box->CreateCheckBoxViewInfo(&AImage.Canvas, ADrawState);
    GTheme.Draws.clear();
    GTheme.ParentBackgrounds.clear();
    vi->Render(&AImage.Canvas);
    return vi;
  }
  const TDrawCall* CheckBoxDraw() const {
    for (const TDrawCall& d : GTheme.Draws)
      if (d.Class == "Button" && d.Part == CheckBoxPart) return &d;
    return nullptr;
  }
  static TColor PartColor(Integer AState) { return RGB(120, Byte(AState * 40), 200); }

  TTestForm Window{300, 100};
  TcxCheckBox* Box = nullptr;
};

// Themed, the box is the theme's check-box part: the part's size, no margin
// in a stand-alone box (nor in its measured size), drawn in the theme state
// of the value and the draw state, a grayed value by NullStyle; a tree-list
// cell draws the part of its value too.
TEST_F(ThemedCheckBoxTest, TheBoxIsTheThemesCheckBoxPart) {
  ASSERT_TRUE(Box->IsCheckBoxThemed());
  EXPECT_EQ(Box->GlyphSize(), (TSize{20, 18}));
  const TcxCheckBoxLayout layout = Box->Layout();
  EXPECT_EQ(layout.CheckBoxRect, (TRect{0, 3, 20, 21}));
  EXPECT_EQ(layout.TextRect.Left, 20 + cxCheckBoxCaptionGap);

  TcxCustomCheckBoxViewData data(Box->ActiveProperties(), Box->Style(), false);
  data.Edit = Box;
  TImage measure(10, 10);
  measure.Canvas.SetFont(Box->Style()->GetVisibleFont());
  const TSize text = measure.Canvas.GetTextSize(u"Option");
  EXPECT_EQ(data.CalcContentExtent(&measure.Canvas, Null(), TcxEditSizeProperties{}),
            (TSize{20 + text.cx + cxCheckBoxCaptionGap, std::max<Integer>(18, text.cy)}));

  struct TCase {
    const char* Name;
    TcxCheckBoxState State;
    TcxCheckBoxNullValueShowingStyle Null;
    TcxCheckBoxDrawState Draw;
    Integer ThemeState;
  } const cases[] = {
      {"unchecked, normal", cbsUnchecked, nssGrayedChecked, cxcdsNormal, 1},
      {"checked, hot", cbsChecked, nssGrayedChecked, cxcdsHot, 6},
      {"checked, pressed", cbsChecked, nssGrayedChecked, cxcdsPressed, 7},
      {"unchecked, disabled", cbsUnchecked, nssGrayedChecked, cxcdsDisabled, 4},
      {"grayed: mixed", cbsGrayed, nssGrayedChecked, cxcdsPressed, 11},
      {"grayed as unchecked", cbsGrayed, nssUnchecked, cxcdsHot, 2},
      {"grayed as inactive", cbsGrayed, nssInactive, cxcdsNormal, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Box->Properties()->SetNullStyle(c.Null);
    Box->SetState(c.State);
    TImage image(150, 24, clLime);
    auto vi = RenderBox(image, c.Draw);
    EXPECT_EQ(vi->ThemeState, c.ThemeState);
    const TDrawCall* draw = CheckBoxDraw();
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->State, c.ThemeState);
    EXPECT_EQ(draw->Rect, layout.CheckBoxRect);
    EXPECT_TRUE(image.Is(layout.CheckBoxRect.Left, layout.CheckBoxRect.Top, PartColor(c.ThemeState)));
  }

  // A cell: the box of the cell's value, centred.
  TcxCustomCheckBoxViewData cell(Box->ActiveProperties(), Box->Style(), true);
  TcxCustomCheckBoxViewInfo info;
  TImage image(40, 20, clLime);
  cell.ComputeViewInfo(&image.Canvas, TRect{0, 0, 40, 20}, TPoint{-1, -1}, cxmbNone, 0, &info, false);
  cell.EditValueToDrawValue(&image.Canvas, Variant(true), &info);
  EXPECT_EQ(info.CheckBoxRect, (TRect{10, 1, 30, 19}));
  GTheme.Draws.clear();
  info.Render(&image.Canvas);
  ASSERT_NE(CheckBoxDraw(), nullptr);
  EXPECT_EQ(CheckBoxDraw()->State, 5);
}

// Themed and stand-alone with ParentBackground, the theme draws the parent's
// background around the box, and under it where the part is partly
// transparent; without ParentBackground the box's colour fills instead.
TEST_F(ThemedCheckBoxTest, TheParentsBackgroundShowsThrough) {
  Box->SetParentColor(false);
  Box->Style()->SetColor(clYellow);
  struct TCase {
    const char* Name;
    bool ParentBackground, PartlyTransparent;
    TColor Around, Corner;
  } const cases[] = {
      {"parent background, opaque part", true, false, ParentColor, PartColor(1)},
      {"parent background, partly transparent part", true, true, ParentColor, ParentColor},
      {"own colour, opaque part", false, false, clYellow, PartColor(1)},
      {"own colour, partly transparent part", false, true, clYellow, clYellow},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Box->SetParentBackground(c.ParentBackground);
    GTheme.CheckBoxPartlyTransparent = c.PartlyTransparent;
    TImage image(150, 24, clLime);
    auto vi = RenderBox(image, cxcdsNormal);
    EXPECT_EQ(vi->DrawParentBackground, c.ParentBackground);
    ASSERT_EQ(GTheme.ParentBackgrounds.size(), c.ParentBackground ? 1u : 0u);
    if (c.ParentBackground) {
      EXPECT_EQ(GTheme.ParentBackgrounds[0].Wnd, Box->Handle());
      EXPECT_EQ(GTheme.ParentBackgrounds[0].Rect, Box->ClientRect());
    }
    EXPECT_TRUE(image.Is(149, 23, c.Around));
    EXPECT_TRUE(image.Is(vi->CheckBoxRect.Left, vi->CheckBoxRect.Top, c.Corner));
    EXPECT_TRUE(image.Is(vi->CheckBoxRect.Left + 5, vi->CheckBoxRect.Top + 5, PartColor(1)));
    if (c.ParentBackground && c.PartlyTransparent) SavePicture(image.Bitmap, "checkbox-themed-parent-background");
  }
  // Disabled, the caption is drawn in its colour, not embossed.
  Box->SetEnabled(false);
  TImage image(150, 24, clLime);
  auto vi = RenderBox(image, cxcdsDisabled);
  EXPECT_EQ(image.Count(vi->TextRect, clBtnHighlight), 0);
  EXPECT_GT(image.Count(vi->TextRect, vi->TextColor), 0);
}

// Radio buttons in the native style with a theme open: the theme's radio
// part (part 2) in the button's state (unchecked 1 to 4, checked 5 to 8) at
// the part's size; a stand-alone button has it at its very left, a group
// stands its glyphs closer to the captions.
TEST_F(EditThemedPaintTest, NativeRadioButtonsDrawTheThemesRadioPart) {
  EXPECT_FALSE(cxRadioButtonThemed(false));
  ASSERT_TRUE(cxRadioButtonThemed(true));
  const TcxButtonGroupMetrics themed = cxRadioGroupButtonMetrics(false, true);
  EXPECT_EQ(themed.GlyphWidth, 13);
  EXPECT_EQ(themed.GlyphHeight, 13);
  EXPECT_EQ(themed.TextWidthReserve, 1);
  EXPECT_EQ(themed.GlyphTextGap, 5);
  const TcxButtonGroupMetrics classic = cxRadioGroupButtonMetrics(false, false);
  EXPECT_EQ(classic.TextWidthReserve, 3);
  EXPECT_EQ(classic.GlyphTextGap, 7);

  TcxRadioButton button(nullptr);
  button.SetBounds(0, 0, 100, 21);
  EXPECT_EQ(button.GlyphRect().Left, 1) << "not themed: one pixel in";
  button.LookAndFeel()->SetNativeStyle(true);
  EXPECT_EQ(button.GlyphRect(), Bounds(0, 4, 13, 13));
  struct TCase {
    const char* Name;
    bool Checked;
    TcxRadioButtonDrawState State;
    Integer ThemeState;
  } const cases[] = {
      {"unchecked, normal", false, rbdsNormal, 1},
      {"unchecked, hot", false, rbdsHot, 2},
      {"checked, pressed", true, rbdsPressed, 7},
      {"checked, disabled", true, rbdsDisabled, 8},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    button.SetChecked(c.Checked);
    TImage image(100, 21, clLime);
    GTheme.Draws.clear();
    button.PaintRadioButton(&image.Canvas, c.State);
    const TDrawCall* radio = DrawOf("Button");
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->Part, 2);
    EXPECT_EQ(radio->State, c.ThemeState);
    EXPECT_EQ(radio->Rect, button.GlyphRect());
  }

  // A disabled caption: in the button shadow colour, not embossed when
  // themed (no highlight shadow under it), embossed otherwise.
  button.SetCaption(u"Disabled");
  button.SetColor(clYellow);
  for (const bool native : {true, false}) {
    SCOPED_TRACE(native ? "themed" : "not themed");
    button.LookAndFeel()->SetNativeStyle(native);
    TImage image(100, 21, clLime);
    button.PaintRadioButton(&image.Canvas, rbdsDisabled);
    const TRect caption{button.GlyphRect().Right, 0, 100, 21};
    EXPECT_GT(image.Count(caption, clBtnShadow), 0);
    EXPECT_EQ(image.Count(caption, clBtnHighlight) > 0, !native);
  }
  button.LookAndFeel()->SetNativeStyle(true);

  TImage image(120, 21, clLime);
  GTheme.Draws.clear();
  cxPaintRadioGroupItem(&image.Canvas, TRect{0, 0, 120, 21}, u"Item", btsDefault, cxbsHot, true, false,
                        cxButtonGroupItemTextFlags, themed, nullptr, clBtnText, clBtnFace, true);
  const TDrawCall* item = DrawOf("Button");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Part, 2);
  EXPECT_EQ(item->State, 6);
  EXPECT_EQ(item->Rect, Bounds(0, 4, 13, 13));
}

// A themed stand-alone radio button over its parent's background repaints
// when it moves (the background under it changed); without a theme, or
// with its own background, a move leaves it as painted.
TEST_F(EditThemedPaintTest, AThemedRadioButtonOverItsParentRepaintsWhenMoved) {
  struct TCase {
    const char* Name;
    bool Native, ParentBackground, Repaints;
  } const cases[] = {
      {"themed over the parent", true, true, true},
      {"themed, own background", true, false, false},
      {"not themed", false, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestForm form(300, 200);
    auto* button = form.Place<TcxRadioButton>(10, 10, 100, 21);
    button->LookAndFeel()->SetNativeStyle(c.Native);
    button->SetParentBackground(c.ParentBackground);
    form.ShowForm();
    ValidateRect(button->Handle(), nullptr);
    button->SetBounds(30, 10, 100, 21);
    TRect pending;
    EXPECT_EQ(GetUpdateRect(button->Handle(), pending), c.Repaints);
  }
}

// A combo box that tells the rectangle its popup is placed beside.
class TOwnerBoundsComboBox : public TcxComboBox {
  KORVANE_CLASS(TOwnerBoundsComboBox, TcxComboBox)
  using TcxComboBox::TcxComboBox;
  TRect OwnerBounds() { return GetPopupOwnerBounds(); }
};

TEST_F(EditThemedPaintTest, ThePopupsOwnerIsWiderOnlyByAShadowTheEditorDraws) {
  // The native style draws no shadow: the popup lines up with the editor.
  for (bool native : {false, true}) {
    SCOPED_TRACE(native ? "native" : "standard");
    TTestForm form(400, 200);
    auto* edit = form.Place<TOwnerBoundsComboBox>(20, 20, 160, 24);
    edit->Style()->SetShadow(true);
    edit->Style()->LookAndFeel()->SetNativeStyle(native);
    form.ShowForm();
    edit->RefreshViewStateAtCursor();
    EXPECT_EQ(edit->HasShadow(), !native);
    EXPECT_EQ(edit->OwnerBounds().Right, 180 + (native ? 0 : cxEditPopupShadowWidth));
  }
}

}  // namespace

