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

namespace {

// Measured for a host (a tree-list cell): the editor's text in the style's
// font, wrapped to the width limit, at most MaxLineCount rows.
TEST(cxEditSizeRequest, SizeForPropertiesHonoursTheWidthTheLineCountAndTheFont) {
  TTestForm f(400, 200);
  auto* host = f.Place<TcxTextEdit>(10, 10, 150, 24);
  f.ShowForm();
  TcxCanvas* canvas = host->cxCanvas();
  TcxTextEditProperties properties(nullptr);
  TcxEditStyle style(nullptr, false);
  TFont small, large;
  small.Assign(host->Font());
  large.Assign(host->Font());
  large.SetSize(small.Size() * 2);
  const String text = u"aaa bbb ccc";
  const Variant value{text};
  auto rowOf = [&](TFont* AFont) {
    canvas->SetFont(AFont);
    return canvas->GetTextHeight(u"Zg");
  };
  auto widthOf = [&](TFont* AFont, const String& AText) {
    canvas->SetFont(AFont);
    return canvas->GetTextSize(AText).cx;
  };
  style.SetFont(&small);
  const TSize oneRow = CalcEditSizeForProperties(&properties, &style, true, canvas, value, TcxEditSizeProperties{});
  // The text's room beside it: what the unbounded measure adds to the text.
  const Integer margin = oneRow.cx - widthOf(&small, text);
  EXPECT_GT(margin, 0);
  struct TCase {
    const char* Name;
    TFont* Font;
    Integer WidthOfText;  // the width limit's text part (0: unbounded)
    Integer MaxLineCount;
    Integer Rows;
  };
  const Integer twoWords = widthOf(&small, u"aaa bbb");
  const Integer oneWord = widthOf(&small, u"aaa");
  const TCase cases[] = {
      {"unbounded: one row", &small, 0, 0, 1},
      {"two words a row", &small, twoWords, 0, 2},
      {"a word a row", &small, oneWord, 0, 3},
      {"a word a row, at most two rows", &small, oneWord, 2, 2},
      {"the style's larger font: one row of it", &large, 0, 0, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    style.SetFont(c.Font);
    TcxEditSizeProperties limits;
    limits.MaxLineCount = c.MaxLineCount;
    if (c.WidthOfText > 0) limits.Width = c.WidthOfText + margin;
    const TSize size = CalcEditSizeForProperties(&properties, &style, true, canvas, value, limits);
    EXPECT_EQ(size.cy, oneRow.cy + (c.Rows - 1) * rowOf(c.Font) + (rowOf(c.Font) - rowOf(&small)));
    if (c.WidthOfText > 0)
      EXPECT_LE(size.cx, limits.Width);
    else
      EXPECT_EQ(size.cx, margin + widthOf(c.Font, text));
  }
}

}  // namespace
