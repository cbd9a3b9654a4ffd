// The room an editor asks of its host: one line as wide as the editor for
// the editors in general; for a check box, its caption's line mode and the
// width of the caption rectangle beside the box.
#include <gtest/gtest.h>

#include "../platform/gui/guitestutil.h"
#include "editors/cxCheckBox.h"
#include "editors/cxDropDownEdit.h"
#include "editors/cxMaskEdit.h"
#include "platform/gui/bitmap.h"
#include "editors/cxTextEdit.h"
#include "platform/gui/forms.h"

namespace {

// Stand-alone, the caption starts 3 pixels after the box; the box and the
// caption keep 2 pixels from the edges.
constexpr Integer kCaptionGap = 3;
constexpr Integer kEdgeInset = 2;

TEST(cxEditSizeRequest, EditorsAskOneLineTheirWidthAndACheckBoxItsCaption) {
  TTestForm f(400, 200);
  auto* text = f.Place<TcxTextEdit>(10, 10, 150, 24);
  auto* combo = f.Place<TcxComboBox>(10, 40, 90, 24);
  auto* box = f.Place<TcxCheckBox>(10, 70, 121, 21);
  f.ShowForm();
  const Integer glyph = box->GlyphSize().cx;
  const Integer caption = 121 - 2 * kEdgeInset - glyph - kCaptionGap;
  struct TCase {
    const char* Name;
    TcxCustomEdit* Edit;
    bool MultiLine, Enabled, Narrow;
    TcxEditSizeRequest Expected;
  };
  const TCase cases[] = {
      {"text editor", text, false, true, false, {true, 150}},
      {"combo box", combo, false, true, false, {true, 90}},
      {"check box, one line", box, false, true, false, {true, caption}},
      {"check box, MultiLine", box, true, true, false, {false, caption}},
      {"check box, disabled: the caption a pixel wider", box, false, false, false, {true, caption + 1}},
      {"check box too narrow for its box: no caption room", box, true, true, true, {false, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Edit == box) {
      box->Properties()->SetMultiLine(c.MultiLine);
      box->SetEnabled(c.Enabled);
      box->SetWidth(c.Narrow ? glyph : 121);
    }
    const TcxEditSizeRequest request = c.Edit->GetSizeRequest();
    EXPECT_EQ(request.SingleLine, c.Expected.SingleLine);
    EXPECT_EQ(request.Width, c.Expected.Width);
  }
}

}  // namespace

namespace {

// A glyph button taller than the text raises an auto-size editor and an
// in-place one to the button's height; the glyph is not cut.
TEST(cxEditSizeRequest, ATallGlyphButtonRaisesAutoSizeAndInPlaceEditors) {
  TTestForm f(400, 200);
  auto* edit = f.Place<TcxButtonEdit>(10, 10, 150, 21);
  auto* plain = f.Place<TcxButtonEdit>(10, 100, 150, 21);
  TBitmap glyph(16, 40, pf24bit);
  TcxEditButton* button = edit->ActiveProperties()->Buttons()->GetButton(0);
  button->SetKind(bkGlyph);
  button->Glyph()->Assign(&glyph);
  edit->SetAutoSize(true);
  plain->SetAutoSize(true);
  f.ShowForm();
  const Integer buttonHeight = 40 + EditButtonFrameExtent(edit->GetViewInfo()->Button(0)->ButtonStyle);
  EXPECT_GE(edit->Height(), buttonHeight);
  EXPECT_GE(edit->GetViewInfo()->Button(0)->Bounds.Height(), buttonHeight);
  EXPECT_LT(plain->Height(), buttonHeight) << "an ellipsis button keeps the text's height";

  // Measured without an editor: in place the tall button counts too.
  TcxCanvas* canvas = edit->cxCanvas();
  const TSize inplace = CalcEditSizeForProperties(edit->ActiveProperties(), edit->Style(), true, canvas, Variant(),
                                                  TcxEditSizeProperties{});
  const TSize inplacePlain = CalcEditSizeForProperties(plain->ActiveProperties(), plain->Style(), true, canvas,
                                                       Variant(), TcxEditSizeProperties{});
  EXPECT_GE(inplace.cy, buttonHeight);
  EXPECT_LT(inplacePlain.cy, buttonHeight);
  EXPECT_EQ(CalcEditSizeForProperties(nullptr, edit->Style(), true, canvas, Variant(), {}), (TSize{0, 0}));
}

}  // namespace
