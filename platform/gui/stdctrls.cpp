/*
 * Implements a single-line edit, a multi-line memo, push buttons, check boxes, radio buttons and
 * labels, all painted by this unit rather than by native controls. Each edit keeps its text,
 * caret, selection and undo history in a TEditBuffer built on a Qt text document. Every paint, hit
 * test, vertical key and scroll rebuilds the line layout from the text through LayoutOf and
 * MakeLayout. Window messages reach the edit through Dispatch and DefaultHandler, and edits made
 * by keys, mouse or clipboard end in UserChanged. The memo adds wrapping, its own scroll bars and
 * a string-list view of its lines, while the buttons and labels handle focus, accelerators and
 * dialog keys, rechecking after handlers that may free the control.
 */
#include "platform/gui/stdctrls.h"

#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "platform/gui/clipboard.h"
#include "platform/gui/forms.h"
#include "platform/gui/sysmetrics.h"

namespace {

// Converts between String and QString one UTF-16 unit at a time, so a position in one is the same
// position in the other.
QString ToQ(const String& S) { return QString::fromUtf16(S.data(), static_cast<qsizetype>(S.size())); }
String FromQ(const QString& S) { return String(reinterpret_cast<const Char*>(S.utf16()), static_cast<size_t>(S.size())); }

// True only for the leading half of a UTF-16 surrogate pair; used to keep pairs whole when text is
// cut short or typed in halves.
bool IsHighSurrogate(Char C) { return C >= 0xD800 && C <= 0xDBFF; }

// Turns every line-break form into one '\n', so "a\r\nb\rc" becomes "a\nb\nc" and each break is
// one character in the buffer.
String Normalize(const String& Text) {
  String r;
  r.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == u'\r') {
      r += u'\n';
      // Skips the '\n' of a "\r\n" pair so that the pair gives one break, not two.
      if (i + 1 < Text.size() && Text[i + 1] == u'\n') ++i;
    } else {
      r += Text[i];
    }
  }
  return r;
}

// Uses Qt's case mapping for the edit's CharCase; ecNormal returns the text unchanged.
String ApplyCase(const String& Text, TEditCharCase Case) {
  if (Case == ecUpperCase) return FromQ(ToQ(Text).toUpper());
  if (Case == ecLowerCase) return FromQ(ToQ(Text).toLower());
  return Text;
}

}  // namespace

// ---- The text engine ---------------------------------------------------------------------

// Text, caret, selection and undo of one edit, in the toolkit's text
// document; plus the layout of the shown lines, which this unit paints.
class TEditBuffer {
public:
  // A shown line. Start is the buffer index of its first character and Length counts its
  // characters, not counting the break that ends it.
  struct TLine {
    Integer Start;
    Integer Length;
  };

  // Cursor is bound to Doc, so Doc must stay declared before Cursor, because members are built in
  // declaration order.
  TEditBuffer() : Cursor(&Doc) {
    Doc.setUndoRedoEnabled(true);
  }

  // toRawText keeps the document's block separators where the breaks were; mapping them back to
  // '\n' keeps text indices equal to cursor positions.
  String Text() const {
    String t = FromQ(Doc.toRawText());
    std::replace(t.begin(), t.end(), Char(0x2029), u'\n');  // block separators
    return t;
  }
  void SetText(const String& Value) {
    Doc.setPlainText(ToQ(Value));  // also clears the undo history
    // The new cursor starts at position 0 with no selection and replaces the cursor of the old
    // content.
    Cursor = QTextCursor(&Doc);
  }
  // characterCount includes the separator after the last block, so an empty document has a count
  // of 1 and a Length of 0.
  Integer Length() const { return static_cast<Integer>(Doc.characterCount()) - 1; }
  Integer SelStart() const { return static_cast<Integer>(Cursor.selectionStart()); }
  // Measured between the two ends whichever one is the anchor, so SelStart is always the smaller
  // end.
  Integer SelLength() const { return static_cast<Integer>(Cursor.selectionEnd() - Cursor.selectionStart()); }
  Integer CaretPos() const { return static_cast<Integer>(Cursor.position()); }
  // selectedText also marks breaks with U+2029, and the same replacement turns them into '\n'.
  String SelText() const {
    String t = FromQ(Cursor.selectedText());
    std::replace(t.begin(), t.end(), Char(0x2029), u'\n');
    return t;
  }
  // Clamps both ends into 0..Length, puts the anchor at Start and the caret at the end, and treats
  // a negative Len as 0. With Length 5, Select(3, 10) selects 3..5 and Select(-2, 1) selects 0..1.
  void Select(Integer Start, Integer Len) {
    Integer n = Length();
    Start = std::clamp(Start, 0, n);
    Integer end = std::clamp(Start + std::max(Len, 0), 0, n);
    Cursor.setPosition(Start);
    Cursor.setPosition(end, QTextCursor::KeepAnchor);
  }
  // With Extend the anchor stays, so the selection grows or shrinks to Pos; without it both ends
  // move and the selection collapses.
  void MoveTo(Integer Pos, bool Extend) {
    Cursor.setPosition(std::clamp(Pos, 0, Length()), Extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
  }
  void Move(QTextCursor::MoveOperation Op, bool Extend) {
    Cursor.movePosition(Op, Extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
  }
  // Replaces the selection, if any, and leaves the caret after the inserted text.
  void Insert(const String& Text) { Cursor.insertText(ToQ(Text)); }
  void RemoveSelection() { Cursor.removeSelectedText(); }
  void DeleteNext() { Cursor.deleteChar(); }
  void DeletePrevious() { Cursor.deletePreviousChar(); }
  bool CanUndo() const { return Doc.isUndoAvailable(); }
  // Passing the cursor makes the document move it to where the undone edit was.
  void Undo() { Doc.undo(&Cursor); }
  void ClearUndo() { Doc.clearUndoRedoStacks(); }

  QTextDocument Doc;
  QTextCursor Cursor;
  TCanvas Measure;  // measures the shown text in the control's font
};

// ---- TCustomEdit -------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner), FBuffer(std::make_unique<TEditBuffer>()) {
  FControlStyle = csClickEvents | csSetCaption | csDoubleClicks | csCaptureMouse;
  SetBounds(0, 0, 121, 25);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetCursor(crIBeam);
}

TCustomEdit::~TCustomEdit() = default;

// A multi-line edit reports each break as "\r\n", so the text read back is one Char longer per
// break than Length. A single-line edit has no breaks and returns the buffer text as it is.
String TCustomEdit::GetText() const {
  String t = FBuffer->Text();
  if (!MultiLine()) return t;
  String r;
  for (Char c : t) {
    if (c == u'\n') r += u"\r\n";
    else r += c;
  }
  return r;
}

// Text set from code goes through PrepareInput but not through ApplyCase or MaxLength. The buffer
// drops its undo history, and both scroll offsets return to the start.
void TCustomEdit::SetTextBuf(const String& Value) {
  FBuffer->SetText(PrepareInput(Value));
  FScrollX = 0;
  FTopLine = 0;
}

// Keeps only the first line, so "ab\r\ncd" becomes "ab". TCustomMemo overrides this to keep every
// line.
String TCustomEdit::PrepareInput(const String& Text) const {
  String t = Normalize(Text);
  size_t br = t.find(u'\n');
  return br == String::npos ? t : t.substr(0, br);
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // The sunken client edge is a window style, so a new BorderStyle needs a new window (see
  // SetBorderStyle).
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::CreateWnd() {
  TWinControl::CreateWnd();
  // A new window starts with the input method on. It is switched off here because SetImeMode
  // cannot reach a window that did not exist yet.
  if (FImeMode == imDisable) SetWindowInputMethodEnabled(Handle(), false);
}

void TCustomEdit::SetImeMode(TImeMode Value) {
  if (FImeMode == Value) return;
  FImeMode = Value;
  // Without a handle only the field changes, and CreateWnd applies it later.
  if (HandleAllocated()) SetWindowInputMethodEnabled(Handle(), Value != imDisable);
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::CMTextChanged(TMessage& M) {
  TControl::CMTextChanged(M);  // the text lives here, not in the window
  // OnChange fires for text set by code as well as for user edits.
  Change();
}

void TCustomEdit::CMFontChanged(TMessage& M) {
  TWinControl::CMFontChanged(M);
  // Line height and text widths come from the font, so the whole edit is repainted.
  Invalidate();
}

// The common end of every edit made by keys, mouse or clipboard. It marks the text modified,
// scrolls to keep the caret in view and repaints. OnChange is called last, so a handler sees the
// new text, caret and scroll.
void TCustomEdit::UserChanged() {
  FModified = true;
  ScrollCaretIntoView();
  Invalidate();
  Change();
}

Integer TCustomEdit::SelStart() const { return FBuffer->SelStart(); }
Integer TCustomEdit::SelLength() const { return FBuffer->SelLength(); }
String TCustomEdit::SelText() const { return FBuffer->SelText(); }

// Collapses the selection to a caret at Value, clamped into the text.
void TCustomEdit::SetSelStart(Integer Value) {
  FBuffer->Select(Value, 0);
  ScrollCaretIntoView();
  Invalidate();
}

// Keeps the selection's start and sets its length; the caret ends at the far end.
void TCustomEdit::SetSelLength(Integer Value) {
  FBuffer->Select(FBuffer->SelStart(), Value);
  ScrollCaretIntoView();
  Invalidate();
}

// ByCode lets code replace the selection of a read-only edit, but CharCase and MaxLength still
// apply.
void TCustomEdit::SetSelText(const String& Value) { InsertUserText(Value, true); }

void TCustomEdit::SelectAll() {
  // Puts the anchor at 0 and the caret at the end.
  FBuffer->Select(0, FBuffer->Length());
  Invalidate();
}

void TCustomEdit::ClearSelection() {
  // A read-only edit or an empty selection changes nothing and reports nothing.
  if (FReadOnly || FBuffer->SelLength() == 0) return;
  FBuffer->RemoveSelection();
  UserChanged();
}

void TCustomEdit::CopyToClipboard() {
  // A password edit never puts its text on the clipboard.
  if (FBuffer->SelLength() == 0 || FPasswordChar) return;
  Clipboard()->SetAsText(FBuffer->SelText());
}

void TCustomEdit::CutToClipboard() {
  CopyToClipboard();
  // A password edit keeps its selection too, because nothing was copied.
  if (!FPasswordChar) ClearSelection();
}

void TCustomEdit::PasteFromClipboard() {
  // Goes through InsertUserText as typing does, so ReadOnly, CharCase and MaxLength apply. In a
  // single-line edit, a clipboard text of several lines keeps only its first line.
  if (Clipboard()->HasFormat(CF_TEXT)) InsertUserText(Clipboard()->AsText());
}

void TCustomEdit::Undo() {
  // The undo counts as a user change, so Modified is set and OnChange fires.
  if (FReadOnly || !FBuffer->CanUndo()) return;
  FBuffer->Undo();
  UserChanged();
}

bool TCustomEdit::CanUndo() const { return FBuffer->CanUndo(); }
void TCustomEdit::ClearUndo() { FBuffer->ClearUndo(); }

// Returns whether the text changed. The text is cut to one line for a single-line edit, then
// cased, then shortened to the room that MaxLength leaves once the replaced selection is gone.
// Example: MaxLength 10, Length 8 and SelLength 3 give a room of 5, so "abcdefg" becomes "abcde".
bool TCustomEdit::InsertUserText(String Text, bool ByCode) {
  if (FReadOnly && !ByCode) return false;
  Text = ApplyCase(PrepareInput(Text), FCharCase);
  if (FMaxLength > 0) {
    Integer room = FMaxLength - (FBuffer->Length() - FBuffer->SelLength());
    // With no room, the edit beeps and the selection stays as it is.
    if (room <= 0) {
      MessageBeep();
      return false;
    }
    if (static_cast<Integer>(Text.size()) > room) {
      size_t keep = static_cast<size_t>(room);
      // keep is at least 1 here because room is positive. Dropping a leading half can leave the
      // text empty.
      if (IsHighSurrogate(Text[keep - 1])) --keep;  // never half a character
      Text.resize(keep);
    }
  }
  // Empty text with no selection would change nothing. With a selection, the insert below deletes
  // it.
  if (Text.empty() && FBuffer->SelLength() == 0) return false;
  FBuffer->Insert(Text);
  UserChanged();
  return true;
}

// A negative value becomes 0, which InsertUserText treats as no limit.
void TCustomEdit::SetMaxLength(Integer Value) { FMaxLength = std::max(0, Value); }

void TCustomEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  Invalidate();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  // Choosing a case converts the present text through SetText; going back to ecNormal keeps the
  // converted text.
  if (Value != ecNormal) SetText(ApplyCase(GetText(), Value));
}

void TCustomEdit::SetPasswordChar(Char Value) {
  FPasswordChar = Value;
  Invalidate();
}

void TCustomEdit::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}

void TCustomEdit::SetHideSelection(bool Value) {
  FHideSelection = Value;
  Invalidate();
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border comes from CreateParams, so only a new window shows it. Before a handle exists,
  // CreateParams picks up the new value anyway.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomEdit::SetMargins(Integer Left, Integer Right) {
  // Negative margins become 0.
  FLeftMargin = std::max(0, Left);
  FRightMargin = std::max(0, Right);
  Invalidate();
}

// Measures in the control's current font with the buffer's shared canvas. The result is never
// below 1, so CharFromPos and VisibleLineCount never divide by zero.
Integer TCustomEdit::LineHeight() const {
  FBuffer->Measure.Font()->Assign(Font());
  return std::max(1, FBuffer->Measure.TextHeight(u"Wg国"));
}

// The area the text may use: the client rectangle less the room the scroll bars take and less the
// margins.
TRect TCustomEdit::TextRect() const {
  TRect r = ClientRect();
  const TSize bars = ScrollBarSpace();
  r.Right -= bars.cx;
  r.Bottom -= bars.cy;
  r.Left += FLeftMargin;
  r.Right -= FRightMargin;
  if (!MultiLine()) {
    // The one line stands in the middle of the edit, as a cell or a label
    // centres its text; a line taller than the edit keeps its middle in
    // view, the half pixel going up (descenders are cut before accents).
    const Integer room = r.Bottom - r.Top, extra = room - LineHeight();
    // Example: a room of 25 and a line of 17 give extra 8, so Top moves down by 4. A room of 10
    // gives extra -7, so Top moves up by 4 rather than 3.
    r.Top += extra >= 0 ? extra / 2 : -((1 - extra) / 2);
  }
  return r;
}

// ---- Layout of the shown lines (shared by painting, positions and keys) ----

namespace {

// Shown has the same length as the buffer text, one shown character per text character, so a
// layout index is also a buffer position.
struct TLayout {
  String Shown;  // the text as shown (password characters)
  std::vector<TEditBuffer::TLine> Lines;
};

// Breaks the text into shown lines: at line breaks, and with Wrap at the
// last space that fits the width (or anywhere when a word is too long).
TLayout MakeLayout(TEditBuffer& Buffer, const String& Shown, bool Wrap, Integer Width) {
  // Every text gives at least one line. An empty text gives {0,0}, and "ab\n" gives {0,2} and
  // {3,0}. The break characters themselves belong to no line.
  TLayout l;
  l.Shown = Shown;
  Integer start = 0, n = static_cast<Integer>(Shown.size());
  for (;;) {
    Integer end = start;
    while (end < n && Shown[static_cast<size_t>(end)] != u'\n') ++end;
    Integer pos = start;
    // Wrapping splits only with a positive Width and while more than one character remains, so a
    // single character is never split.
    while (Wrap && Width > 0 && end - pos > 1) {
      Integer fit = 0;
      TSize size;
      // fit receives how many characters, starting at pos, fit within Width pixels.
      GetTextExtentExPoint(&Buffer.Measure, Shown.data() + pos, end - pos, Width, &fit, nullptr, size);
      if (fit >= end - pos) break;
      // Each line takes at least one character, even when none fits, so the loop always moves
      // forward.
      fit = std::max(fit, 1);
      // Searches back for a space inside the part that fits, and the space stays at the end of the
      // line. Example: in "hello world" with 8 characters fitting, the space at index 5 gives
      // {0,6}, then "world" follows as {6,5}. With no space, the line is cut at fit.
      Integer br = fit;
      while (br > 0 && Shown[static_cast<size_t>(pos + br - 1)] != u' ') --br;
      if (br == 0) br = fit;
      l.Lines.push_back({pos, br});
      pos += br;
    }
    l.Lines.push_back({pos, end - pos});
    if (end >= n) break;
    // The next line starts after the '\n'.
    start = end + 1;
  }
  return l;
}

Integer LineOf(const TLayout& L, Integer Index) {
  for (size_t i = L.Lines.size(); i-- > 0;)
    if (Index >= L.Lines[i].Start) return static_cast<Integer>(i);
  return 0;
}

}  // namespace

namespace {
// Sets the measuring font first, because MakeLayout measures widths. Password characters replace
// the text only in a single-line edit; a multi-line layout is never masked.
TLayout LayoutOf(TCustomEdit* Edit, TEditBuffer& Buffer, bool Multi, bool Wrap, Char Password, Integer Width) {
  Buffer.Measure.Font()->Assign(Edit->Font());
  String shown = Buffer.Text();
  if (Password && !Multi) shown.assign(shown.size(), Password);
  return MakeLayout(Buffer, shown, Multi && Wrap, Width);
}

// Pixel width of the line's first Count shown characters. Count is clamped to the line, so a count
// past the end gives the whole line's width.
Integer PrefixWidth(TEditBuffer& Buffer, const TLayout& L, const TEditBuffer::TLine& Line, Integer Count) {
  Count = std::clamp(Count, 0, Line.Length);
  if (Count == 0) return 0;
  return Buffer.Measure.TextWidth(L.Shown.substr(static_cast<size_t>(Line.Start), static_cast<size_t>(Count)));
}

// The column of Line nearest to pixel X (from the line's start).
Integer ColumnAt(TEditBuffer& Buffer, const TLayout& L, const TEditBuffer::TLine& Line, Integer X) {
  if (Line.Length == 0) return 0;
  std::vector<Integer> ends(static_cast<size_t>(Line.Length));  // width of every prefix
  TSize size;
  // A width of 0 and no fit count are passed because only the prefix widths are wanted.
  GetTextExtentExPoint(&Buffer.Measure, L.Shown.data() + Line.Start, Line.Length, 0, nullptr, ends.data(), size);
  // Column 0, the line start, is at distance |X|, and each later column is where a prefix ends.
  // The strict '<' gives a tie to the earlier column. Example: prefix widths 7, 14 and 21 with X
  // 10 give distances 10, 3, 4 and 11, so column 1.
  Integer best = 0, bestDist = std::abs(X);
  for (Integer c = 1; c <= Line.Length; ++c) {
    Integer d = std::abs(ends[static_cast<size_t>(c - 1)] - X);
    if (d < bestDist) best = c, bestDist = d;
  }
  return best;
}
}  // namespace

// Returns the top-left pixel of the caret before character Index, in client coordinates. X is the
// text area's left, less the horizontal scroll, plus the width of the line's text before Index.
// Rows are counted from FTopLine, so a line above the view gets a Y above the text area.
TPoint TCustomEdit::PosFromChar(Integer Index) {
  TRect tr = TextRect();
  TLayout l = LayoutOf(this, *FBuffer, MultiLine(), WrapsLines(),
                       FPasswordChar, tr.Right - tr.Left);
  // The end of the text is a valid position, so Index may equal the size.
  Index = std::clamp(Index, 0, static_cast<Integer>(l.Shown.size()));
  Integer line = LineOf(l, Index);
  const auto& ln = l.Lines[static_cast<size_t>(line)];
  Integer x = tr.Left - FScrollX + PrefixWidth(*FBuffer, l, ln, Index - ln.Start);
  // Alignment applies only to a single-line edit, and only while its text is narrower than the
  // room. Wider text stays left-aligned and scrolls.
  if (!MultiLine()) {
    Integer w = PrefixWidth(*FBuffer, l, ln, ln.Length), room = tr.Right - tr.Left;
    if (w < room && FAlignment == taRightJustify) x += room - w;
    if (w < room && FAlignment == taCenter) x += (room - w) / 2;
  }
  return TPoint{x, tr.Top + (line - FTopLine) * LineHeight()};
}

// Finds the shown line under Y, then the column on it nearest X. A point above or below the text
// gives the first or last line.
Integer TCustomEdit::CharFromPos(const TPoint& Pos) {
  TRect tr = TextRect();
  bool wrap = WrapsLines();
  TLayout l = LayoutOf(this, *FBuffer, MultiLine(), wrap, FPasswordChar, tr.Right - tr.Left);
  // Integer division rounds toward zero, so a point a few pixels above the text area would land on
  // the top line. The -1 moves it to the line above: 5 pixels above with a line height of 17 gives
  // FTopLine - 1 before clamping.
  Integer line = std::clamp(FTopLine + (Pos.Y - tr.Top) / LineHeight() - (Pos.Y < tr.Top ? 1 : 0), 0,
                            static_cast<Integer>(l.Lines.size()) - 1);
  const auto& ln = l.Lines[static_cast<size_t>(line)];
  // The origin includes scroll and alignment, so X is measured from where the line is drawn.
  Integer origin = PosFromChar(ln.Start).X;
  return ln.Start + ColumnAt(*FBuffer, l, ln, Pos.X - origin);
}

// Changes only FTopLine and FScrollX; the callers repaint.
void TCustomEdit::ScrollCaretIntoView() {
  TRect tr = TextRect();
  Integer room = tr.Right - tr.Left;
  if (MultiLine()) {
    // The cast assumes that a multi-line edit is a TCustomMemo.
    auto* memo = static_cast<TCustomMemo*>(this);
    Integer caretLine = memo->LineFromChar(FBuffer->CaretPos());
    Integer visible = std::max(1, memo->VisibleLineCount());
    // A caret line above the view becomes the top row, and one below it becomes the bottom row. A
    // wrapped memo never scrolls sideways.
    if (caretLine < FTopLine) FTopLine = caretLine;
    else if (caretLine >= FTopLine + visible) FTopLine = caretLine - visible + 1;
    if (memo->WordWrap()) return;
  }
  // x is the caret's position in the unscrolled text, counted from the text area's left edge.
  Integer x = PosFromChar(FBuffer->CaretPos()).X + FScrollX - tr.Left;
  // Example: a room of 100, FScrollX 0 and x 130 give FScrollX 31, which puts the caret in the
  // last pixel column of the area.
  if (x < FScrollX) FScrollX = x;
  else if (x > FScrollX + room - 1) FScrollX = x - room + 1;
  FScrollX = std::max(0, FScrollX);
}

// ---- Messages ----

void TCustomEdit::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_SETFOCUS: case WM_KILLFOCUS: {
      TcxDestroyGuard guard(this);  // the enter and exit handlers may free the edit
      TWinControl::Dispatch(M);
      if (guard.Alive()) Invalidate();  // caret and selection
      return;
    }
    default: TWinControl::Dispatch(M); return;
  }
}

// Maps the window messages onto the edit's own methods; every other message goes to the base
// default handling.
void TCustomEdit::DefaultHandler(TMessage& M) {
  switch (M.Msg) {
    case WM_KEYDOWN: EditKey(TWMKey(M).CharCode(), KeyDataToShiftState(M.LParam)); return;
    case WM_CHAR: EditChar(static_cast<Char>(M.WParam)); return;
    // WParam carries the device context to paint on.
    case WM_PAINT: PaintEdit(reinterpret_cast<HDC>(M.WParam)); return;
    // Asks the dialog to pass typed characters and arrow keys to the edit instead of using them
    // for focus moves.
    case WM_GETDLGCODE: M.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL; return;
    case WM_CUT: CutToClipboard(); return;
    case WM_COPY: CopyToClipboard(); return;
    case WM_PASTE: PasteFromClipboard(); return;
    case WM_CLEAR: ClearSelection(); return;
    // The result says whether an undo was possible, read before the undo runs.
    case WM_UNDO: case EM_UNDO: M.Result = CanUndo(); Undo(); return;
    case EM_CANUNDO: M.Result = CanUndo(); return;
    // Packs the selection's start and end into the low and high words.
    case EM_GETSEL: M.Result = MAKELPARAM(SelStart(), SelStart() + SelLength()); return;
    // A negative start removes the selection and keeps the caret, and a negative end means the
    // text's end. The anchor goes to the start and the caret to the end, so (5, 2) selects 2..5
    // with the caret at 2.
    case EM_SETSEL: {
      // The start is read as a signed value, so -1 is seen as negative.
      Integer from = static_cast<Integer>(static_cast<LPARAM>(M.WParam)), to = static_cast<Integer>(M.LParam);
      if (from < 0) {
        FBuffer->Select(FBuffer->CaretPos(), 0);
      } else {
        if (to < 0) to = FBuffer->Length();
        FBuffer->MoveTo(from, false);
        FBuffer->MoveTo(to, true);
      }
      ScrollCaretIntoView();
      Invalidate();
      return;
    }
    // Replaces the selection as SetSelText does, so ReadOnly does not stop it; a null text deletes
    // the selection.
    case EM_REPLACESEL: SetSelText(M.LParam ? String(reinterpret_cast<const Char*>(M.LParam)) : String()); return;
    // A limit of 0 removes the limit.
    case EM_LIMITTEXT: SetMaxLength(static_cast<Integer>(M.WParam)); return;
    case EM_SETREADONLY: SetReadOnly(M.WParam != 0); M.Result = 1; return;
    case EM_GETMODIFY: M.Result = FModified; return;
    case EM_SETMODIFY: FModified = M.WParam != 0; return;
    case EM_SETMARGINS: {
      // Only the margins named by the flags change: the left margin comes from the low word and
      // the right margin from the high word.
      Integer l = (M.WParam & EC_LEFTMARGIN) ? LOWORD(static_cast<WPARAM>(M.LParam)) : FLeftMargin;
      Integer r = (M.WParam & EC_RIGHTMARGIN) ? HIWORD(static_cast<WPARAM>(M.LParam)) : FRightMargin;
      SetMargins(l, r);
      return;
    }
    case EM_GETMARGINS: M.Result = MAKELPARAM(FLeftMargin, FRightMargin); return;
    case EM_POSFROMCHAR: M.Result = PointToLParam(PosFromChar(static_cast<Integer>(M.WParam))); return;
    case EM_CHARFROMPOS: M.Result = CharFromPos(LParamToPoint(M.LParam)); return;
    // A null text clears the edit.
    case WM_SETTEXT: SetText(M.LParam ? String(reinterpret_cast<const Char*>(M.LParam)) : String()); M.Result = 1; return;
    case WM_GETTEXTLENGTH: M.Result = static_cast<LRESULT>(GetText().size()); return;
    // WParam is the buffer size in Chars, terminator included. At most WParam-1 Chars are copied,
    // a terminator is added, and the number copied is returned. Example: WParam 5 with "abcdefg"
    // copies "abcd" and returns 4; WParam 0 copies nothing.
    case WM_GETTEXT: {
      String t = GetText();
      auto* buf = reinterpret_cast<Char*>(M.LParam);
      size_t n = M.WParam > 0 ? std::min<size_t>(M.WParam - 1, t.size()) : 0;
      if (buf && M.WParam > 0) {
        std::copy_n(t.data(), n, buf);
        buf[n] = 0;
      }
      M.Result = static_cast<LRESULT>(n);
      return;
    }
    default: TWinControl::DefaultHandler(M); return;
  }
}

void TCustomEdit::DoEnter() {
  // Selects everything only in a single-line edit and not while the left button is down, so a
  // click that gives the focus places the caret instead.
  if (FAutoSelect && !MultiLine() && !(FControlState & csLButtonDown)) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    if (CanFocus() && !Focused()) SetFocus();
    if (Shift & ssDouble) {
      // A double click selects the word at the point and ends any drag selection.
      FBuffer->MoveTo(CharFromPos(TPoint{X, Y}), false);
      FBuffer->Cursor.select(QTextCursor::WordUnderCursor);
      FSelecting = false;
    } else {
      // With Shift, the click extends the selection from its anchor; moves with the button held
      // extend it further.
      FBuffer->MoveTo(CharFromPos(TPoint{X, Y}), (Shift & ssShift) != 0);
      FSelecting = true;
    }
    Invalidate();
  }
  TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // The drag goes on only while the left button is held; a move without the button ends it.
  if (FSelecting && (Shift & ssLeft)) {
    FBuffer->MoveTo(CharFromPos(TPoint{X, Y}), true);
    ScrollCaretIntoView();
    Invalidate();
  } else if (!(Shift & ssLeft)) {
    FSelecting = false;
  }
  TWinControl::MouseMove(Shift, X, Y);
}

void TCustomEdit::EditKey(Word Key, TShiftState Shift) {
  bool extend = (Shift & ssShift) != 0, ctrl = (Shift & ssCtrl) != 0;
  // Left or Right without Shift on a selection drops the selection at its start or end instead of
  // moving the caret. Otherwise the cursor moves by Op, extending the selection with Shift.
  auto collapseOr = [&](QTextCursor::MoveOperation Op, bool ToStart) {
    if (!extend && FBuffer->SelLength() > 0) {
      Integer at = ToStart ? FBuffer->SelStart() : FBuffer->SelStart() + FBuffer->SelLength();
      FBuffer->Select(at, 0);
    } else {
      FBuffer->Move(Op, extend);
    }
  };
  switch (Key) {
    case VK_LEFT: collapseOr(ctrl ? QTextCursor::PreviousWord : QTextCursor::PreviousCharacter, true); break;
    case VK_RIGHT: collapseOr(ctrl ? QTextCursor::NextWord : QTextCursor::NextCharacter, false); break;
    // Home and End go to the ends of the whole text; the memo overrides them to work on lines.
    case VK_HOME: FBuffer->Move(QTextCursor::Start, extend); break;
    case VK_END: FBuffer->Move(QTextCursor::End, extend); break;
    case VK_DELETE:
      // Shift+Delete cuts. A read-only edit still copies but keeps its text, and a password edit
      // does neither.
      if (extend) {
        CutToClipboard();
      } else if (!FReadOnly) {
        // Delete at the end of the text with no selection changes nothing and reports nothing.
        if (FBuffer->SelLength() > 0) FBuffer->RemoveSelection();
        else if (FBuffer->CaretPos() < FBuffer->Length()) FBuffer->DeleteNext();
        else return;
        UserChanged();
      }
      return;
    case VK_INSERT:
      // Ctrl+Insert copies and Shift+Insert pastes.
      if (ctrl) CopyToClipboard();
      else if (extend) PasteFromClipboard();
      return;
    // Other keys leave the caret and view alone; typed characters arrive through EditChar.
    default: return;
  }
  ScrollCaretIntoView();
  Invalidate();
}

void TCustomEdit::EditChar(Char Key) {
  switch (Key) {
    case 1: SelectAll(); return;            // Ctrl+A
    case 3: CopyToClipboard(); return;      // Ctrl+C
    case 22: PasteFromClipboard(); return;  // Ctrl+V
    case 24: CutToClipboard(); return;      // Ctrl+X
    case 26: Undo(); return;                // Ctrl+Z
    // Backspace removes the selection or the character before the caret. At the start of the text
    // with no selection nothing happens.
    case 8:
      if (FReadOnly) return;
      if (FBuffer->SelLength() > 0) FBuffer->RemoveSelection();
      else if (FBuffer->CaretPos() > 0) FBuffer->DeletePrevious();
      else return;
      UserChanged();
      return;
    default: break;
  }
  // Other control characters and DEL are not typed.
  if (Key < 32 || Key == 127) return;
  // A leading half is held until the next character arrives, so a character sent in two WM_CHAR
  // halves is inserted as one pair.
  if (IsHighSurrogate(Key)) {
    FPendingHigh = Key;
    return;
  }
  String s;
  // The held half is used only when this character is a trailing half; otherwise it is dropped and
  // this character is typed alone. A trailing half with nothing held is also typed alone.
  if (FPendingHigh && Key >= 0xDC00 && Key <= 0xDFFF) s += FPendingHigh;
  FPendingHigh = 0;
  s += Key;
  InsertUserText(s);
}

// ---- Painting ----

void TCustomEdit::PaintEdit(HDC DC) {
  // With no device context nothing is drawn.
  if (!DC) return;
  TCanvas* c = DC;
  TRect cr = ClientRect();
  // A disabled edit gets the button face colour.
  c->Brush()->SetColor(Enabled() ? Color() : clBtnFace);
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(cr);
  TRect tr = TextRect();
  bool wrap = WrapsLines();
  TLayout l = LayoutOf(this, *FBuffer, MultiLine(), wrap, FPasswordChar, tr.Right - tr.Left);
  c->Font()->Assign(Font());
  if (!Enabled()) c->Font()->SetColor(clGrayText);
  Integer lh = LineHeight();
  Integer selFrom = FBuffer->SelStart(), selTo = selFrom + FBuffer->SelLength();
  // The selection is drawn only when it is not empty and the edit has the focus or HideSelection
  // is off.
  bool showSel = selTo > selFrom && (Focused() || !FHideSelection);
  // RestoreDC at the end undoes the clip set below, so the clip does not affect later painting on
  // the same context.
  Integer saved = SaveDC(DC);
  // Clips horizontally to the text area, so text stays out of the margins and the vertical bar.
  IntersectClipRect(DC, tr.Left, cr.Top, tr.Right, cr.Bottom);
  // Starts at the first shown row and stops at the first row that begins below the client area.
  for (Integer i = FTopLine; i < static_cast<Integer>(l.Lines.size()); ++i) {
    Integer y = tr.Top + (i - FTopLine) * lh;
    if (y >= cr.Bottom) break;
    const auto& ln = l.Lines[static_cast<size_t>(i)];
    // Each line starts where PosFromChar puts its first character, so the drawing matches the hit
    // tests for scroll and alignment.
    Integer x = PosFromChar(ln.Start).X;
    String text = l.Shown.substr(static_cast<size_t>(ln.Start), static_cast<size_t>(ln.Length));
    c->Brush()->SetStyle(bsClear);
    c->TextOut(x, y, text);
    // a and b are the part of the selection on this line, as text positions, which are also
    // indices into Shown.
    Integer a = std::max(selFrom, ln.Start), b = std::min(selTo, ln.Start + ln.Length);
    if (showSel && a < b) {
      // Fills the selected part with the highlight colour and draws its text again over it in the
      // highlight text colour. The font colour is then restored for the next line.
      Integer xa = x + PrefixWidth(*FBuffer, l, ln, a - ln.Start), xb = x + PrefixWidth(*FBuffer, l, ln, b - ln.Start);
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(clHighlight);
      c->FillRect(TRect{xa, y, xb, y + lh});
      c->Font()->SetColor(clHighlightText);
      c->Brush()->SetStyle(bsClear);
      c->TextOut(xa, y, l.Shown.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
      c->Font()->SetColor(Font()->Color());
    }
  }
  // The caret is a vertical line one line high, in the text colour, drawn only while the edit has
  // the focus.
  if (Focused()) {
    TPoint p = PosFromChar(FBuffer->CaretPos());
    c->Pen()->SetColor(Font()->Color());
    c->Pen()->SetStyle(psSolid);
    c->MoveTo(p.X, p.Y);
    c->LineTo(p.X, p.Y + lh);
  }
  RestoreDC(DC, saved);
}

// ---- TCustomMemo -------------------------------------------------------------------------

// The memo's lines as a string list: reading splits the text at its line
// breaks, changes rewrite the text. A final line break makes no extra line.
class TCustomMemo::TMemoStrings : public TStrings {
public:
  explicit TMemoStrings(TCustomMemo* AMemo) : FMemo(AMemo) {}
  // Each call splits the whole text again, so a loop over Count and Strings splits the text once
  // per line.
  Integer Count() const override { return static_cast<Integer>(Split().size()); }
  // at() throws std::out_of_range for a bad index, while Insert and Delete throw EStringListError.
  String Strings(Integer Index) const override { return Split().at(static_cast<size_t>(Index)); }
  void SetStrings(Integer Index, const String& S) override {
    auto l = Split();
    l.at(static_cast<size_t>(Index)) = S;
    // Every change rewrites the whole memo text through SetText.
    Store(l);
  }
  void Insert(Integer Index, const String& S) override {
    auto l = Split();
    if (Index < 0 || Index > static_cast<Integer>(l.size())) throw EStringListError(u"List index out of bounds");
    l.insert(l.begin() + Index, S);
    Store(l);
  }
  void Delete(Integer Index) override {
    auto l = Split();
    if (Index < 0 || Index >= static_cast<Integer>(l.size())) throw EStringListError(u"List index out of bounds");
    l.erase(l.begin() + Index);
    Store(l);
  }
  // Clearing leaves an empty text, which Split turns into a Count of 0.
  void Clear() override { FMemo->SetText(String()); }

private:
  // "a\nb\n" gives ["a","b"] because the empty piece after a final break is dropped, and "a\n\n"
  // gives ["a",""]. An empty text gives no lines at all.
  std::vector<String> Split() const {
    std::vector<String> r;
    String t = FMemo->Buffer().Text();
    if (t.empty()) return r;
    size_t start = 0;
    for (;;) {
      size_t br = t.find(u'\n', start);
      if (br == String::npos) {
        if (start < t.size()) r.push_back(t.substr(start));
        break;
      }
      r.push_back(t.substr(start, br - start));
      start = br + 1;
    }
    return r;
  }
  // A last empty line needs a break of its own (a final break alone makes no line).
  void Store(const std::vector<String>& Lines) {
    // Lines are joined with "\r\n", the form GetText returns. Example: ["a",""] becomes
    // "a\r\n\r\n", and the second break is what keeps the empty last line.
    String t;
    for (size_t i = 0; i < Lines.size(); ++i) t += (i ? u"\r\n" : u"") + Lines[i];
    if (!Lines.empty() && Lines.back().empty()) t += u"\r\n";
    FMemo->SetText(t);
  }
  TCustomMemo* FMemo;
};

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  SetBounds(0, 0, 185, 89);
  SetAutoSelect(false);
}

TCustomMemo::~TCustomMemo() = default;

// FLines keeps its own object, and Assign copies Value's lines into it.
void TCustomMemo::SetLines(TStrings* Value) { FLines->Assign(Value); }

// Wrapping rules out horizontal scrolling, so the offset restarts at 0 either way.
void TCustomMemo::SetWordWrap(bool Value) {
  FWordWrap = Value;
  FScrollX = 0;
  Invalidate();
}

// Keeps every line and only makes each break a single '\n'.
String TCustomMemo::PrepareInput(const String& Text) const { return Normalize(Text); }

void TCustomMemo::SetBevelKind(TBevelKind Value) {
  if (FBevelKind == Value) return;
  FBevelKind = Value;
  // The bevel changes the non-client area (see Dispatch), so the window is made again.
  if (HandleAllocated()) RecreateWnd();
}

// The flat bevel is the outermost pixel; the border (client edge) lies inside it.
void TCustomMemo::PaintBevel(HDC DC) {
  TRect r{0, 0, Width(), Height()};
  // The brush is created and deleted around the single frame it draws.
  HBRUSH b = CreateSolidBrush(clBtnShadow);
  FrameRect(DC, r, b);
  DeleteObject(b);
  InflateRect(r, -1, -1);
  // With bsSingle, a sunken edge is drawn inside the bevel pixel.
  if (BorderStyle() == bsSingle) DrawEdge(DC, r, EDGE_SUNKEN, BF_RECT);
}

// Counts shown lines, wrapped pieces included; the result is at least 1 because every layout has a
// line.
Integer TCustomMemo::LineCount() {
  TRect tr = TextRect();
  return static_cast<Integer>(LayoutOf(this, Buffer(), true, FWordWrap, 0, tr.Right - tr.Left).Lines.size());
}

// Index is a buffer position, and the result is the index of its shown line.
Integer TCustomMemo::LineFromChar(Integer Index) {
  TRect tr = TextRect();
  return LineOf(LayoutOf(this, Buffer(), true, FWordWrap, 0, tr.Right - tr.Left), Index);
}

// Returns the buffer position where a shown line starts, or -1 for a line that does not exist.
Integer TCustomMemo::LineIndex(Integer Line) {
  TRect tr = TextRect();
  TLayout l = LayoutOf(this, Buffer(), true, FWordWrap, 0, tr.Right - tr.Left);
  if (Line < 0 || Line >= static_cast<Integer>(l.Lines.size())) return -1;
  return l.Lines[static_cast<size_t>(Line)].Start;
}

// Gives the caret as a column and a line counted by breaks only, so a wrapped line counts once,
// unlike in LineFromChar. Example: "ab\ncd" with the caret at 4 gives X 1 and Y 1.
TPoint TCustomMemo::CaretPos() {
  String t = Buffer().Text();
  Integer caret = Buffer().CaretPos(), line = 0, start = 0;
  for (Integer i = 0; i < caret; ++i)
    if (t[static_cast<size_t>(i)] == u'\n') ++line, start = i + 1;
  return TPoint{caret - start, line};
}

// The number of whole rows that fit in the text area, never below 1.
Integer TCustomMemo::VisibleLineCount() {
  TRect tr = TextRect();
  return std::max(1, (tr.Bottom - tr.Top) / LineHeight());
}

// Positive values scroll down. The top stays within 0..LineCount-VisibleLineCount, so the last
// line can reach the bottom row but no higher: 30 lines with 10 visible allow 0..20.
void TCustomMemo::ScrollLines(Integer Lines) {
  Integer top = std::clamp(FTopLine + Lines, 0, std::max(0, LineCount() - VisibleLineCount()));
  if (top == FTopLine) return;
  FTopLine = top;
  Invalidate();
}

// The wrap width follows the size, so the whole memo is repainted.
void TCustomMemo::Resize() {
  TCustomEdit::Resize();
  Invalidate();
}

// ---- Scroll bars ----

namespace {

// One scroll bar: its rectangle, the whole extent of the content, the part
// shown (a page) and the first part shown. The arrow buttons are square.
struct TMemoBar {
  // Total, Page and Pos are in lines for the vertical bar and in pixels for the horizontal one.
  bool Vertical = true;
  TRect Bounds;
  Integer Total = 0, Page = 1, Pos = 0;

  // A bar scrolls only when the content is longer than one page.
  bool Usable() const { return Total > Page; }
  Integer Length() const { return Vertical ? Bounds.Bottom - Bounds.Top : Bounds.Right - Bounds.Left; }
  Integer Thick() const { return Vertical ? Bounds.Right - Bounds.Left : Bounds.Bottom - Bounds.Top; }
  // An arrow button is at most half the bar long, so the two arrows never overlap on a short bar.
  Integer Arrow() const { return std::min(Thick(), Length() / 2); }
  TRect Part(Integer From, Integer To) const {
    return Vertical ? TRect{Bounds.Left, Bounds.Top + From, Bounds.Right, Bounds.Top + To}
                    : TRect{Bounds.Left + From, Bounds.Top, Bounds.Left + To, Bounds.Bottom};
  }
  TRect Less() const { return Part(0, Arrow()); }
  TRect More() const { return Part(Length() - Arrow(), Length()); }
  // The length between the two arrows, never negative.
  Integer Track() const { return std::max(0, Length() - 2 * Arrow()); }
  // The thumb is proportional to Page/Total, at least 8 pixels long and at most the track.
  // Example: a bar 200 long and 17 thick has arrows of 17 and a track of 166, so Total 100 with
  // Page 10 gives a thumb of 16.
  Integer ThumbLength() const {
    constexpr Integer MinThumb = 8;  // still a grip for a long text
    return std::min(Track(), std::max(MinThumb, Track() * Page / std::max(1, Total)));
  }
  // Pos 0 puts the thumb against the first arrow, and Pos at the range puts it against the second.
  // In the example, range 90, room 150 and Pos 45 give 17 + 75 = 92.
  Integer ThumbStart() const {  // from the start of the bar
    const Integer room = Track() - ThumbLength(), range = Total - Page;
    return Arrow() + (range > 0 ? room * std::clamp(Pos, 0, range) / range : 0);
  }
  TRect Thumb() const { return Part(ThumbStart(), ThumbStart() + ThumbLength()); }
  // The position that puts the thumb's start at Offset from the bar's start.
  Integer PosAt(Integer Offset) const {
    // Inverts ThumbStart and clamps into the range: an Offset of 92 in the example gives (92 - 17)
    // * 90 / 150 = 45.
    const Integer room = Track() - ThumbLength(), range = Total - Page;
    if (room <= 0 || range <= 0) return 0;
    return std::clamp((Offset - Arrow()) * range / room, 0, range);
  }
  // Distance of P from the bar's start, measured along the bar.
  Integer Along(const TPoint& P) const { return Vertical ? P.Y - Bounds.Top : P.X - Bounds.Left; }
};

}  // namespace

// The bars take room from the text area and change the visible rows, so the top line is clamped
// again and the caret brought back into view.
void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  FTopLine = std::clamp(FTopLine, 0, std::max(0, LineCount() - VisibleLineCount()));
  ScrollCaretIntoView();
  Invalidate();
}

// Gives the vertical bar's width and the horizontal bar's height from system metrics, or 0 for a
// bar that is not shown.
TSize TCustomMemo::ScrollBarSpace() const {
  const bool v = FScrollBars == ssVertical || FScrollBars == ssBoth, h = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  return TSize{v ? GetSystemMetrics(SM_CXVSCROLL) : 0, h ? GetSystemMetrics(SM_CYHSCROLL) : 0};
}

// The vertical bar stops above the horizontal one, and the corner square between them belongs to
// neither; PaintScrollBars fills it. A bar that is not shown gets an empty rectangle.
TRect TCustomMemo::ScrollBarRect(bool Vertical) const {
  const TSize space = ScrollBarSpace();
  const TRect c = ClientRect();
  if (Vertical) return space.cx ? TRect{c.Right - space.cx, c.Top, c.Right, c.Bottom - space.cy} : TRect{};
  return space.cy ? TRect{c.Left, c.Bottom - space.cy, c.Right - space.cx, c.Bottom} : TRect{};
}

// Returns the pixel width of the widest shown line.
Integer TCustomMemo::TextWidthMax() {
  TRect tr = TextRect();
  TLayout l = LayoutOf(this, Buffer(), true, FWordWrap, 0, tr.Right - tr.Left);
  Integer widest = 0;
  for (const auto& ln : l.Lines) widest = std::max(widest, PrefixWidth(Buffer(), l, ln, ln.Length));
  return widest + 1;  // the caret after the last character
}

namespace {
// The vertical bar counts lines: Total is LineCount, Page the visible rows, Pos FTopLine. The
// horizontal bar counts pixels, and its Page is left at 1 for the caller to set to the text width;
// with WordWrap its Total is 0, so it cannot scroll.
TMemoBar BarOf(TCustomMemo* Memo, bool Vertical, Integer TextRoom) {
  TMemoBar b;
  b.Vertical = Vertical;
  b.Bounds = Memo->ScrollBarRect(Vertical);
  if (Vertical) {
    b.Total = Memo->LineCount();
    b.Page = Memo->VisibleLineCount();
    b.Pos = Memo->TopLine();
  } else {
    b.Total = Memo->WordWrap() ? 0 : TextRoom;  // the widest line, filled in by the caller
    b.Page = 1;
    b.Pos = Memo->ScrollX();
  }
  return b;
}
}  // namespace

// Vertical steps are lines, and a page is the visible rows. Horizontal steps are pixels: a line
// height for an arrow and the text width for a page. The range is how far the top or left can move
// with the end still filling the view. Example: a text width of 200 and a widest line of 500 give
// a range of 300, so a page right from 250 stops at 300.
void TCustomMemo::ScrollBy(bool Vertical, Integer Code, Integer Pos) {
  TRect tr = TextRect();
  const Integer room = std::max(1, tr.Right - tr.Left);
  const Integer line = Vertical ? 1 : std::max(1, LineHeight()), page = Vertical ? VisibleLineCount() : room;
  const Integer range = Vertical ? std::max(0, LineCount() - VisibleLineCount()) : (FWordWrap ? 0 : std::max(0, TextWidthMax() - room));
  Integer at = Vertical ? FTopLine : FScrollX;
  switch (Code) {
    case SB_LINEUP: at -= line; break;
    case SB_LINEDOWN: at += line; break;
    case SB_PAGEUP: at -= page; break;
    case SB_PAGEDOWN: at += page; break;
    // Thumb codes take the position directly from Pos; the clamp below bounds it.
    case SB_THUMBTRACK: case SB_THUMBPOSITION: at = Pos; break;
    case SB_TOP: at = 0; break;
    case SB_BOTTOM: at = range; break;
    // Other codes, such as the end of a scroll, change nothing.
    default: return;
  }
  at = std::clamp(at, 0, range);
  Integer& field = Vertical ? FTopLine : FScrollX;
  // An unchanged position skips the repaint.
  if (at == field) return;
  field = at;
  Invalidate();
}

void TCustomMemo::PaintScrollBars(HDC DC) {
  if (!DC || FScrollBars == ssNone) return;
  TRect tr = TextRect();
  for (bool vertical : {true, false}) {
    TMemoBar b = BarOf(this, vertical, TextWidthMax());
    if (IsRectEmpty(b.Bounds)) continue;
    // The horizontal page is the text area's width in pixels.
    if (!vertical) b.Page = tr.Right - tr.Left;
    // A disabled memo draws its bars as inactive.
    const bool usable = b.Usable() && Enabled();
    DC->Brush()->SetStyle(bsSolid);
    DC->Brush()->SetColor(clBtnHighlight);  // the track, lighter than the thumb
    DC->FillRect(b.Bounds);
    const Cardinal state = usable ? 0u : gsInactive;
    DrawGlyph(DC, b.Less(), vertical ? gkScrollUp : gkScrollLeft, state);
    DrawGlyph(DC, b.More(), vertical ? gkScrollDown : gkScrollRight, state);
    // An unusable bar shows inactive arrows and no thumb.
    if (!usable) continue;
    TRect thumb = b.Thumb();
    DC->Brush()->SetColor(clBtnFace);
    DC->FillRect(thumb);
    DrawEdge(DC, thumb, EDGE_RAISED, BF_RECT);
  }
  const TSize space = ScrollBarSpace();
  if (space.cx && space.cy) {  // the corner between two bars
    TRect c = ClientRect();
    DC->Brush()->SetColor(clBtnFace);
    DC->FillRect(TRect{c.Right - space.cx, c.Bottom - space.cy, c.Right, c.Bottom});
  }
}

// A press on a bar is handled here and never reaches the edit's caret handling, even when the bar
// cannot scroll or the button is not the left one.
void TCustomMemo::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  const TPoint p{X, Y};
  for (bool vertical : {true, false}) {
    TMemoBar b = BarOf(this, vertical, TextWidthMax());
    if (!PtInRect(b.Bounds, p)) continue;
    if (!vertical) b.Page = TextRect().Right - TextRect().Left;
    if (Button != mbLeft || !b.Usable()) return;
    if (CanFocus() && !Focused()) SetFocus();
    const UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
    // Arrow and track clicks go through Perform as scroll messages, so they take the same path as
    // scrolls sent from outside.
    if (PtInRect(b.Less(), p)) Perform(msg, SB_LINEUP);
    else if (PtInRect(b.More(), p)) Perform(msg, SB_LINEDOWN);
    else if (PtInRect(b.Thumb(), p)) {
      FDragging = true;
      FDragVertical = vertical;
      // The grip is where in the thumb the press landed; the drag keeps that point under the
      // mouse.
      FDragGrip = b.Along(p) - b.ThumbStart();
    } else {
      // A click on the track pages toward the side it lies on.
      Perform(msg, b.Along(p) < b.ThumbStart() ? SB_PAGEUP : SB_PAGEDOWN);
    }
    return;
  }
  TCustomEdit::MouseDown(Button, Shift, X, Y);
}

void TCustomMemo::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (!FDragging) {
    TCustomEdit::MouseMove(Shift, X, Y);
    return;
  }
  TMemoBar b = BarOf(this, FDragVertical, TextWidthMax());
  if (!FDragVertical) b.Page = TextRect().Right - TextRect().Left;
  // Turns the thumb start that keeps the grip under the mouse into a scroll position.
  const Integer pos = b.PosAt(b.Along(TPoint{X, Y}) - FDragGrip);
  // The position travels in the high word of WParam, and Dispatch reads it back as a signed 16-bit
  // value.
  Perform(FDragVertical ? WM_VSCROLL : WM_HSCROLL, static_cast<WPARAM>(MAKELPARAM(SB_THUMBTRACK, pos)));
}

void TCustomMemo::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Any release ends a thumb drag.
  FDragging = false;
  TCustomEdit::MouseUp(Button, Shift, X, Y);
}

void TCustomMemo::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_NCCALCSIZE:
      // The flat bevel takes one pixel off each side of the client area, and PaintBevel draws in
      // that pixel.
      if (FBevelKind == bkFlat) {
        if (auto* p = reinterpret_cast<TNCCalcSizeParams*>(M.LParam)) InflateRect(p->Rgrc[0], -1, -1);
      }
      TCustomEdit::Dispatch(M);
      return;
    case WM_NCPAINT:
      // The bevel replaces the default frame painting only when WParam carries a context.
      if (FBevelKind == bkFlat && M.WParam) return PaintBevel(reinterpret_cast<HDC>(M.WParam));
      TCustomEdit::Dispatch(M);
      return;
    case WM_GETDLGCODE: {
      // Adds every key, Enter included, when WantReturns is on, and Tab when WantTabs is on.
      LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
      if (FWantReturns) code |= DLGC_WANTALLKEYS;
      if (FWantTabs) code |= DLGC_WANTTAB;
      M.Result = code;
      return;
    }
    case WM_MOUSEWHEEL: {
      TWMMouseWheel w(M);
      // Each WHEEL_DELTA notch scrolls the mouse's wheel-lines setting, or 3 without a Mouse, and
      // a positive delta scrolls up. Example: a delta of 240 with 3 lines scrolls 6 lines up;
      // integer division drops partial notches.
      ScrollLines(-w.WheelDelta() / WHEEL_DELTA * (Mouse ? Mouse->WheelScrollLines() : 3));
      M.Result = 1;
      return;
    }
    case EM_LINESCROLL: ScrollLines(static_cast<Integer>(M.LParam)); M.Result = 1; return;
    case WM_VSCROLL: case WM_HSCROLL: {
      TWMScroll s(M);
      // The thumb position sits in WParam's high word.
      ScrollBy(M.Msg == WM_VSCROLL, s.ScrollCode(), static_cast<SmallInt>(HIWORD(M.WParam)));
      return;
    }
    case WM_PAINT:
      TCustomEdit::Dispatch(M);
      // The bars are drawn after the edit's own painting, in the space TextRect leaves for them.
      PaintScrollBars(reinterpret_cast<HDC>(M.WParam));
      return;
    case EM_GETFIRSTVISIBLELINE: M.Result = FTopLine; return;
    case EM_SCROLLCARET: ScrollCaretIntoView(); Invalidate(); return;
    case EM_GETLINECOUNT: M.Result = LineCount(); return;
    case EM_LINEINDEX:
      // A negative WParam means the caret's line.
      M.Result = LineIndex(static_cast<LPARAM>(M.WParam) < 0 ? LineFromChar(Buffer().CaretPos())
                                                             : static_cast<Integer>(M.WParam));
      return;
    case EM_LINEFROMCHAR:
      M.Result = LineFromChar(static_cast<LPARAM>(M.WParam) < 0 ? Buffer().CaretPos() : static_cast<Integer>(M.WParam));
      return;
    default: TCustomEdit::Dispatch(M); return;
  }
}

// Vertical moves and Home/End work on shown lines; every other key falls back to the edit's
// handling.
void TCustomMemo::EditKey(Word Key, TShiftState Shift) {
  bool extend = (Shift & ssShift) != 0, ctrl = (Shift & ssCtrl) != 0;
  TRect tr = TextRect();
  // Keeps the caret's pixel offset from its line start rather than its column, then picks the
  // nearest column on the target line. The caret therefore stays in place on screen across lines
  // of proportional text. The target is clamped to the first and last line.
  auto moveLines = [&](Integer Delta) {
    TLayout l = LayoutOf(this, Buffer(), true, FWordWrap, 0, tr.Right - tr.Left);
    Integer caret = Buffer().CaretPos(), line = LineOf(l, caret);
    const auto& from = l.Lines[static_cast<size_t>(line)];
    Integer x = PrefixWidth(Buffer(), l, from, caret - from.Start);
    Integer to = std::clamp(line + Delta, 0, static_cast<Integer>(l.Lines.size()) - 1);
    const auto& target = l.Lines[static_cast<size_t>(to)];
    Buffer().MoveTo(target.Start + ColumnAt(Buffer(), l, target, x), extend);
  };
  // Home and End go to the ends of the caret's shown line, and with Ctrl to the ends of the whole
  // text.
  auto lineEdge = [&](bool End) {
    TLayout l = LayoutOf(this, Buffer(), true, FWordWrap, 0, tr.Right - tr.Left);
    const auto& ln = l.Lines[static_cast<size_t>(LineOf(l, Buffer().CaretPos()))];
    Buffer().MoveTo(End ? ln.Start + ln.Length : ln.Start, extend);
  };
  switch (Key) {
    case VK_UP: moveLines(-1); break;
    case VK_DOWN: moveLines(1); break;
    // Page Up and Page Down move the caret by one page of rows, and ScrollCaretIntoView then moves
    // the view after it.
    case VK_PRIOR: moveLines(-VisibleLineCount()); break;
    case VK_NEXT: moveLines(VisibleLineCount()); break;
    case VK_TAB:
      // The memo asks for every key (it wants Enter), so a Tab it does not
      // type moves the focus from here, as it does from other controls.
      if (!FWantTabs && !ctrl)
        if (TCustomForm* f = GetParentForm()) f->Perform(CM_DIALOGKEY, VK_TAB, 0);
      return;
    case VK_HOME: if (ctrl) Buffer().Move(QTextCursor::Start, extend); else lineEdge(false); break;
    case VK_END: if (ctrl) Buffer().Move(QTextCursor::End, extend); else lineEdge(true); break;
    default: TCustomEdit::EditKey(Key, Shift); return;
  }
  ScrollCaretIntoView();
  Invalidate();
}

// Enter inserts a break only with WantReturns, and Tab only with WantTabs. Otherwise both are
// dropped here and never typed as characters.
void TCustomMemo::EditChar(Char Key) {
  if (Key == u'\r') {
    if (FWantReturns) InsertUserText(u"\n");
    return;
  }
  if (Key == u'\t') {
    if (FWantTabs) InsertUserText(u"\t");
    return;
  }
  TCustomEdit::EditChar(Key);
}

// ---- TButton -----------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = csSetCaption | csDoubleClicks | csCaptureMouse | csClickEvents;
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clBtnFace);
}

// The default button is drawn with a frame, so it is repainted.
void TButton::SetDefault(bool Value) {
  FDefault = Value;
  Invalidate();
}

// The form's modal result is set before the inherited Click runs.
void TButton::Click() {
  if (FModalResult != 0)
    if (TCustomForm* f = GetParentForm()) f->SetModalResult(FModalResult);
  TWinControl::Click();
}

// SetFocus runs handlers that may throw or send the focus elsewhere, and either way the press is
// cancelled.
void TButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    if (CanFocus() && !Focused()) {
      try {
        SetFocus();
      } catch (...) {
        CancelPress();
        // The exception passes on after the press state is cleared.
        throw;
      }
      // Refused: a handler of the focus change (an editor keeping an invalid
      // value) sent the focus elsewhere. A form that cannot take the focus
      // yet still notes the button as its active control.
      const TCustomForm* form = GetParentForm();
      if (form && form->ActiveControl() != this) return CancelPress();
    }
    // FDown draws the button sunken until a release or a cancel.
    FDown = true;
    Invalidate();
  }
  TWinControl::MouseDown(Button, Shift, X, Y);
}

bool TButton::TakesEnter() const {
  // A focused button always takes Enter itself.
  if (Focused()) return true;
  // The default button stands back while another push button has the focus.
  auto* focused = dynamic_cast<TButton*>(FindControl(GetFocus()));
  return FDefault && !focused;
}

// Clearing csClicked stops the coming release from clicking, and releasing the capture lets later
// mouse moves go elsewhere.
void TButton::CancelPress() {
  FControlState &= ~csClicked;
  if (MouseCapture()) SetMouseCapture(false);
  if (FDown) {
    FDown = false;
    Invalidate();
  }
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The release only raises the button again; whether it clicks depends on csClicked in the base
  // handling.
  if (Button == mbLeft && FDown) {
    FDown = false;
    Invalidate();
  }
  TWinControl::MouseUp(Button, Shift, X, Y);
}

void TButton::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_PAINT: Paint(reinterpret_cast<HDC>(M.WParam)); return;
    // Paint fills the whole client area, so erasing is skipped.
    case WM_ERASEBKGND: M.Result = 1; return;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
      FControlState |= csClicked;  // the release inside clicks
      TWinControl::Dispatch(M);
      return;
    // Tells the dialog whether this is the default push button or another one.
    case WM_GETDLGCODE: M.Result = FDefault ? DLGC_DEFPUSHBUTTON | DLGC_BUTTON : DLGC_UNDEFPUSHBUTTON | DLGC_BUTTON; return;
    case WM_KEYDOWN: {
      TcxDestroyGuard guard(this);  // an OnKeyDown handler may free the button
      TWinControl::Dispatch(M);
      // Space clicks after the base's key handling, and only while the button still exists.
      if (guard.Alive() && TWMKey(M).CharCode() == VK_SPACE) Click();
      return;
    }
    case CM_DIALOGCHAR:
      // Alt+the caption's accelerator presses the button.
      if (IsAccel(static_cast<Word>(M.WParam), Caption()) && CanFocus()) {
        TcxDestroyGuard guard(this);  // the focus handlers may free the button
        SetFocus();
        if (guard.Alive()) Click();
        M.Result = 1;
        return;
      }
      TWinControl::Dispatch(M);
      return;
    case CM_DIALOGKEY: {
      Word key = TWMKey(M).CharCode();
      // Enter presses the button that TakesEnter, and Escape presses the cancel button. A hidden
      // or disabled button, or one with a parent that is not showing, passes the key on.
      bool mine = (key == VK_RETURN && TakesEnter()) || (key == VK_ESCAPE && FCancel);
      if (mine && Visible() && Enabled() && (!Parent() || Parent()->Showing())) {
        Click();
        M.Result = 1;
        return;
      }
      TWinControl::Dispatch(M);
      return;
    }
    case WM_KILLFOCUS:
      // Losing the focus in the middle of a press cancels the press.
      CancelPress();
      TWinControl::Dispatch(M);
      Invalidate();  // the focus frame goes
      return;
    case WM_SETFOCUS: TWinControl::Dispatch(M); Invalidate(); return;
    // Both the caption and the enabled state change what Paint draws.
    case CM_TEXTCHANGED: case CM_ENABLEDCHANGED: Invalidate(); TWinControl::Dispatch(M); return;
    default: TWinControl::Dispatch(M); return;
  }
}

namespace {

// Room between a push button's raised edge and its focus frame.
constexpr Integer ButtonFocusInset = 1;

}  // namespace

// The default or focused button gets a one-pixel frame, and the edge goes inside it, sunken while
// pressed.
void TButton::Paint(HDC DC) {
  if (!DC) return;
  TRect r = ClientRect();
  DC->Brush()->SetColor(Color());
  DC->Brush()->SetStyle(bsSolid);
  DC->FillRect(r);
  if (FDefault || Focused()) {
    HBRUSH b = CreateSolidBrush(clWindowFrame);
    ::FrameRect(DC, r, b);
    DeleteObject(b);
    InflateRect(r, -1, -1);
  }
  DrawEdge(DC, r, FDown ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
  DC->Font()->Assign(Font());
  if (!Enabled()) DC->Font()->SetColor(clGrayText);
  DC->Brush()->SetStyle(bsClear);
  // The focus frame is placed before the pressed offset, so it stays still while the caption moves
  // one pixel down and right.
  TRect focus = r;
  InflateRect(focus, -ButtonFocusInset, -ButtonFocusInset);
  if (FDown) OffsetRect(r, 1, 1);
  DC->Realize();  // the text calls through the handle use the context's colours
  DrawFace(DC, r);
  // The focused button shows a dotted frame inside its edge.
  if (Focused()) ::DrawFocusRect(DC, focus);
}

// Draws the caption on one line, centred both ways in Rect.
void TButton::DrawFace(HDC DC, const TRect& Rect) {
  TRect r = Rect;
  ::DrawText(DC, Caption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// ---- Check boxes and radio buttons -------------------------------------------------------

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = csSetCaption | csDoubleClicks | csCaptureMouse | csClickEvents;
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
}

// Changes the state and repaints without clicking; an unchanged value does nothing.
void TButtonControl::SetStateQuiet(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  Invalidate();
}

void TButtonControl::SetChecked(bool Value) { SetStateQuiet(Value ? cbChecked : cbUnchecked); }

void TButtonControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_PAINT: Paint(reinterpret_cast<HDC>(M.WParam)); return;
    // Takes the focus first, and if the focus handlers free the box the press is dropped.
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: {
      TcxDestroyGuard guard(this);  // the focus handlers may free the box
      if (CanFocus() && !Focused()) SetFocus();
      if (!guard.Alive()) return;
      FControlState |= csClicked;
      TWinControl::Dispatch(M);
      return;
    }
    case WM_LBUTTONUP: {
      // The box changes only when the press began on it and the release is inside the client area.
      bool clicked = (FControlState & csClicked) && PtInRect(ClientRect(), LParamToPoint(M.LParam));
      if (clicked) Toggle();  // the state changes before OnClick runs
      TWinControl::Dispatch(M);
      return;
    }
    case WM_KEYDOWN: {
      TcxDestroyGuard guard(this);  // an OnKeyDown handler may free the box
      TWinControl::Dispatch(M);
      // Space changes the box and then clicks, each step only while the box still exists.
      if (guard.Alive() && TWMKey(M).CharCode() == VK_SPACE) {
        Toggle();
        if (guard.Alive()) Click();
      }
      return;
    }
    case CM_DIALOGCHAR:
      // Alt+the caption's accelerator focuses the box and changes it as a click would.
      if (IsAccel(static_cast<Word>(M.WParam), Caption()) && CanFocus()) {
        TcxDestroyGuard guard(this);  // the focus handlers may free the box
        SetFocus();
        if (guard.Alive()) Toggle();
        if (guard.Alive()) Click();
        M.Result = 1;
        return;
      }
      TWinControl::Dispatch(M);
      return;
    case WM_SETFOCUS: case WM_KILLFOCUS: {
      TcxDestroyGuard guard(this);  // the enter and exit handlers may free the box
      TWinControl::Dispatch(M);
      if (guard.Alive()) Invalidate();  // the focus frame
      return;
    }
    case CM_TEXTCHANGED: case CM_ENABLEDCHANGED: Invalidate(); TWinControl::Dispatch(M); return;
    default: TWinControl::Dispatch(M); return;
  }
}

// The glyph is a 13-pixel square at the left, centred vertically, and the caption starts 4 pixels
// after it.
void TButtonControl::Paint(HDC DC) {
  if (!DC) return;
  TRect r = ClientRect();
  DC->Brush()->SetColor(Color());
  DC->Brush()->SetStyle(bsSolid);
  DC->FillRect(r);
  constexpr Integer GlyphSize = 13;
  Integer top = (r.Bottom - GlyphSize) / 2;
  // A grayed box sets both the checked and the grayed flags for the glyph.
  Cardinal state = (FState == cbChecked ? gsChecked : 0u) | (FState == cbGrayed ? gsChecked | gsGrayed : 0u) |
                   (Enabled() ? 0u : gsInactive);
  DrawGlyph(DC, TRect{0, top, GlyphSize, top + GlyphSize}, GlyphKind(), state);
  TRect t{GlyphSize + 4, 0, r.Right, r.Bottom};
  DC->Font()->Assign(Font());
  if (!Enabled()) DC->Font()->SetColor(clGrayText);
  DC->Brush()->SetStyle(bsClear);
  DC->Realize();
  ::DrawText(DC, Caption(), t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  // The focused box frames its caption with dots.
  if (Focused() && !Caption().empty()) {
    // Measures the caption, centres that size vertically as DT_VCENTER placed the text, grows it
    // by one pixel and keeps it inside the client area.
    TRect text = t;
    ::DrawText(DC, Caption(), text, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    const Integer height = text.Bottom - text.Top;
    text.Top = t.Top + (t.Bottom - t.Top - height) / 2;
    text.Bottom = text.Top + height;
    InflateRect(text, 1, 1);
    IntersectRect(text, text, r);
    ::DrawFocusRect(DC, text);
  }
}

void TCheckBox::SetState(TCheckBoxState Value) { SetStateQuiet(Value); }

// Unchecked goes to grayed when AllowGrayed is set and otherwise to checked; grayed goes to
// checked, and checked to unchecked.
void TCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbGrayed: SetState(cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
  }
}

// After an arrow key moves the focus within the group, the radio button it reaches is checked and
// clicked, as a mouse click would do.
void TRadioButton::Dispatch(TMessage& M) {
  if (M.Msg != CN_KEYDOWN) return TButtonControl::Dispatch(M);
  const Word key = TWMKey(M).CharCode();
  const bool arrow = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
  const TWinControl* group = Parent();
  TButtonControl::Dispatch(M);  // the form moves the focus through the group
  // A Result of 0 means no move took place.
  if (!arrow || M.Result == 0) return;
  // Whatever the move ran may have freed this button: only the control
  // that has the focus now is looked at.
  auto* reached = dynamic_cast<TRadioButton*>(FindControl(GetFocus()));
  // Only a radio button in the same parent that is not yet checked is changed.
  if (!reached || reached->Parent() != group || reached->Checked()) return;
  reached->Toggle();
  reached->Click();
}

// Checking quietly unchecks every other radio button with the same parent; unchecking changes only
// this one.
void TRadioButton::SetChecked(bool Value) {
  SetStateQuiet(Value ? cbChecked : cbUnchecked);
  if (!Value || !Parent()) return;
  for (Integer i = 0; i < Parent()->ControlCount(); ++i)
    if (auto* r = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); r && r != this) r->SetStateQuiet(cbUnchecked);
}

// ---- TLabel ------------------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle |= csOpaque | csReplicatable;
  SetBounds(0, 0, 65, 17);
}

void TLabel::SetAlignment(TAlignment Value) { FAlignment = Value; Invalidate(); }
void TLabel::SetLayout(TTextLayout Value) { FLayout = Value; Invalidate(); }
// Wrapping changes the measured size, so the bounds are adjusted.
void TLabel::SetWordWrap(bool Value) { FWordWrap = Value; AdjustBounds(); Invalidate(); }
void TLabel::SetShowAccelChar(bool Value) { FShowAccelChar = Value; AdjustBounds(); Invalidate(); }

void TLabel::SetTransparent(bool Value) {
  FTransparent = Value;
  // csOpaque follows whether Paint fills the background.
  if (Value) FControlStyle &= ~csOpaque;
  else FControlStyle |= csOpaque;
  Invalidate();
}

void TLabel::SetAutoSize(bool Value) {
  FAutoSize = Value;
  AdjustBounds();
}

// FreeNotification makes Notification clear the pointer when the named control is freed; the old
// control stops notifying.
void TLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// Combines alignment, word breaks when wrapping, a literal '&' when accelerators are off, and
// expanded tabs.
Cardinal TLabel::DrawFlags() const {
  Cardinal f = FAlignment == taRightJustify ? DT_RIGHT : FAlignment == taCenter ? DT_CENTER : DT_LEFT;
  f |= FWordWrap ? DT_WORDBREAK : 0u;
  if (!FShowAccelChar) f |= DT_NOPREFIX;
  return f | DT_EXPANDTABS;
}

// Runs only with AutoSize on and not while loading. Without wrapping the width grows to fit the
// text; with wrapping the width stays and the height follows. An empty caption is measured as a
// space, so the label keeps one line's height.
void TLabel::AdjustBounds() {
  if (!FAutoSize || IsLoading()) return;
  TCanvas measure;
  measure.Font()->Assign(Font());
  TRect r{0, 0, FWordWrap ? Width() : 0, 0};
  String text = Caption().empty() ? String(u" ") : Caption();
  ::DrawText(&measure, text, r, DrawFlags() | DT_CALCRECT);
  Integer left = Left();
  // A right-aligned label keeps its right edge: left 10 and width 65 with a new width of 40 give
  // left 35.
  if (FAlignment == taRightJustify && !FWordWrap) left += Width() - r.Right;
  SetBounds(left, Top(), r.Right, r.Bottom);
}

void TLabel::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case CM_TEXTCHANGED: case CM_FONTCHANGED:
      TGraphicControl::Dispatch(M);
      // A new text or font changes the measured size.
      AdjustBounds();
      Invalidate();
      return;
    case CM_DIALOGCHAR: {
      // Alt+the underlined letter focuses the control the label names.
      if (FShowAccelChar && FFocusControl && IsAccel(static_cast<Word>(M.WParam), Caption()) && FFocusControl->CanFocus()) {
        FFocusControl->SetFocus();
        M.Result = 1;
        return;
      }
      TGraphicControl::Dispatch(M);
      return;
    }
    default: TGraphicControl::Dispatch(M); return;
  }
}

void TLabel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (!FTransparent) {
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
  }
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(Font());
  if (!Enabled()) c->Font()->SetColor(clGrayText);
  // For centre and bottom layout the caption's height is measured and the top moved down. Example:
  // an area 17 high with text 13 high moves it by 2 for centre and 4 for bottom.
  if (FLayout != tlTop) {
    TRect calc = r;
    ::DrawText(c->Handle(), Caption(), calc, DrawFlags() | DT_CALCRECT);
    Integer h = calc.Bottom - calc.Top;
    r.Top += FLayout == tlCenter ? (r.Bottom - r.Top - h) / 2 : r.Bottom - r.Top - h;
  }
  // Realize hands the canvas's font and colours to the handle that DrawText uses.
  c->Realize();
  ::DrawText(c->Handle(), Caption(), r, DrawFlags());
}
