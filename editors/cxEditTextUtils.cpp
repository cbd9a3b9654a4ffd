/*
 * Lays out text in rows and draws them, with alignment, word wrapping, an end ellipsis,
 * justification and a highlighted selection. cxPrepareTextLayoutParams turns the flag word and the
 * DC's font metrics into a TextLayoutParams. MakeRows walks the string with FindRowEnd, FinishRow
 * and SkipAfterRow to fill the row array. cxPlaceTextRows then sets each row's Left and Top, and
 * cxDrawTextOutData draws the rows one by one through DrawRow. cxPrepareTextOutData runs those
 * steps in order into one TcxTextOutData that can be offset and drawn later, while cxTextOut does
 * everything at once or only measures. Rows store offsets into the text, so drawing must be given
 * the same string.
 */
#include "editors/cxEditTextUtils.h"

#include <algorithm>

#include "platform/rtl/formatsettings.h"

namespace {

constexpr Char kTab = u'\t';
constexpr Char kCR = u'\r';
constexpr Char kLF = u'\n';
constexpr Char kEllipsis[] = u"...";
// This must equal the number of units in kEllipsis, because measuring and output pass this count
// rather than relying on the terminator.
constexpr Integer kEllipsisLength = 3;

// ---- Characters ----------------------------------------------------------------------------

bool IsHighSurrogate(Char C) { return C >= 0xD800 && C <= 0xDBFF; }
bool IsLowSurrogate(Char C) { return C >= 0xDC00 && C <= 0xDFFF; }

// UTF-16 units of the character at I (a surrogate pair is taken whole).
Integer CharUnits(const Char* S, Integer Count, Integer I) {
  // A high surrogate at the last unit, or one not followed by a low surrogate, counts as one unit,
  // so a broken pair never reads past Count.
  return IsHighSurrogate(S[I]) && I + 1 < Count && IsLowSurrogate(S[I + 1]) ? 2 : 1;
}

char32_t CodePointAt(const String& S, Integer I) {
  // Standard UTF-16 decoding. The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  if (CharUnits(S.data(), static_cast<Integer>(S.size()), I) == 2)
    return 0x10000 + ((static_cast<char32_t>(S[I]) - 0xD800) << 10) + (static_cast<char32_t>(S[I + 1]) - 0xDC00);
  return S[I];
}

// The character ending just before I (I > 0).
char32_t CodePointBefore(const String& S, Integer I) {
  // I >= 2 keeps S[I - 2] in range. A lone low surrogate is returned as a unit of its own.
  if (I >= 2 && IsLowSurrogate(S[I - 1]) && IsHighSurrogate(S[I - 2])) return CodePointAt(S, I - 2);
  return S[I - 1];
}

// Characters of the scripts written without blanks between words: CJK
// ideographs, kana, hangul, their symbols and punctuation, full-width forms.
bool IsWide(char32_t C) {
  return (C >= 0x1100 && C <= 0x115F) || (C >= 0x2E80 && C <= 0x303E) || (C >= 0x3041 && C <= 0x33FF) ||
         (C >= 0x3400 && C <= 0x4DBF) || (C >= 0x4E00 && C <= 0x9FFF) || (C >= 0xA000 && C <= 0xA4CF) ||
         (C >= 0xAC00 && C <= 0xD7A3) || (C >= 0xF900 && C <= 0xFAFF) || (C >= 0xFE30 && C <= 0xFE4F) ||
         (C >= 0xFF00 && C <= 0xFF60) || (C >= 0xFFE0 && C <= 0xFFE6) || (C >= 0x20000 && C <= 0x3FFFD);
}

bool IsOneOf(char32_t C, const char16_t* ASet) {
  // C is compared with single UTF-16 units, so a character outside the basic plane never matches a
  // set.
  for (const char16_t* p = ASet; *p; ++p)
    if (*p == C) return true;
  return false;
}

// Closing marks stay with the character before them.
bool CannotStartRow(char32_t C) {
  return IsOneOf(C, u"，。、；：？！）》」』】〕〉…—～·％’”﹐﹑﹒﹔﹕﹖﹗）］｝｡､,.;:?!)]}%");
}

// Opening marks stay with the character after them.
bool CannotEndRow(char32_t C) { return IsOneOf(C, u"（《「『【〔〈‘“（［｛([{"); }

// ABreakChar is the font's break character, taken from tmBreakChar in cxPrepareTextLayoutParams.
bool IsBlank(char32_t C, Char ABreakChar) { return C == ABreakChar || C == kTab; }

// A row may end before the character at I (I > 0): after the last blank of
// a run of blanks (a row keeps its trailing blanks), or beside a wide
// character unless a closing mark follows or an opening mark precedes.
bool IsBreakOpportunity(const String& S, Integer I, Char ABreakChar) {
  char32_t prev = CodePointBefore(S, I);
  char32_t cur = CodePointAt(S, I);
  bool prevBlank = IsBlank(prev, ABreakChar);
  bool curBlank = IsBlank(cur, ABreakChar);
  // Near blanks, a break is allowed only where a blank is followed by a non-blank. In "ab  cd" the
  // only opportunity is before c, so both blanks stay on the first row. Between two non-blanks, a
  // break needs a wide character on one side, so words in other scripts never split here.
  if (curBlank || prevBlank) return prevBlank && !curBlank;
  return (IsWide(prev) || IsWide(cur)) && !CannotStartRow(cur) && !CannotEndRow(prev);
}

// The justification gaps among the first Count units of S: blanks and tabs.
Integer CountGaps(const Char* S, Integer Count, Char ABreakChar) {
  return static_cast<Integer>(std::count_if(S, S + Count, [&](Char C) { return IsBlank(C, ABreakChar); }));
}

// ---- Measuring -----------------------------------------------------------------------------

Integer CharWidth(HDC DC, const Char* S, Integer Units) {
  // This measures one character (one or two units) on its own. The running widths in FindRowEnd
  // and PrefixWidths are sums of these.
  TSize size;
  GetTextExtentPoint32(DC, S, Units, size);
  return size.cx;
}

// Cum[k] = width of the first k units of S (Count + 1 entries). Inside a
// surrogate pair the entry already holds the whole character.
std::vector<Integer> PrefixWidths(HDC DC, const Char* S, Integer Count, bool AExpandTabs) {
  std::vector<Integer> cum(static_cast<size_t>(Count) + 1, 0);
  if (Count <= 0) return cum;
  // Without tabs to expand, a single GetTextExtentExPoint call fills cum[1..Count] with the width
  // of every prefix, and cum[0] stays 0.
  if (!AExpandTabs || std::find(S, S + Count, kTab) == S + Count) {
    TSize size;
    GetTextExtentExPoint(DC, S, Count, 0x7FFFFFFF, nullptr, cum.data() + 1, size);
    return cum;
  }
  Integer w = 0;
  for (Integer k = 0; k < Count;) {
    Integer n = CharUnits(S, Count, k);
    // A tab's width depends on everything before it, so the whole prefix up to and including the
    // tab is measured with expansion. Any other character adds its own width to the running total.
    w = S[k] == kTab ? cxGetTextExtent(DC, S, k + 1, true).cx : w + CharWidth(DC, S + k, n);
    for (Integer j = 1; j <= n; ++j) cum[static_cast<size_t>(k + j)] = w;
    k += n;
  }
  return cum;
}

// ---- Breaking ------------------------------------------------------------------------------

struct TRowEnd {
  Integer End = 0;           // the row is [start, End)
  Integer Next = 0;          // where the next row begins before blanks and line ends are skipped
  bool ParagraphEnd = false;  // ended by a line break or the end of the text
};

// Finds where the row starting at AStart ends within AWidth pixels.
// ALast: this is the last row the layout allows.
TRowEnd FindRowEnd(HDC DC, const String& S, Integer AStart, Integer AWidth, bool ALast,
                   const TextLayoutParams& P) {
  const Integer len = static_cast<Integer>(S.size());
  // Justified text wraps even when WordBreak is off.
  const bool wrapping = P.WordBreak || P.Justified();
  // On the last allowed row under an end ellipsis, the row is cut at the first overflowing
  // character instead of wrapping, and DrawRow later trims it and adds the ellipsis.
  const bool ellipsisCut = ALast && P.EndEllipsis && !P.Justified() && !P.NoClip && !P.WholeRows;
  Integer width = 0;
  Integer best = -1;  // the last break opportunity
  bool over = false;  // the row already runs past the width
  for (Integer i = AStart; i < len;) {
    Char c = S[i];
    // The row ends before the CR or LF, and SkipAfterRow consumes the line end.
    if (c == kCR || c == kLF) return {i, i, true};
    if (wrapping && i > AStart && IsBreakOpportunity(S, i, P.BreakChar)) {
      // After an overflow with no earlier opportunity, the row runs on to the next opportunity and
      // ends there, so a long word stays whole on its own row.
      if (over) return {i, i, false};
      best = i;
    }
    Integer n = CharUnits(S.data(), len, i);
    // A tab is measured as part of the row prefix from AStart, because its width depends on where
    // it sits in the row.
    Integer w = P.ExpandTabs && c == kTab ? cxGetTextExtent(DC, S.data() + AStart, i + 1 - AStart, true).cx
                                          : width + CharWidth(DC, S.data() + i, n);
    // The first character never causes a break (i > AStart), so every row takes at least one
    // character. The caller's loop therefore always advances, even when AWidth is narrower than
    // one glyph.
    if (w > AWidth && i > AStart && !over) {
      if (ellipsisCut) return {i, i, false};
      // A row filled up to a blank ends before it (the blank is skipped).
      if (wrapping && IsBlank(c, P.BreakChar)) return {i, i, false};
      // Otherwise the row backs up to the last opportunity. In "hello world", if the l of world
      // overflows, best is at w and the row is "hello ".
      if (best >= 0) return {best, best, false};
      // With no opportunity yet and long words allowed, the row is cut just before the overflowing
      // character.
      if (wrapping && P.BreakLongWords) return {i, i, false};
      over = true;
    }
    width = w;
    i += n;
  }
  return {len, len, true};
}

// The row [AStart, AEnd) measured: in the justify modes without its trailing
// blanks, and in the paragraph-justify mode with no gaps to spread when it
// ends its paragraph.
TcxTextRow FinishRow(HDC DC, const String& S, Integer AStart, Integer AEnd, bool AParagraphEnd,
                     const TextLayoutParams& P) {
  // In justify modes, trailing break characters are dropped from the row, so the extra width is
  // measured against the visible text. Tabs at the end are kept.
  if (P.Justified())
    while (AEnd > AStart && S[AEnd - 1] == P.BreakChar) --AEnd;
  TcxTextRow row;
  row.Start = AStart;
  row.Length = AEnd - AStart;
  row.Width = cxGetTextExtent(DC, S.data() + AStart, row.Length, P.ExpandTabs).cx;
  row.Height = P.RowHeight;
  // Only cxthJustify leaves a paragraph's last row ragged. A BreakCount of 0 makes DrawRow add no
  // extra. BreakCount counts tabs as well as break characters.
  bool lastOfParagraph = P.HorzAlignment == cxthJustify && AParagraphEnd;
  row.BreakCount = lastOfParagraph ? 0 : CountGaps(S.data() + AStart, row.Length, P.BreakChar);
  return row;
}

// After a row: the blanks, then one tab, one carriage return and one line feed.
Integer SkipAfterRow(const String& S, Integer I, Char ABreakChar) {
  const Integer len = static_cast<Integer>(S.size());
  while (I < len && S[I] == ABreakChar) ++I;
  if (I < len && S[I] == kTab) ++I;
  if (I < len && S[I] == kCR) ++I;
  if (I < len && S[I] == kLF) ++I;
  return I;
}

void AddRow(TcxTextRows& ARows, Integer& ARowCount, const TcxTextRow& ARow) {
  // The array grows to four slots beyond the one needed, so ARows may be a reused array longer
  // than ARowCount. Entries past ARowCount keep their old contents.
  if (static_cast<size_t>(ARowCount) >= ARows.size()) ARows.resize(static_cast<size_t>(ARowCount) + 4);
  ARows[static_cast<size_t>(ARowCount++)] = ARow;
}

struct TMakeResult {
  bool Complete = true;  // cxMakeTextRows's answer
  bool Cut = false;      // text left over after the last row
};

TMakeResult MakeRows(HDC DC, const String& S, const TRect& R, Integer AMaxRowCount, Integer& ARowCount,
                     TcxTextRows& ARows, const TextLayoutParams& P) {
  ARowCount = 0;
  const Integer len = static_cast<Integer>(S.size());
  // Empty text makes no rows and counts as complete.
  if (len == 0) return {};
  if (P.SingleLine) {
    // Single-line text is one row covering the whole string, line ends included, with no width
    // checks.
    AddRow(ARows, ARowCount, FinishRow(DC, S, 0, len, true, P));
    return {};
  }
  // Only top-aligned drawing stops adding rows at the rect's bottom. Other vertical alignments,
  // and measuring, lay out every row.
  const bool heightBound = P.VertAlignment == cxtvTop && !P.CalcRectOnly;
  const Integer height = R.Height();
  auto fits = [&](Integer ARowIndex) {
    if (!heightBound) return true;
    Integer top = ARowIndex * P.RowHeight;
    // With WholeRows, a row must fit completely, except that its external leading may hang below.
    // Otherwise, a top inside the rect is enough. For RowHeight 18, leading 2 and height 40, row 2
    // starts at 36: whole rows need 36 + 18 - 2 = 52 <= 40, which fails, while partial rows need
    // 36 < 40, which holds.
    return P.WholeRows ? top + P.RowHeight - P.ExternalLeading <= height : top < height;
  };
  // An AMaxRowCount of 0 or less means no limit.
  auto limitReached = [&](Integer ACount) { return AMaxRowCount > 0 && ACount >= AMaxRowCount; };
  Integer pos = 0;
  while (pos < len && !limitReached(ARowCount) && fits(ARowCount)) {
    // Whether this is the last row the limits allow decides, in FindRowEnd, whether the row is cut
    // for an ellipsis.
    bool last = limitReached(ARowCount + 1) || !fits(ARowCount + 1);
    TRowEnd end = FindRowEnd(DC, S, pos, R.Width(), last, P);
    AddRow(ARows, ARowCount, FinishRow(DC, S, pos, end.End, end.ParagraphEnd, P));
    pos = SkipAfterRow(S, end.Next, P.BreakChar);
  }
  TMakeResult result;
  result.Cut = pos < len;
  // The result is incomplete only when text is left over and the row limit, not the height,
  // stopped the loop. When only measuring, the result is always complete.
  result.Complete = !(result.Cut && limitReached(ARowCount)) || P.CalcRectOnly;
  return result;
}

// ---- Placing -------------------------------------------------------------------------------

Integer AlignedLeft(const TRect& R, const TextLayoutParams& P, Integer AWidth) {
  Integer x = R.Left;
  if (P.HorzAlignment == cxthCenter)
    x = R.Left + (R.Width() - AWidth) / 2;
  else if (P.HorzAlignment == cxthRight)
    x = R.Right - AWidth;
  // In a rect from 0 to 100, a 60-pixel row starts at 20 when centered and at 40 when
  // right-aligned. KeepLeft makes a row wider than the rect start at R.Left instead of left of it.
  return P.KeepLeft ? std::max(x, R.Left) : x;
}

// ---- Drawing -------------------------------------------------------------------------------

void OutputRow(HDC DC, Integer X, Integer Y, const Char* S, Integer Count, bool AExpandTabs) {
  if (Count <= 0) return;
  // With no tab stops, TabbedTextOut uses default stops, and passing X as the origin makes tab
  // columns count from the row's start.
  if (AExpandTabs)
    TabbedTextOut(DC, X, Y, S, Count, 0, nullptr, X);
  else
    ExtTextOut(DC, X, Y, 0, nullptr, S, Count);
}

// The pixels justification adds before position AIndex of a row: the
// shares of the break characters before it, spread as the platform does
// (Extra / Count each, one more for the first Extra mod Count of them).
Integer JustifiedShift(const Char* S, Integer AIndex, Char ABreakChar, Integer AExtra, Integer ACount) {
  if (AExtra <= 0 || ACount <= 0) return 0;
  // Clamping k to ACount keeps any position from getting more than AExtra. With 10 extra pixels
  // over 4 gaps, k = 2 gives 2 * 2 + 2 = 6, and k = 4 gives 8 + 2 = 10.
  Integer k = std::min(CountGaps(S, AIndex, ABreakChar), ACount);
  return k * (AExtra / ACount) + std::min(k, AExtra % ACount);
}

// End is exclusive, and a null Brush means no selection is drawn.
struct TSelection {
  Integer Start = 0;
  Integer End = 0;
  HBRUSH Brush = nullptr;
  TColor TextColor = clHighlightText;
};

void DrawRow(HDC DC, const String& S, const TcxTextOutData& D, Integer AIndex, const TSelection& ASel) {
  const TextLayoutParams& P = D.Params;
  const TRect& R = D.TextRect;
  const TcxTextRow& row = D.Rows[static_cast<size_t>(AIndex)];
  const Char* text = S.data() + row.Start;
  Integer count = row.Length;
  Integer width = row.Width;
  Integer x = row.Left;
  std::vector<Integer> cum;

  // Only the last drawn row gets an ellipsis, and only when text was left over or the row itself
  // is wider than the rect.
  bool ellipsis = AIndex == D.RowCount - 1 && P.EndEllipsis && (D.TextCut || row.Width > R.Width());
  if (ellipsis) {
    cum = PrefixWidths(DC, text, count, P.ExpandTabs);
    Integer room = R.Width() - P.EllipsisWidth;
    Integer n = 0;
    while (n < count && cum[static_cast<size_t>(n) + 1] <= room) ++n;
    // A prefix width inside a pair already holds the whole character, so without this step the cut
    // could fall between the halves.
    if (n > 0 && n < count && IsHighSurrogate(text[n - 1]) && IsLowSurrogate(text[n])) --n;
    // At least one character is always kept, even if it runs past the room.
    if (n == 0 && count > 0) n = CharUnits(text, count, 0);
    count = n;
    width = cum[static_cast<size_t>(n)];
    // The trimmed text plus the ellipsis is realigned as one width, so a centered row stays
    // centered.
    x = AlignedLeft(R, P, width + P.EllipsisWidth);
  }

  // The extra fills the rect's width. A row with an ellipsis is never justified, and a row already
  // wider than the rect gets none.
  Integer extra = !ellipsis && P.Justified() && row.BreakCount > 0 ? std::max(R.Width() - width, 0) : 0;
  Integer drawnWidth = width + extra + (ellipsis ? P.EllipsisWidth : 0);
  bool overflows = x < R.Left || x + drawnWidth > R.Right || row.Top < R.Top || row.Top + row.Height > R.Bottom;
  bool clipped = overflows && !P.NoClip;
  // The clip region is changed only when the row would reach outside the rect. With NoClip, any
  // overflow is drawn as it is.
  HRGN rowClip = clipped ? cxSaveClipAndIntersect(DC, R) : nullptr;

  // SetTextJustification spreads the extra over the following output calls. It is reset at the end
  // so later text on the DC is not spread.
  if (extra > 0) SetTextJustification(DC, extra, row.BreakCount);
  OutputRow(DC, x, row.Top, text, count, P.ExpandTabs);
  if (ellipsis) {
    Cardinal options = P.NoClip ? 0u : static_cast<Cardinal>(ETO_CLIPPED);
    // The ellipsis goes right after the kept text, and unless NoClip is set it is clipped to the
    // text rect.
    ExtTextOut(DC, x + width, row.Top, options, &R, kEllipsis, kEllipsisLength);
  }

  // The selection is cut to the drawn units of this row, in row-relative offsets. a < b only when
  // they overlap, so units trimmed for the ellipsis are never highlighted.
  Integer a = std::max(ASel.Start, row.Start) - row.Start;
  Integer b = std::min(ASel.End, row.Start + count) - row.Start;
  if (ASel.Brush && a < b) {
    if (cum.empty()) cum = PrefixWidths(DC, text, count, P.ExpandTabs);
    // Adding the justification shift makes the highlight line up with the spread text.
    Integer x0 = x + cum[static_cast<size_t>(a)] + JustifiedShift(text, a, P.BreakChar, extra, row.BreakCount);
    Integer x1 = x + cum[static_cast<size_t>(b)] + JustifiedShift(text, b, P.BreakChar, extra, row.BreakCount);
    TRect selRect{x0, row.Top, x1, row.Top + row.Height};
    FillRect(DC, selRect, ASel.Brush);
    // The row is drawn a second time in the selection text color, clipped to the highlight, so a
    // glyph that is only partly selected changes color exactly at the edge.
    HRGN selClip = cxSaveClipAndIntersect(DC, selRect);
    TColor oldColor = SetTextColor(DC, ASel.TextColor);
    OutputRow(DC, x, row.Top, text, count, P.ExpandTabs);
    SetTextColor(DC, oldColor);
    cxRestoreClip(DC, selClip);
  }

  // Cleanup runs in reverse: justification first, then the row clip.
  if (extra > 0) SetTextJustification(DC, 0, 0);
  if (clipped) cxRestoreClip(DC, rowClip);
}

}  // namespace

// ---- Measuring and clipping --------------------------------------------------------------

TSize cxGetTextExtent(HDC DC, const Char* AText, Integer ACount, bool AExpandTabs) {
  TSize size;
  // Null text, or a count of zero or less, returns a default-constructed size without calling the
  // platform.
  if (!AText || ACount <= 0) return size;
  if (AExpandTabs && std::find(AText, AText + ACount, kTab) != AText + ACount) {
    Cardinal extent = GetTabbedTextExtent(DC, AText, ACount, 0, nullptr);
    // GetTabbedTextExtent packs the width in the low word and the height in the high word.
    return {static_cast<Integer>(extent & 0xFFFF), static_cast<Integer>(extent >> 16)};
  }
  GetTextExtentPoint32(DC, AText, ACount, size);
  return size;
}

TSize cxGetTextExtent(HDC DC, const String& AText, bool AExpandTabs) {
  return cxGetTextExtent(DC, AText.data(), static_cast<Integer>(AText.size()), AExpandTabs);
}

HRGN cxSaveClipAndIntersect(HDC DC, const TRect& R) {
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn returns 1 only when the DC has a clip region. Otherwise nullptr is returned, and
  // cxRestoreClip passes it to SelectClipRgn to remove clipping again.
  if (GetClipRgn(DC, saved) != 1) {
    DeleteObject(saved);
    saved = nullptr;
  }
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  return saved;
}

// ASaved is deleted and cleared, so each saved region must be restored exactly once, in the
// reverse order of saving.
void cxRestoreClip(HDC DC, HRGN& ASaved) {
  SelectClipRgn(DC, ASaved);
  if (ASaved) DeleteObject(ASaved);
  ASaved = nullptr;
}

// ---- Layout ------------------------------------------------------------------------------

void cxPrepareTextLayoutParams(HDC DC, TcxTextLayoutFlags AFlags, TextLayoutParams& AParams) {
  TextLayoutParams& p = AParams;
  // Every field is reset first, so nothing from an earlier layout survives.
  p = TextLayoutParams();
  GetTextMetrics(DC, p.Metrics);
  p.Flags = AFlags;
  Integer horz = static_cast<Integer>(AFlags & cxtlHorzAlignMask);
  // A horizontal value above cxthJustifyAll falls back to left alignment.
  p.HorzAlignment = horz <= cxthJustifyAll ? horz : cxthLeft;
  // The vertical alignment bits sit four bits above the low end and are shifted down to a plain
  // value.
  p.VertAlignment = static_cast<Integer>((AFlags & cxtlVertAlignMask) >> 4);
  p.KeepLeft = (AFlags & cxtlKeepLeft) != 0;
  p.KeepTop = (AFlags & cxtlKeepTop) != 0;
  p.WordBreak = (AFlags & cxtlWordBreak) != 0;
  p.SingleLine = (AFlags & cxtlSingleLine) != 0;
  p.ExpandTabs = (AFlags & cxtlExpandTabs) != 0;
  p.EndEllipsis = (AFlags & cxtlEndEllipsis) != 0;
  p.UseExternalLeading = (AFlags & cxtlExternalLeading) != 0;
  p.WholeRows = (AFlags & cxtlWholeRows) != 0;
  p.NoClip = (AFlags & cxtlNoClip) != 0;
  p.Reserved = (AFlags & cxtlReserved) != 0;
  // Far-east texts hold long runs without blanks (codes, paths, URLs among
  // the characters): there a row always breaks inside a word.
  p.BreakLongWords = (AFlags & cxtlBreakLongWords) != 0 || SysLocaleFarEast();
  p.CalcRectOnly = (AFlags & cxtlCalcRect) != 0;
  p.ReturnRowCount = (AFlags & cxtlReturnRowCount) != 0;
  p.ExternalLeading = p.UseExternalLeading ? p.Metrics.tmExternalLeading : 0;
  // RowHeight includes external leading only when asked: tmHeight 16 with leading 2 gives 18, and
  // without the flag it gives 16.
  p.RowHeight = p.Metrics.tmHeight + p.ExternalLeading;
  p.BreakChar = p.Metrics.tmBreakChar;
  p.MaxCharWidth = p.Metrics.tmMaxCharWidth;
  // The ellipsis is measured once here and reused by every DrawRow call.
  p.EllipsisWidth = p.EndEllipsis ? cxGetTextExtent(DC, kEllipsis, kEllipsisLength, false).cx : 0;
}

void cxPrepareTextLayoutParams(TcxCanvas* ACanvas, TcxTextLayoutFlags AFlags, TextLayoutParams& AParams) {
  ACanvas->Canvas()->Realize();
  cxPrepareTextLayoutParams(ACanvas->GetHandle(), AFlags, AParams);
}

bool cxMakeTextRows(HDC DC, const String& AText, const TRect& R, Integer AMaxRowCount, Integer& ARowCount,
                    TcxTextRows& ARows, const TextLayoutParams& AParams) {
  // Only the completeness flag is returned. Whether text was cut is dropped, unlike in
  // cxPrepareTextOutData.
  return MakeRows(DC, AText, R, AMaxRowCount, ARowCount, ARows, AParams).Complete;
}

void cxPlaceTextRows(HDC, const TRect& R, const TextLayoutParams& AParams, Integer ARowCount,
                     TcxTextRows& ARows) {
  const TextLayoutParams& p = AParams;
  // The count is clamped to the array, so a stale or negative count cannot index past it.
  Integer count = std::clamp<Integer>(ARowCount, 0, static_cast<Integer>(ARows.size()));
  if (count == 0) return;
  for (Integer i = 0; i < count; ++i) {
    TcxTextRow& row = ARows[static_cast<size_t>(i)];
    row.Left = AlignedLeft(R, p, row.Width);
  }
  Integer step = p.RowHeight;
  Integer spare = 0;  // pixels spread one per row over the first rows
  // The last row's external leading is not counted in the text height.
  Integer textHeight = count * p.RowHeight - p.ExternalLeading;
  Integer top = R.Top;
  switch (p.VertAlignment) {
    case cxtvCenter: top = R.Top + (R.Height() - textHeight) / 2; break;
    case cxtvBottom: top = R.Bottom - textHeight; break;
    case cxtvDistribute:
      if (count > 1) {
        // Distribute puts the first row at the top and ends the last one at the bottom, spacing
        // rows evenly. It applies only when the step exceeds a row height. For height 101,
        // tmHeight 16 and 4 rows, free is 85, step 28 and spare 1, so the tops are 0, 29, 57 and
        // 85.
        Integer free = R.Height() - p.Metrics.tmHeight;
        if (free / (count - 1) > p.Metrics.tmHeight) {
          step = free / (count - 1);
          spare = free % (count - 1);
        }
      }
      break;
    default: break;
  }
  // KeepTop stops centered or bottom-aligned text that is taller than the rect from starting above
  // it.
  if (p.KeepTop) top = std::max(top, R.Top);
  for (Integer i = 0; i < count; ++i) ARows[static_cast<size_t>(i)].Top = top + i * step + std::min(i, spare);
}

Integer cxMaxRowWidth(const TcxTextRows& ARows, Integer ACount) {
  Integer result = 0;
  Integer count = std::min<Integer>(ACount, static_cast<Integer>(ARows.size()));
  for (Integer i = 0; i < count; ++i) result = std::max(result, ARows[static_cast<size_t>(i)].Width);
  return result;
}

// ---- Prepared output ---------------------------------------------------------------------

bool cxPrepareTextOutData(HDC DC, const String& AText, const TRect& ATextRect, TcxTextLayoutFlags AFlags,
                          Integer AMaxRowCount, TcxTextOutData& AData) {
  // The order matters: MakeRows reads the row height and break character from the params, and
  // placement needs the finished rows.
  cxPrepareTextLayoutParams(DC, AFlags, AData.Params);
  AData.TextRect = ATextRect;
  TMakeResult made = MakeRows(DC, AText, ATextRect, AMaxRowCount, AData.RowCount, AData.Rows, AData.Params);
  AData.TextCut = made.Cut;
  cxPlaceTextRows(DC, ATextRect, AData.Params, AData.RowCount, AData.Rows);
  return made.Complete;
}

void cxDrawTextOutData(HDC DC, const String& AText, const TcxTextOutData& AData) {
  Integer count = std::min<Integer>(AData.RowCount, static_cast<Integer>(AData.Rows.size()));
  if (count <= 0 || !DC) return;
  const Integer len = static_cast<Integer>(AText.size());
  for (Integer i = 0; i < count; ++i) {
    const TcxTextRow& row = AData.Rows[static_cast<size_t>(i)];
    // All rows are checked before any is drawn, so a mismatched text draws nothing at all.
    if (row.Start < 0 || row.Length < 0 || row.Start + row.Length > len) return;  // not this text's rows
  }
  TSelection sel;
  if (AData.SelStart >= 0 && AData.SelStart < len && AData.SelLength > 0) {
    sel.Start = AData.SelStart;
    // The selection is clipped at the text end: start 8 and length 10 in 12 units give End 12.
    sel.End = AData.SelStart + std::min(AData.SelLength, len - AData.SelStart);
    sel.Brush = CreateSolidBrush(AData.SelBkColor);
    sel.TextColor = AData.SelTextColor;
  }
  // Each row is drawn at (x, Top) as its top-left corner over whatever is behind it, so alignment
  // and background mode are set for the loop and restored afterwards.
  Integer oldMode = SetBkMode(DC, TRANSPARENT);
  Cardinal oldAlign = SetTextAlign(DC, TA_LEFT | TA_TOP);
  for (Integer i = 0; i < count; ++i) DrawRow(DC, AText, AData, i, sel);
  SetTextAlign(DC, oldAlign);
  SetBkMode(DC, oldMode);
  if (sel.Brush) DeleteObject(sel.Brush);
}

void cxOffsetTextOutData(TcxTextOutData& AData, Integer DX, Integer DY) {
  // The rect and every row entry, including entries past RowCount, move together, so prepared data
  // can be drawn elsewhere without a new layout.
  OffsetRect(AData.TextRect, DX, DY);
  for (TcxTextRow& row : AData.Rows) {
    row.Left += DX;
    row.Top += DY;
  }
}

// ---- Drawing -----------------------------------------------------------------------------

Integer cxTextOut(HDC DC, const String& AText, TRect& R, TcxTextLayoutFlags AFlags, Integer ASelStart,
                  Integer ASelLength, TColor ASelBkColor, TColor ASelTextColor, Integer AMaxRowCount,
                  Integer ALeftIndent, Integer ARightIndent) {
  const bool calc = (AFlags & cxtlCalcRect) != 0;
  TcxTextOutData data;
  // The indents narrow only the text rect, and R keeps its full width for the result.
  TRect textRect{R.Left + ALeftIndent, R.Top, R.Right - ARightIndent, R.Bottom};
  if (!AText.empty()) cxPrepareTextOutData(DC, AText, textRect, AFlags, AMaxRowCount, data);
  if (data.RowCount == 0) {
    // Measuring empty text gives a zero-height rect exactly as wide as the indents.
    if (calc) R = {R.Left, R.Top, R.Left + ALeftIndent + ARightIndent, R.Top};
    return 0;
  }
  Integer height;
  if (calc) {
    R.Right = R.Left + ALeftIndent + cxMaxRowWidth(data.Rows, data.RowCount) + ARightIndent;
    // The measured height is row count times row height, so it includes the last row's external
    // leading, unlike the placement's text height.
    R.Bottom = R.Top + data.RowCount * data.Params.RowHeight;
    height = R.Bottom - R.Top;
  } else {
    data.SelStart = ASelStart;
    data.SelLength = ASelLength;
    data.SelBkColor = ASelBkColor;
    data.SelTextColor = ASelTextColor;
    cxDrawTextOutData(DC, AText, data);
    const TcxTextRow& last = data.Rows[static_cast<size_t>(data.RowCount - 1)];
    // When drawing, the height runs from R.Top to the last row's bottom, so it reflects the
    // vertical alignment.
    height = last.Top + last.Height - R.Top;
  }
  return data.Params.ReturnRowCount ? data.RowCount : height;
}

Integer cxTextOut(TcxCanvas* ACanvas, const String& AText, TRect& R, TcxTextLayoutFlags AFlags,
                  Integer ASelStart, Integer ASelLength, TColor ASelBkColor, TColor ASelTextColor,
                  Integer AMaxRowCount, Integer ALeftIndent, Integer ARightIndent) {
  ACanvas->Canvas()->Realize();
  return cxTextOut(ACanvas->GetHandle(), AText, R, AFlags, ASelStart, ASelLength, ASelBkColor, ASelTextColor,
                   AMaxRowCount, ALeftIndent, ARightIndent);
}

Integer DrawTextInFontColor(TcxCanvas* ACanvas, const String& AText, TRect& R, TcxTextLayoutFlags AFlags,
                            Integer AMaxRowCount, Integer ALeftIndent, Integer ARightIndent) {
  ACanvas->Canvas()->Realize();
  HDC dc = ACanvas->GetHandle();
  // The text takes the canvas font's color. A start of -1 with length 0 means no selection, so the
  // highlight colors are never used.
  TColor oldColor = SetTextColor(dc, ACanvas->GetFont()->Color());
  Integer result = cxTextOut(dc, AText, R, AFlags, -1, 0, clHighlight, clHighlightText, AMaxRowCount, ALeftIndent,
                             ARightIndent);
  SetTextColor(dc, oldColor);
  return result;
}
