// Editor buttons and background in the native style with a theme open: the
// theme's edit part around the text and the theme's button parts (a single
// down button as the drop-down part) in the button's state; and pressed
// buttons in the standard style. The pictures are saved for a look.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editors/cxDropDownEdit.h"
#include "editors/cxEditPaintUtils.h"
#include "editors/cxEditViewInfo.h"
#include "foundation/cxLookAndFeelPainters.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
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

struct TFakeTheme {
  std::map<HTHEME, std::string> Classes;
  std::vector<TDrawCall> Draws;
  HTHEME Next = 300;
} GTheme;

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
  TcxCustomLookAndFeelPainter::FillRectColor(&canvas, *ARect, RGB(red, Byte(AState * 40), 200));
  return S_OK;
}
HRESULT FakeContentRect(HTHEME, HDC, Integer, Integer, const TRect* ABounds, TRect* AContent) {
  *AContent = TRect{ABounds->Left + 2, ABounds->Top + 2, ABounds->Right - 2, ABounds->Bottom - 2};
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
  library->AddProc("GetThemeBackgroundContentRect", &FakeContentRect);
  library->AddProc("GetThemePartSize", &FakePartSize);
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
