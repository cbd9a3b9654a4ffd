// Themed pieces drawn in a particular order or place, with a recording fake
// theme: a themed glyph button's glyph composed over the button's part, the
// radio group's item glyphs kept out of the background unless the part is
// partly transparent, the group's themed frame under its buttons, and the
// group box's native frame and erase.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editors/cxEditPaintUtils.h"
#include "editors/cxEditViewInfo.h"
#include "editors/cxRadioGroup.h"
#include "foundation/cxLookAndFeelPainters.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/application.h"
#include "platform/gui/windowing.h"
#include "platform/rtl/encoding.h"
#include "tests/foundation/foundation_test.h"
#include "tests/platform/gui/guitestutil.h"

namespace {

using namespace cxTest;

struct TDrawCall {
  std::string Class;
  Integer Part = 0, State = 0;
  TRect Rect;
  HDC DC = nullptr;
  TColor Under = clNone;  // the pixel at the rectangle's top-left before drawing
};

struct TFakeTheme {
  std::map<HTHEME, std::string> Classes;
  std::vector<TDrawCall> Draws;
  std::vector<HWND> ParentBackgrounds;
  // Partly transparent parts: (class, part) with the states from this one on.
  std::map<std::pair<std::string, Integer>, Integer> PartlyTransparentFrom;
  HTHEME Next = 300;
} GTheme;

TColor PartColor(const std::string& AClass, Integer AState) {
  return RGB(AClass == "Edit" ? 40 : 120, Byte(AState * 20), 200);
}
constexpr TColor kParentColor = RGB(10, 90, 10);

HTHEME FakeOpen(HWND, const Char* AClassList) {
  const HTHEME theme = GTheme.Next++;
  GTheme.Classes[theme] = StringToUTF8(AClassList);
  return theme;
}
HRESULT FakeClose(HTHEME) { return S_OK; }
bool FakeActive() { return true; }
HRESULT FakeDrawBackground(HTHEME ATheme, HDC DC, Integer APart, Integer AState, const TRect* ARect, const TRect*) {
  const std::string& cls = GTheme.Classes[ATheme];
  GTheme.Draws.push_back({cls, APart, AState, *ARect, DC, GetPixel(DC, ARect->Left, ARect->Top)});
  TcxCanvas canvas(DC);
  TcxCustomLookAndFeelPainter::FillRectColor(&canvas, *ARect, PartColor(cls, AState));
  return S_OK;
}
bool FakePartlyTransparent(HTHEME ATheme, Integer APart, Integer AState) {
  auto it = GTheme.PartlyTransparentFrom.find({GTheme.Classes[ATheme], APart});
  return it != GTheme.PartlyTransparentFrom.end() && AState >= it->second;
}
// As the system does: the parent erases into the child's device context,
// its origin moved so that the parent's coordinates land at the child.
HRESULT FakeParentBackground(HWND AWnd, HDC DC, const TRect*) {
  GTheme.ParentBackgrounds.push_back(AWnd);
  TWinControl* child = TWinControl::FindControl(AWnd);
  if (!child || !child->Parent()) return E_FAIL;
  TPoint previous;
  OffsetWindowOrgEx(DC, child->Left(), child->Top(), &previous);
  SendMessage(child->Parent()->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
  SetWindowOrgEx(DC, previous.X, previous.Y, nullptr);
  return S_OK;
}
HRESULT FakeContentRect(HTHEME, HDC, Integer, Integer, const TRect* ABounds, TRect* AContent) {
  *AContent = TRect{ABounds->Left + 2, ABounds->Top + 2, ABounds->Right - 2, ABounds->Bottom - 2};
  return S_OK;
}
// The group-box part's text colour, by state.
TColor CaptionColor(Integer AState) { return RGB(200, Byte(AState * 30), 0); }
HRESULT FakeColor(HTHEME ATheme, Integer APart, Integer AState, Integer, TColor* AColor) {
  if (GTheme.Classes[ATheme] != "Button" || APart != 4) return E_FAIL;
  *AColor = CaptionColor(AState);
  return S_OK;
}
HRESULT FakePartSize(HTHEME, HDC, Integer, Integer, const TRect*, THEMESIZE, TSize* ASize) {
  *ASize = TSize{13, 13};
  return S_OK;
}

std::unique_ptr<TqzThemeLibrary> FakeLibrary() {
  auto library = std::make_unique<TqzThemeLibrary>();
  library->AddProc("OpenThemeData", &FakeOpen);
  library->AddProc("CloseThemeData", &FakeClose);
  library->AddProc("IsThemeActive", &FakeActive);
  library->AddProc("DrawThemeBackground", &FakeDrawBackground);
  library->AddProc("IsThemeBackgroundPartiallyTransparent", &FakePartlyTransparent);
  library->AddProc("DrawThemeParentBackground", &FakeParentBackground);
  library->AddProc("GetThemeBackgroundContentRect", &FakeContentRect);
  library->AddProc("GetThemePartSize", &FakePartSize);
  library->AddProc("GetThemeColor", &FakeColor);
  return library;
}

class ThemedDrawingOrderTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureGuiRuntime();
    GTheme = TFakeTheme{};
    qzThemeManagerFinalize();
    qzUxThemeInitialize(5, 1, FakeLibrary());
    qzThemeManagerInitialize();
  }
  void TearDown() override {
    qzThemeManagerFinalize();
    qzUxThemeFinalize();
    qzUxThemeInitialize();
    qzThemeManagerInitialize();
  }
  std::vector<TDrawCall> DrawsOf(const std::string& AClass, Integer APart) const {
    std::vector<TDrawCall> result;
    for (const TDrawCall& d : GTheme.Draws)
      if (d.Class == AClass && d.Part == APart) result.push_back(d);
    return result;
  }
};

// A themed glyph button: the glyph is composed in a bitmap of its own over
// the button's part as it lies there (the same part and state, moved to the
// glyph's place), so the glyph's transparent pixels show the part and its
// own pixels the glyph.
TEST_F(ThemedDrawingOrderTest, AThemedGlyphIsComposedOverTheButtonsPart) {
  TcxCustomEditProperties properties(nullptr);
  TcxEditStyle style(nullptr, false);
  style.SetTransparentBorder(false);
  style.SetBorderStyle(ebsSingle);
  style.LookAndFeel()->SetNativeStyle(true);
  TBitmap glyph(8, 8, pf24bit);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect{0, 0, 8, 8});
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect{2, 2, 6, 6});
  glyph.SetTransparentColor(clFuchsia);
  properties.Buttons()->Add()->SetKind(bkGlyph);
  properties.Buttons()->GetButton(0)->SetGlyph(&glyph);
  struct TCase {
    TcxEditButtonState State;
    Integer ThemeState;
  } const cases[] = {{ebsNormal, 1}, {ebsPressed, 3}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ThemeState);
    TImage image(120, 24, clLime);
    TcxCustomEditViewData data(&properties, &style, false);
    TcxCustomEditViewInfo vi;
    data.ComputeViewInfo(&image.Canvas, TRect{0, 0, 120, 24}, TPoint{-1, -1}, cxmbNone, 0, &vi, false);
    vi.Button(0)->Data.State = c.State;
    data.ComputeButtonThemeState(vi.Button(0));
    GTheme.Draws.clear();
    vi.Render(&image.Canvas);
    const std::vector<TDrawCall> parts = DrawsOf("Button", 1);
    ASSERT_EQ(parts.size(), 2u) << "the button's part, then its piece under the glyph";
    const TRect bounds = vi.Button(0)->Bounds;
    EXPECT_EQ(parts[0].Rect, bounds);
    EXPECT_EQ(parts[0].DC, image.Canvas.GetHandle());
    EXPECT_NE(parts[1].DC, image.Canvas.GetHandle());
    EXPECT_EQ(parts[1].State, c.ThemeState);
    // The piece is the part moved by the glyph's place: find the glyph by
    // its red square.
    const TRect red = image.Box(bounds, clRed);
    ASSERT_EQ(red.Right - red.Left, 4);
    const TPoint origin{red.Left - 2, red.Top - 2};
    EXPECT_EQ(parts[1].Rect, (TRect{bounds.Left - origin.X, bounds.Top - origin.Y, bounds.Right - origin.X,
                                    bounds.Bottom - origin.Y}));
    EXPECT_TRUE(image.Is(origin.X, origin.Y, PartColor("Button", c.ThemeState)));
    EXPECT_EQ(image.Count(TRect{origin.X, origin.Y, origin.X + 8, origin.Y + 8}, clFuchsia), 0);
  }
}

// A radio group drawn from its view info (a cell): an item whose themed
// glyph is opaque is kept out of the background, which is never painted
// under it; a partly transparent one is drawn over the background. Whether
// a glyph is partly transparent is remembered per item with its state.
TEST_F(ThemedDrawingOrderTest, RadioItemGlyphsAndTheBackgroundTakeTurnsByTransparency) {
  TcxRadioGroupProperties properties(nullptr);
  for (const char16_t* caption : {u"A", u"B", u"C"}) properties.Items()->Add()->SetCaption(caption);
  TcxEditStyle style(nullptr, false);
  style.SetColor(clWhite);
  struct TCase {
    const char* Name;
    bool Native;
    Integer TransparentFrom;  // theme states from this one on are partly transparent
    std::vector<Integer> States;
    std::vector<bool> Transparent;
  } const cases[] = {
      {"opaque parts", true, 99, {1, 5, 1}, {false, false, false}},
      {"checked parts partly transparent", true, 5, {1, 5, 1}, {false, true, false}},
      {"all partly transparent", true, 1, {1, 5, 1}, {true, true, true}},
      {"not themed", false, 1, {0, 0, 0}, {false, false, false}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    style.LookAndFeel()->SetNativeStyle(c.Native);
    GTheme.PartlyTransparentFrom = {{{"Button", 2}, c.TransparentFrom}};
    TImage image(160, 70, clLime);
    TcxCustomRadioGroupViewData data(&properties, &style, true);
    TcxCustomRadioGroupViewInfo vi;
    data.ComputeViewInfo(&image.Canvas, TRect{0, 0, 160, 70}, TPoint{-1, -1}, cxmbNone, 0, &vi, false);
    data.EditValueToDrawValue(&image.Canvas, Variant(String(u"B")), &vi);
    ASSERT_EQ(vi.ButtonsInfo.size(), 3u);
    GTheme.Draws.clear();
    vi.Render(&image.Canvas);
    const std::vector<TDrawCall> glyphs = DrawsOf("Button", 2);
    ASSERT_EQ(glyphs.size(), c.Native ? 3u : 0u);
    for (size_t i = 0; i < vi.ButtonsInfo.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(vi.ButtonsInfo[i].ThemeState, c.States[i]);
      EXPECT_EQ(vi.ButtonsInfo[i].ThemeBackgroundPartlyTransparent, c.Transparent[i]);
      const TRect glyph = vi.GlyphRect(static_cast<Integer>(i));
      if (!c.Native) {
        EXPECT_EQ(image.Count(glyph, clLime), 0) << "the background under the painter's glyph";
        continue;
      }
      EXPECT_EQ(glyphs[i].Rect, glyph);
      // What lay under the glyph when it was drawn.
      EXPECT_EQ(RGBOf(glyphs[i].Under), RGBOf(c.Transparent[i] ? clWhite : clLime));
      EXPECT_TRUE(image.Is(glyph.Left, glyph.Top, PartColor("Button", c.States[i])));
    }
  }
}

// The group's themed frame reaches its buttons: a themed button over its
// parent's background asks the group to erase into its canvas, and the
// group draws its group-box part there (in its own coordinates, normal or
// disabled); another device context, a group without a theme or with its
// own background gets nothing. A partly transparent group-box part brings
// the group's parent background in first.
TEST_F(ThemedDrawingOrderTest, TheGroupsThemedFrameIsDrawnIntoItsButtonsCanvas) {
  struct TCase {
    const char* Name;
    bool Native, ParentBackground, Enabled, PartlyTransparent;
    Integer FrameState;  // 0: no group-box part drawn
  } const cases[] = {
      {"themed over the parent", true, true, true, false, 1},
      {"disabled", true, true, false, false, 2},
      {"partly transparent frame", true, true, true, true, 1},
      {"own background", true, false, true, false, 0},
      {"not themed", false, true, true, false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    GTheme.PartlyTransparentFrom = {{{"Button", 4}, c.PartlyTransparent ? 1 : 99}};
    TTestForm form(300, 200);
    auto* group = form.Place<TcxRadioGroup>(10, 10, 185, 105);
    group->SetCaption(u"Kind");
    group->Properties()->Items()->Add()->SetCaption(u"A");
    group->Properties()->Items()->Add()->SetCaption(u"B");
    group->Style()->LookAndFeel()->SetNativeStyle(c.Native);
    group->SetParentBackground(c.ParentBackground);
    group->RadioButtons(1)->SetParentBackground(true);
    group->SetEnabled(c.Enabled);
    form.ShowForm();
    TcxCustomRadioGroupButton* button = group->RadioButtons(1);
    EXPECT_TRUE(group->DrawsThemedFrame(button->cxCanvas()->GetHandle()));
    TImage image(button->Width(), button->Height(), clLime);
    GTheme.Draws.clear();
    GTheme.ParentBackgrounds.clear();
    SendMessage(button->Handle(), WM_PAINT, reinterpret_cast<WPARAM>(image.Bitmap.Canvas()), 0);
    const std::vector<TDrawCall> frames = DrawsOf("Button", 4);
    const bool groupAsked = std::count(GTheme.ParentBackgrounds.begin(), GTheme.ParentBackgrounds.end(),
                                       group->Handle()) > 0;
    EXPECT_EQ(groupAsked, c.FrameState != 0 && c.PartlyTransparent);
    if (c.FrameState == 0) {
      EXPECT_TRUE(frames.empty());
      continue;
    }
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].DC, button->cxCanvas()->GetHandle());
    EXPECT_EQ(frames[0].State, c.FrameState);
    EXPECT_EQ(frames[0].Rect, group->ThemedFrameRect());
    EXPECT_EQ(frames[0].Rect.Top, group->CaptionSampleHeight() / 2);
    // The part fills the button's background beside its glyph.
    EXPECT_TRUE(image.Is(button->Width() - 1, 0, PartColor("Button", c.FrameState)));

    // Any other device context gets no frame.
    TImage other(20, 20, clLime);
    GTheme.Draws.clear();
    SendMessage(group->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(other.Bitmap.Canvas()), 0);
    EXPECT_TRUE(DrawsOf("Button", 4).empty());
    EXPECT_FALSE(group->DrawsThemedFrame(other.Bitmap.Canvas()));
  }
}

// The native group box: the parent's colour (or its theme background, when
// the group-box part is partly transparent over the parent's background),
// then the theme's group-box part in the bounds with the caption side moved
// in by half the caption sample, the caption left out; no part without a
// border. Not native, the classic frame: no part at all.
TEST_F(ThemedDrawingOrderTest, TheGroupBoxsNativeFrameIsTheThemesGroupBoxPart) {
  struct TCase {
    const char* Name;
    bool Native, Enabled, PartlyTransparent;
    TcxContainerBorderStyle Border;
    TcxCaptionAlignment Alignment;
    Integer FrameState;  // 0: no group-box part drawn
  } const cases[] = {
      {"top caption", true, true, false, cbs3D, alTopLeft, 1},
      {"disabled", true, false, false, cbs3D, alTopLeft, 2},
      {"bottom caption", true, true, false, cbsSingle, alBottomLeft, 1},
      {"left caption", true, true, false, cbs3D, alLeftTop, 1},
      {"partly transparent part", true, true, true, cbs3D, alTopLeft, 1},
      {"no border", true, true, false, cbsNone, alTopLeft, 0},
      {"classic", false, true, false, cbs3D, alTopLeft, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    GTheme.PartlyTransparentFrom = {{{"Button", 4}, c.PartlyTransparent ? 1 : 99}};
    TTestForm form(300, 200);
    form.Form->SetColor(kParentColor);
    auto* box = form.Place<TcxCustomGroupBox>(10, 10, 180, 110);
    box->SetCaption(u"Extent");
    box->SetAlignment(c.Alignment);
    box->Style()->LookAndFeel()->SetNativeStyle(c.Native);
    box->Style()->SetBorderStyle(c.Border);
    box->Style()->SetHotTrack(false);  // the mouse may rest on the box: its border stays as set
    box->Style()->SetColor(clWhite);
    box->SetParentBackground(true);
    box->SetEnabled(c.Enabled);
    form.ShowForm();
    EXPECT_EQ(box->IsNativeFrame(), c.Native);
    TImage image(box->Width(), box->Height(), clLime);
    GTheme.Draws.clear();
    GTheme.ParentBackgrounds.clear();
    SendMessage(box->Handle(), WM_PAINT, reinterpret_cast<WPARAM>(image.Bitmap.Canvas()), 0);
    const std::vector<TDrawCall> frames = DrawsOf("Button", 4);
    const bool parentAsked = std::count(GTheme.ParentBackgrounds.begin(), GTheme.ParentBackgrounds.end(),
                                        box->Handle()) > 0;
    EXPECT_EQ(parentAsked, c.Native && c.PartlyTransparent);
    const TPoint middle{box->Width() / 2, box->Height() / 2};
    if (c.FrameState == 0) {
      EXPECT_TRUE(frames.empty());
      if (c.Native) {
        EXPECT_TRUE(image.Is(middle.X, middle.Y, kParentColor));
      }
      continue;
    }
    ASSERT_FALSE(frames.empty());
    for (const TDrawCall& frame : frames) {
      EXPECT_EQ(frame.Rect, box->ThemedFrameRect());
      EXPECT_EQ(frame.State, c.FrameState);
    }
    const TRect part = box->ThemedFrameRect();
    const Integer half = box->CaptionSampleHeight() / 2;
    EXPECT_EQ(part.Left + part.Top + (box->Width() - part.Right) + (box->Height() - part.Bottom), half);
    EXPECT_TRUE(image.Is(middle.X, middle.Y, PartColor("Button", c.FrameState)));
    // The caption's rectangle shows no part; the band outside it the
    // parent's colour.
    const TRect caption = box->CaptionRect();
    EXPECT_EQ(image.Count(caption, PartColor("Button", c.FrameState)), 0);
    EXPECT_GT(image.Count(caption, CaptionColor(c.FrameState)), 0) << "the caption in the part's text colour";
    const TPoint outside = c.Alignment == alBottomLeft ? TPoint{box->Width() - 2, box->Height() - 1}
                           : c.Alignment == alLeftTop  ? TPoint{0, box->Height() - 2}
                                                       : TPoint{box->Width() - 2, 0};
    EXPECT_TRUE(image.Is(outside.X, outside.Y, kParentColor));
  }
}

// The group box's own erase: over the parent's background with a native
// frame the parent's theme background, else the style's colour.
TEST_F(ThemedDrawingOrderTest, TheGroupBoxErasesWithTheParentsThemeBackgroundOrItsColour) {
  struct TCase {
    const char* Name;
    bool Native, ParentBackground;
    TColor Expected;
  } const cases[] = {
      {"native over the parent", true, true, kParentColor},
      {"native, own background", true, false, clWhite},
      {"classic over the parent", false, true, clWhite},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestForm form(300, 200);
    form.Form->SetColor(kParentColor);
    auto* box = form.Place<TcxCustomGroupBox>(10, 10, 180, 110);
    box->Style()->LookAndFeel()->SetNativeStyle(c.Native);
    box->Style()->SetColor(clWhite);
    box->SetParentColor(false);
    box->SetParentBackground(c.ParentBackground);
    form.ShowForm();
    TImage image(box->Width(), box->Height(), clLime);
    GTheme.ParentBackgrounds.clear();
    EXPECT_EQ(SendMessage(box->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(image.Bitmap.Canvas()), 0), 1);
    EXPECT_EQ(GTheme.ParentBackgrounds.size(), c.Native && c.ParentBackground ? 1u : 0u);
    EXPECT_TRUE(image.Is(box->Width() / 2, box->Height() / 2, c.Expected));
  }
}

// A data-aware group painting a picture of itself (its items drawn by the
// group): an opaque themed item glyph is kept out of the frame and
// background painted first; a partly transparent one is drawn over them.
TEST_F(ThemedDrawingOrderTest, APictureOfTheGroupKeepsOpaqueGlyphsOutOfTheBackground) {
  struct TCase {
    const char* Name;
    Integer TransparentFrom;  // radio theme states from this one on are partly transparent
    std::vector<bool> Transparent;  // per item, item 1 selected
  } const cases[] = {
      {"opaque", 99, {false, false, false}},
      {"checked partly transparent", 5, {false, true, false}},
      {"all partly transparent", 1, {true, true, true}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    GTheme.PartlyTransparentFrom = {{{"Button", 2}, c.TransparentFrom}};
    TcxRadioGroup group(nullptr);
    group.SetBounds(0, 0, 180, 110);
    group.SetCaption(u"Kind");
    for (const char16_t* caption : {u"A", u"B", u"C"}) group.Properties()->Items()->Add()->SetCaption(caption);
    group.Style()->LookAndFeel()->SetNativeStyle(true);
    group.Style()->SetColor(clWhite);
    group.SetItemIndex(1);
    TImage image(180, 110, clLime);
    GTheme.Draws.clear();
    group.PaintGroupBoxWithItems(&image.Canvas);
    const std::vector<TDrawCall> glyphs = DrawsOf("Button", 2);
    ASSERT_EQ(glyphs.size(), 3u);
    const std::vector<TRect> cells = group.ItemRects();
    for (size_t i = 0; i < glyphs.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(glyphs[i].Rect, cxButtonGroupGlyphRect(cells[i], group.GetButtonMetrics()));
      EXPECT_EQ(RGBOf(glyphs[i].Under) == RGBOf(clLime), !c.Transparent[i]);
    }
  }
}

}  // namespace
