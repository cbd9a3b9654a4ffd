// The date editor: the settings whose defaults follow the kind, the text of
// a value, and the validation matrix (kind x input kind x DateOnError x
// SaveTime, smart words at a fixed "now", clearing, bounds, OnValidate).
#include "editors/cxDateEdit.h"

#include <gtest/gtest.h>

#include <optional>

#include "../platform/gui/guitestutil.h"
#include "editors/cxFormats.h"
#include "platform/gui/application.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/forms.h"
#include "platform/gui/testinput.h"
#include "platform/gui/timers.h"
#include "platform/gui/messages.h"
#include "platform/gui/windowing.h"
#include "platform/rtl/datetime.h"
#include "tests/editors/cxEditKeyScript.h"
#include "tests/editors/isodatelocale.h"

namespace {

// An ISO-ordered locale and a fixed "now" (2026-03-17 14:30); all restored
// afterwards.
struct TDateLocaleScope : TIsoDateScope {
  TDateLocaleScope() { SetClockForTesting([] { return EncodeDateTime(2026, 3, 17, 14, 30, 0, 0); }); }
  ~TDateLocaleScope() { ResetClockForTesting(); }
};

TDateTime At(Word Y, Word M, Word D, Word H = 0, Word N = 0) { return EncodeDateTime(Y, M, D, H, N, 0, 0); }

// "null", "error" or "yyyy-mm-dd hh:nn".
std::string Shown(const Variant& V) {
  if (VarIsNull(V)) return "null";
  return StringToUTF8(FormatDateTime(u"yyyy-mm-dd hh:nn", V.AsDouble()));
}

TEST(DateEditProperties, DefaultsFollowTheKindUntilAssigned) {
  TDateLocaleScope locale;
  TcxDateEditProperties p(nullptr);
  EXPECT_EQ(p.Kind(), ckDate);
  EXPECT_EQ(p.DateButtons(), DateButtonBit(btnClear) | DateButtonBit(btnToday));
  EXPECT_EQ(p.InputKind(), ikRegExpr);
  EXPECT_EQ(p.MaskKind(), emkRegExprEx);
  EXPECT_TRUE(p.SaveTime());
  EXPECT_TRUE(p.ShowTime());
  EXPECT_EQ(p.DateOnError(), deNoChange);
  EXPECT_FALSE(p.ImmediateDropDown());
  EXPECT_FALSE(p.PopupSizeable());
  Integer notices = 0;
  p.OnPropertiesChanged = TNotifyEvent(&p, [&](TObject*) { ++notices; });
  p.SetKind(ckDateTime);
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(p.DateButtons(), DateButtonBit(btnClear) | DateButtonBit(btnNow));
  EXPECT_EQ(p.InputKind(), ikMask);
  EXPECT_EQ(p.MaskKind(), emkStandard);
  EXPECT_EQ(StringToUTF8(p.EditMask()), StringToUTF8(GetFormatController()->StandardDateTimeMask));
  // Assigned values stay whatever the kind.
  p.SetInputKind(ikStandard);
  p.SetDateButtons(DateButtonBit(btnToday));
  EXPECT_EQ(notices, 3);
  EXPECT_TRUE(p.DateAssignedValues()->InputKind());
  p.SetKind(ckDate);
  EXPECT_EQ(p.InputKind(), ikStandard);
  EXPECT_FALSE(p.IsMasked());
  EXPECT_EQ(p.DateButtons(), DateButtonBit(btnToday));
  // Assign copies the assigned ones only; defaults follow the copy's kind.
  TcxDateEditProperties q(nullptr);
  q.SetKind(ckDateTime);
  q.SetSaveTime(false);
  p.Assign(&q);
  EXPECT_EQ(p.Kind(), ckDateTime);
  EXPECT_FALSE(p.SaveTime());
  EXPECT_FALSE(p.DateAssignedValues()->InputKind());
  EXPECT_EQ(p.InputKind(), ikMask);
  EXPECT_EQ(p.DateButtons(), DateButtonBit(btnClear) | DateButtonBit(btnNow));
  p.DateAssignedValues()->RestoreDefaults();
  EXPECT_FALSE(p.DateAssignedValues()->DateButtons());
  // The flags are the text editor's too: MaxDate marks MaxValue, and
  // restoring the defaults clears it.
  p.SetMaxDate(EncodeDate(2030, 1, 1));
  EXPECT_TRUE(p.TextAssignedValues()->MaxValue());
  p.AssignedValues()->RestoreDefaults();
  EXPECT_FALSE(p.TextAssignedValues()->MaxValue());
}

// Every switch of the input kind, for both kinds of calendar, leaves the
// mask kind and the mask of the new input kind, with one notice per change:
// the standard date-time mask is no regular expression ("\ " is refused
// there), so the kind must not meet the old mask on the way.
TEST(DateEditProperties, EverySwitchOfTheInputKindRebuildsKindAndMaskTogether) {
  TDateLocaleScope locale;
  const TcxFormatController* controller = GetFormatController();
  TcxDateEditProperties p(nullptr);
  Integer notices = 0;
  p.OnPropertiesChanged = TNotifyEvent(&p, [&](TObject*) { ++notices; });
  const TcxInputKind inputs[] = {ikMask, ikRegExpr, ikStandard, ikMask, ikStandard, ikRegExpr, ikMask};
  for (TcxCalendarKind kind : {ckDate, ckDateTime}) {
    p.SetKind(kind);
    const bool dateTime = kind == ckDateTime;
    for (TcxInputKind input : inputs) {
      SCOPED_TRACE(std::to_string(kind) + "/" + std::to_string(input));
      notices = 0;
      const bool same = p.DateAssignedValues()->InputKind() && p.InputKind() == input;
      ASSERT_NO_THROW(p.SetInputKind(input));
      EXPECT_EQ(notices, same ? 0 : 1);
      switch (input) {
        case ikMask:
          EXPECT_EQ(p.MaskKind(), emkStandard);
          EXPECT_EQ(Utf8(p.EditMask()),
                    Utf8(dateTime ? controller->StandardDateTimeMask : controller->StandardDateMask));
          break;
        case ikRegExpr:
          EXPECT_EQ(p.MaskKind(), emkRegExprEx);
          EXPECT_EQ(Utf8(p.EditMask()), Utf8(dateTime ? controller->RegExprDateTimeMask : controller->RegExprDateMask));
          break;
        case ikStandard: EXPECT_FALSE(p.IsMasked()); break;
      }
    }
  }
}

// The editor owns its popup calendar as a component too.
TEST(DateEditPopup, TheCalendarIsOwnedByTheEditor) {
  EnsureGuiRuntime();
  TcxDateEdit edit(nullptr);
  EXPECT_EQ(edit.Calendar()->Owner(), &edit);
}

TEST(DateEditProperties, TextOfAValue) {
  TDateLocaleScope locale;
  TcxDateEditProperties p(nullptr);
  const TDateTime value = At(2005, 3, 1, 14, 30);
  struct {
    const char* Name;
    TcxCalendarKind Kind;
    TcxInputKind Input;
    bool ShowTime;
    bool Editing;
    Variant Value;
    const char* Text;  // nullptr: "Could not convert to date"
  } const cases[] = {
      {"date, shown", ckDate, ikRegExpr, true, false, VarFromDateTime(value), "2005-03-01 14:30:00"},
      {"date, shown without time", ckDate, ikRegExpr, false, false, VarFromDateTime(value), "2005-03-01"},
      {"date, editing a mask", ckDate, ikRegExpr, true, true, VarFromDateTime(value), "2005-03-01"},
      {"date, editing free text", ckDate, ikStandard, true, true, VarFromDateTime(value), "2005-03-01 14:30:00"},
      {"date, editing free text, no time", ckDate, ikStandard, false, true, VarFromDateTime(value), "2005-03-01"},
      {"a string value", ckDate, ikStandard, true, false, Variant(String(u"2005-03-01")), "2005-03-01"},
      {"a number of days", ckDate, ikStandard, true, false, Variant(2.0), "1900-01-01"},
      {"date-time, editing free text", ckDateTime, ikStandard, true, true, VarFromDateTime(value),
       "2005-03-01 14:30:00"},
      {"date-time, editing free text, midnight", ckDateTime, ikStandard, true, true, VarFromDateTime(At(2005, 3, 1)),
       "2005-03-01"},
      {"null", ckDate, ikStandard, true, false, Null(), ""},
      {"an empty string", ckDate, ikStandard, true, false, Variant(String()), ""},
      // A blank value gives the mask's empty text, also when only shown.
      {"null, masked date, shown", ckDate, ikMask, true, false, Null(), "    -  -  "},
      {"null, masked date-time, shown", ckDateTime, ikMask, true, false, Null(), "    -  -     :  :  "},
      {"an empty string, masked, shown", ckDateTime, ikMask, true, false, Variant(String()), "    -  -     :  :  "},
      {"null, regular-expression mask, shown", ckDate, ikRegExpr, true, false, Null(), ""},
      {"a text that is no date", ckDate, ikStandard, true, false, Variant(String(u"garbage")), nullptr},
      {"the null date", ckDate, ikStandard, true, false, VarFromDateTime(NullDate), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    p.SetKind(c.Kind);
    p.SetInputKind(c.Input);
    p.SetShowTime(c.ShowTime);
    if (!c.Text) {
      EXPECT_THROW(p.DateEditValueToText(c.Value, c.Editing), EConvertError);
      Variant v = c.Value;
      EXPECT_FALSE(p.AcceptsEditValue(v, false) && VarIsStr(c.Value));
      continue;
    }
    EXPECT_EQ(StringToUTF8(p.DateEditValueToText(c.Value, c.Editing)), c.Text);
  }
  // Masked date-time editing: the empty picture shows a zero time, a value
  // its full date and time.
  p.SetKind(ckDateTime);
  p.SetInputKind(ikMask);
  const String empty = p.DateEditValueToText(Null(), true);
  EXPECT_NE(empty, p.EmptyText());
  EXPECT_EQ(StringToUTF8(empty.substr(empty.size() - 8)), "00:00:00");
  EXPECT_NE(StringToUTF8(p.DateEditValueToText(VarFromDateTime(value), true)).find("14:30"), std::string::npos);
}

// Masked date-time entry, 24- and 12-hour: digits that would put a part out
// of range, and letters in the AM/PM part.
TEST(DateEditMaskedTime, DigitsAndDesignatorsTable) {
  TDateLocaleScope locale;
  struct TCase {
    const char* Name;
    bool TwelveHour;
    const char16_t* Start;
    Integer Caret;
    const char16_t* Typed;
    const char16_t* Text;
    Integer Beeps;
  } const cases[] = {
      {"7 into the first minute digit", false, u"2005-03-01 12:00:00", 14, u"7", u"2005-03-01 12:07:00", 0},
      {"3 into the first hour digit", false, u"2005-03-01 12:00:00", 11, u"3", u"2005-03-01 03:00:00", 0},
      {"2 into the first hour digit of 09", false, u"2005-03-01 09:00:00", 11, u"2", u"2005-03-01 20:00:00", 0},
      {"0 into the first hour digit of 29", false, u"2005-03-01 19:00:00", 11, u"0", u"2005-03-01 09:00:00", 0},
      {"7 after a 2 in the hours", false, u"2005-03-01 20:00:00", 12, u"7", u"2005-03-01 07:00:00", 0},
      {"a digit in range", false, u"2005-03-01 12:00:00", 14, u"3", u"2005-03-01 12:30:00", 0},
      {"seconds", false, u"2005-03-01 12:00:00", 17, u"9", u"2005-03-01 12:00:09", 0},
      {"P writes PM", true, u"2005-03-01 09:00:00 AM", 20, u"p", u"2005-03-01 09:00:00 PM", 0},
      {"A writes AM", true, u"2005-03-01 09:00:00 PM", 20, u"A", u"2005-03-01 09:00:00 AM", 0},
      {"another letter is refused", true, u"2005-03-01 09:00:00 AM", 20, u"x", u"2005-03-01 09:00:00 AM", 1},
      {"no hour 0 in 12-hour form", true, u"2005-03-01 10:00:00 AM", 11, u"0", u"2005-03-01 01:00:00 AM", 0},
      {"0 after a 0 is refused", true, u"2005-03-01 01:00:00 AM", 12, u"0", u"2005-03-01 01:00:00 AM", 1},
      {"2 into the first 12-hour digit", true, u"2005-03-01 09:00:00 AM", 11, u"2", u"2005-03-01 02:00:00 AM", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.TwelveHour) {
      FormatSettings().LongTimeFormat = u"hh:nn:ss AMPM";
      FormatSettings().TimeAMString = u"AM";
      FormatSettings().TimePMString = u"PM";
    } else {
      FormatSettings().LongTimeFormat = u"hh:nn:ss";
    }
    GetFormatController()->UpdateFormats();
    TcxDateEditProperties p(nullptr);
    p.SetKind(ckDateTime);
    p.SetBeepOnError(true);
    ASSERT_TRUE(p.UsesMaskedTimeEntry());
    TcxDateEditModel model(&p);
    model.SetText(c.Start);
    ASSERT_EQ(Utf8(model.Text()), Utf8(c.Start)) << "the picture";
    model.SelectionMovedByUser(c.Caret, 0);
    RunKeyScript(model, c.Typed);
    EXPECT_EQ(Utf8(model.Text()), Utf8(c.Text));
    EXPECT_EQ(model.BeepCount(), c.Beeps);
  }
  // Other editors have no time parts.
  TcxDateEditProperties date(nullptr);
  EXPECT_EQ(date.TimePartAt(12).Kind, fikLiteral);
}

// Deleting in a time part leaves 0, never a blank; clearing the whole
// masked date-time text (the empty picture with its zero time) is no date.
TEST(DateEditMaskedTime, DeletedTimeDigitsShowZeroAndAClearedTextIsNoDate) {
  TDateLocaleScope locale;
  TcxDateEditProperties p(nullptr);
  p.SetKind(ckDateTime);
  TcxDateEditModel model(&p);
  model.SetText(u"2005-03-01 12:34:56");
  model.SelectionMovedByUser(15, 0);
  RunKeyScript(model, String(1, kDel));
  EXPECT_EQ(Utf8(model.Text()), "2005-03-01 12:30:56");
  model.SelectionMovedByUser(12, 0);
  RunKeyScript(model, String(1, kBack));
  EXPECT_EQ(Utf8(model.Text()), "2005-03-01 02:30:56");
  model.SetSelection(0, model.Length());
  RunKeyScript(model, String(1, kDel));
  const String cleared = model.Text();
  EXPECT_EQ(Utf8(cleared.substr(cleared.size() - 8)), "00:00:00");
  EXPECT_TRUE(p.IsEmptyText(cleared));
  TDateTime date = 0;
  EXPECT_FALSE(p.TextToDate(cleared, date));
}

// Delete never blanks the AM/PM designator: that place has no blank, and
// a place outside the time parts gets a space.
TEST(DateEditMaskedTime, DeleteKeepsTheDesignator) {
  TDateLocaleScope locale;
  FormatSettings().LongTimeFormat = u"hh:nn:ss AMPM";
  FormatSettings().TimeAMString = u"AM";
  FormatSettings().TimePMString = u"PM";
  GetFormatController()->UpdateFormats();
  TcxDateEditProperties p(nullptr);
  p.SetKind(ckDateTime);
  ASSERT_TRUE(p.UsesMaskedTimeEntry());
  EXPECT_EQ(p.BlankCharAt(0), u' ');
  EXPECT_EQ(p.BlankCharAt(20), Char(0));
  TcxDateEditModel model(&p);
  model.SetText(u"2005-03-01 09:00:00 PM");
  model.SelectionMovedByUser(20, 0);
  RunKeyScript(model, String(1, kDel));
  EXPECT_EQ(Utf8(model.Text()), "2005-03-01 09:00:00 PM");
  model.SetSelection(8, model.Length() - 8);
  RunKeyScript(model, String(1, kDel));
  EXPECT_EQ(Utf8(model.Text()), "2005-03-   00:00:00 PM");
}

// A shown, focused date editor whose text is set as if typed, then
// validated as on leaving it. The editor is made under the test locale and
// freed before that ends.
struct TDateEditFixture : ::testing::Test, TTestForm {
  TDateEditFixture() : TTestForm(260, 80) {
    Edit = Place<TcxDateEdit>(10, 10, 200, 24);
    ShowForm(Edit);
  }
  ~TDateEditFixture() override { FreeForm(); }
  TcxDateEditProperties* Props() { return static_cast<TcxDateEditProperties*>(Edit->Properties()); }
  // Types ATypedText over the value (bypassing the mask, as a paste of a
  // whole text would) and validates. False on a validation error.
  bool TypeAndLeave(const String& ATypedText) {
    Edit->SetFocus();
    Edit->MaskModel()->ShowUnformatted(ATypedText);
    Edit->SetModified(true);
    return Edit->ValidateEdit(false);
  }
  TDateLocaleScope Locale;
  TcxDateEdit* Edit = nullptr;
};

// kind x input kind x DateOnError x SaveTime, from a value (or null) and a
// typed text.
TEST_F(TDateEditFixture, ValidationMatrix) {
  constexpr const char* kError = "error";
  const std::optional<TDateTime> none;
  struct TCase {
    const char* Name;
    TcxCalendarKind Kind;
    TcxInputKind Input;
    TDateOnError OnError;
    bool SaveTime;
    std::optional<TDateTime> Start;  // none: null
    const char16_t* Typed;           // nullptr: the empty text of the mask
    const char* Stored;              // "null", "error" (the value is kept) or the date
  };
  const TDateTime start = At(2005, 3, 1, 14, 30);
  const TCase cases[] = {
      // A date-only editor keeps the time of day of its value.
      {"typed date gets the kept time", ckDate, ikRegExpr, deNoChange, true, start, u"2005-03-02", "2005-03-02 14:30"},
      {"without SaveTime the day alone", ckDate, ikRegExpr, deNoChange, false, start, u"2005-03-02",
       "2005-03-02 00:00"},
      {"free text with a time keeps that", ckDate, ikStandard, deNoChange, true, start, u"2005-03-02 09:15:00",
       "2005-03-02 09:15"},
      // Clearing stores null, never the kept time on day 0.
      {"cleared, SaveTime", ckDate, ikRegExpr, deNoChange, true, start, nullptr, "null"},
      {"cleared free text, SaveTime", ckDate, ikStandard, deNoChange, true, start, u"", "null"},
      {"cleared, no SaveTime", ckDate, ikRegExpr, deNoChange, false, start, nullptr, "null"},
      {"cleared date-time", ckDateTime, ikMask, deNoChange, true, start, nullptr, "null"},
      // Unreadable text, by DateOnError.
      {"garbage, no change", ckDate, ikStandard, deNoChange, true, start, u"garbage", kError},
      {"garbage, today", ckDate, ikStandard, deToday, true, none, u"garbage", "2026-03-17 00:00"},
      {"garbage, today keeps the time", ckDate, ikStandard, deToday, true, start, u"garbage", "2026-03-17 14:30"},
      {"garbage, now", ckDateTime, ikStandard, deToday, true, none, u"garbage", "2026-03-17 14:30"},
      {"garbage, null", ckDate, ikStandard, deNull, true, start, u"garbage", "null"},
      {"garbage, null (date-time)", ckDateTime, ikMask, deNull, true, start, u"garbage", "null"},
      {"half a masked date, no change", ckDate, ikMask, deNoChange, false, none, u"2005-0 -  ", kError},
      // Smart words at the fixed "now".
      {"today", ckDate, ikStandard, deNoChange, false, none, u"today", "2026-03-17 00:00"},
      {"TODAY+3", ckDate, ikRegExpr, deNoChange, false, none, u"TODAY+3", "2026-03-20 00:00"},
      {"yesterday keeps the time", ckDate, ikStandard, deNoChange, true, start, u"yesterday", "2026-03-16 14:30"},
      {"now in a date-time editor", ckDateTime, ikStandard, deNoChange, true, none, u"now", "2026-03-17 14:30"},
      {"now in a free-text date editor", ckDate, ikStandard, deNoChange, false, none, u"now", "2026-03-17 14:30"},
      {"now in a masked date editor", ckDate, ikRegExpr, deNoChange, false, none, u"now", "2026-03-17 00:00"},
      // Date-time editors take the typed time.
      {"date-time masked", ckDateTime, ikMask, deNoChange, true, start, u"2005-03-02 08:15:00", "2005-03-02 08:15"},
      {"date-time free text", ckDateTime, ikStandard, deNoChange, false, none, u"2005-03-02 08:15",
       "2005-03-02 08:15"},
      {"date-time without a time", ckDateTime, ikRegExpr, deNoChange, true, start, u"2005-03-02", "2005-03-02 00:00"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Props()->SetKind(c.Kind);
    Props()->SetInputKind(c.Input);
    Props()->SetDateOnError(c.OnError);
    Props()->SetSaveTime(c.SaveTime);
    Edit->SetEditValue(c.Start ? VarFromDateTime(*c.Start) : Null());
    const Variant before = Edit->EditValue();
    const String typed = c.Typed ? String(c.Typed) : Props()->EmptyText();
    const bool valid = TypeAndLeave(typed);
    if (std::string(c.Stored) == kError) {
      EXPECT_FALSE(valid);
      EXPECT_EQ(Shown(Edit->EditValue()), Shown(before));
      EXPECT_EQ(Utf8(Edit->Text()), Utf8(typed)) << "the user's text stays";
      continue;
    }
    ASSERT_TRUE(valid);
    EXPECT_EQ(Shown(Edit->EditValue()), c.Stored);
    if (!VarIsNull(Edit->EditValue())) {
      EXPECT_EQ(Edit->EditValue().Type(), varDate);
    }
  }
}

// Bounds apply only when MaxDate > MinDate; an OnValidate handler sees the
// re-formatted text and may settle an error.
TEST_F(TDateEditFixture, BoundsAndTheValidateHandler) {
  Props()->SetInputKind(ikStandard);
  Props()->SetSaveTime(false);
  Props()->SetMinDate(At(2005, 1, 1));
  Props()->SetMaxDate(At(2005, 12, 31));
  EXPECT_FALSE(TypeAndLeave(u"2006-01-01"));
  EXPECT_TRUE(VarIsNull(Edit->EditValue()));
  EXPECT_TRUE(TypeAndLeave(u"2005-06-01"));
  EXPECT_EQ(Shown(Edit->EditValue()), "2005-06-01 00:00");
  Props()->SetMinDate(0);
  Props()->SetMaxDate(0);  // equal: no bounds
  EXPECT_TRUE(TypeAndLeave(u"1800-06-01"));

  std::vector<std::string> seen;
  Props()->OnValidate = TcxEditValidateEvent(Edit, [&](TObject*, Variant& ADisplayValue, TCaption& AErrorText,
                                                       bool& AError) {
    seen.push_back(Utf8(VarToStr(ADisplayValue)));
    if (AError) {
      EXPECT_EQ(Utf8(AErrorText), "Invalid Date");
      ADisplayValue = Variant(String(u"2001-02-03"));
      AError = false;
    }
  });
  EXPECT_TRUE(TypeAndLeave(u"today"));
  EXPECT_TRUE(TypeAndLeave(u"garbage"));
  EXPECT_EQ(Shown(Edit->EditValue()), "2001-02-03 00:00");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "2026-03-17") << "the handler sees the text re-formatted";
  EXPECT_EQ(seen[1], "garbage");
}

// Free text is typed key by key through the editor (no key is refused for
// not reading as a date yet) and read on leaving.
TEST_F(TDateEditFixture, FreeTextIsTypedKeyByKey) {
  Props()->SetInputKind(ikStandard);
  Props()->SetSaveTime(false);
  Edit->SetFocus();
  Application->ProcessMessages();
  TestTypeText(u"tod");
  Application->ProcessMessages();
  EXPECT_EQ(Utf8(Edit->Text()), "tod");
  TestTypeText(u"ay+1");
  Application->ProcessMessages();
  ASSERT_TRUE(Edit->ValidateEdit(false));
  EXPECT_EQ(Shown(Edit->EditValue()), "2026-03-18 00:00");
}

// Date and SetDate: the kept time, NullDate, the typed text of a focused
// editor.
TEST_F(TDateEditFixture, DateAndSetDate) {
  Props()->SetInputKind(ikStandard);
  Edit->SetEditValue(VarFromDateTime(At(2005, 3, 1, 14, 30)));
  EXPECT_NEAR(Edit->SavedTime(), 14.5 / 24, 1e-9);
  Edit->SetDate(At(2006, 7, 8));
  EXPECT_EQ(Shown(Edit->EditValue()), "2006-07-08 14:30");
  Edit->SetDate(NullDate);
  EXPECT_TRUE(VarIsNull(Edit->EditValue()));
  EXPECT_EQ(Edit->Date(), NullDate);
  Edit->ClearEditValue();
  EXPECT_TRUE(VarIsNull(Edit->EditValue()));
  Edit->SetEditValue(Variant(String(u"2004-02-29")));
  EXPECT_EQ(Shown(VarFromDateTime(Edit->Date())), "2004-02-29 00:00");
}

// ---- The popup ---------------------------------------------------------------------------

TPoint CentreOf(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

// A shown, focused date editor for the calendar popup, made under the test
// locale and freed before that ends.
struct TDatePopupFixture
 : ::testing::Test, TTestForm {
  TDatePopupFixture() : TTestForm(420, 360) {
    Edit = Place<TcxDateEdit>(20, 20, 180, 24);
    ShowForm(Edit);
  }
  ~TDatePopupFixture() override { FreeForm(); }
  TcxDateEditProperties* Props() { return static_cast<TcxDateEditProperties*>(Edit->Properties()); }
  void Open() {
    Key(VK_F4);
    ASSERT_TRUE(Edit->HasOpenPopup());
  }
  TDateLocaleScope Locale;
  TcxDateEdit* Edit = nullptr;

};

// The calendar drops down on the editor's day; a click on a day takes it
// (with the kept time), closes the popup and marks the editor modified; Esc
// in the editor goes back to the value it had.
TEST_F(TDatePopupFixture, AClickOnADayTakesItAndEscRevertsIt) {
  const TDateTime start = At(2005, 3, 1, 14, 30);
  Edit->SetEditValue(VarFromDateTime(start));
  Open();
  TcxPopupCalendar* cal = Edit->Calendar();
  EXPECT_EQ(cal->Parent(), Edit->PopupWindow());
  EXPECT_TRUE(cal->Visible());
  EXPECT_EQ(cal->Kind(), ckDate);
  EXPECT_EQ(cal->SelectDate(), At(2005, 3, 1));
  EXPECT_EQ(cal->FirstDate(), At(2005, 3, 1));
  EXPECT_EQ(cal->Buttons(), DateButtonBit(btnClear) | DateButtonBit(btnToday));
  EXPECT_GE(Edit->PopupWindow()->Width(), cal->Width());
  EXPECT_TRUE(cal->EditorPopupOpen());

  ClickOn(cal, CentreOf(cal->DayCellRect(At(2005, 3, 10))));
  EXPECT_FALSE(Edit->HasOpenPopup());
  EXPECT_FALSE(cal->EditorPopupOpen());
  EXPECT_EQ(Shown(Edit->EditValue()), "2005-03-10 14:30");
  EXPECT_EQ(Utf8(Edit->Text()), "2005-03-10");
  EXPECT_TRUE(Edit->ModifiedAfterEnter());
  Edit->SetFocus();
  Application->ProcessMessages();
  Key(VK_ESCAPE);
  EXPECT_EQ(Shown(Edit->EditValue()), "2005-03-01 14:30");
}

// Esc in the time editor with changes of its own is the time editor's key:
// the popup stays open and the value is left alone.
TEST_F(TDatePopupFixture, EscInATimeEditorWithChangesStaysInThePopup) {
  Props()->SetKind(ckDateTime);
  Edit->SetEditValue(VarFromDateTime(At(2005, 3, 1, 8, 15)));
  Open();
  TcxTimeEdit* te = Edit->Calendar()->TimeEdit();
  Focus(te);
  ASSERT_FALSE(te->ModifiedAfterEnter());
  Type(u"1");
  ASSERT_TRUE(te->ModifiedAfterEnter());
  Key(VK_ESCAPE);
  EXPECT_TRUE(Edit->HasOpenPopup());
  Edit->ClosePopup(false);
  EXPECT_EQ(Shown(Edit->EditValue()), "2005-03-01 08:15");
}

// The calendar dropped down under a resting cursor makes the header text
// there hot at once, without a mouse move, and it stays hot while the cursor
// rests and the mouse watching runs (the hidden time editor lies under the
// header: its state worked out with the cursor over the month text must not
// cool the year text later). Closed, nothing is hot.
TEST_F(TDatePopupFixture, OpeningMakesTheHeaderTextUnderTheCursorHot) {
  // Long enough for every mouse watching to look at the cursor again.
  constexpr DWORD kRestMs = 100;
  TTestClock clock;
  TPoint saved;
  GetCursorPos(saved);
  Edit->SetEditValue(VarFromDateTime(At(2005, 3, 1)));
  Open();
  TcxPopupCalendar* cal = Edit->Calendar();
  struct {
    const char* Name;
    TPoint At;
    TcxCalendarHotRegion Region;
  } const cases[] = {
      {"month", cal->ClientToScreen(CentreOf(cal->MonthTextRect())), chrMonth},
      {"year", cal->ClientToScreen(CentreOf(cal->YearTextRect())), chrYear},
      {"a day", cal->ClientToScreen(CentreOf(cal->DayCellRect(At(2005, 3, 10)))), chrNone},
  };
  Edit->ClosePopup(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SetCursorPos(c.At.X, c.At.Y);
    Open();
    ASSERT_EQ(Edit->Calendar(), cal);
    EXPECT_EQ(cal->HotRegion(), c.Region);
    clock.Advance(kRestMs);
    EXPECT_EQ(cal->HotRegion(), c.Region);
    Edit->ClosePopup(false);
    Application->ProcessMessages();
    EXPECT_EQ(cal->HotRegion(), chrNone);
  }
  SetCursorPos(saved.X, saved.Y);
}

// Esc in the time editor without changes of its own goes on to the
// calendar, which closes the popup without taking a value.
TEST_F(TDatePopupFixture, EscInAnUnchangedTimeEditorClosesThePopup) {
  Props()->SetKind(ckDateTime);
  Edit->SetEditValue(VarFromDateTime(At(2005, 3, 1, 8, 15)));
  Open();
  TcxTimeEdit* te = Edit->Calendar()->TimeEdit();
  Focus(te);
  ASSERT_FALSE(te->ModifiedAfterEnter());
  Key(VK_ESCAPE);
  EXPECT_FALSE(Edit->HasOpenPopup());
  EXPECT_EQ(Shown(Edit->EditValue()), "2005-03-01 08:15");
}

// The calendar's popup is never cut to the work area: near the screen's
// bottom right corner it keeps the calendar's whole size.
TEST_F(TDatePopupFixture, TheCalendarPopupIsNotShrunkToTheWorkArea) {
  const TRect work = MonitorWorkAreaAt(Form->ClientToScreen(TPoint{0, 0}));
  Form->SetBounds(work.Right - 210, work.Bottom - 70, 420, 360);
  Application->ProcessMessages();
  Open();
  TcxCustomEditPopupWindow* popup = Edit->PopupWindow();
  EXPECT_FALSE(popup->LimitToWorkArea());
  TcxPopupCalendar* cal = Edit->Calendar();
  EXPECT_GE(popup->Width(), cal->Width());
  EXPECT_GE(popup->Height(), cal->Height());
  Key(VK_ESCAPE);
}

namespace {

// Records every store and whether the popup was open then.
class TDateStoreBinding : public TcxEditDataBinding {
  KORVANE_CLASS(TDateStoreBinding, TcxEditDataBinding)
  using TcxEditDataBinding::TcxEditDataBinding;
  void StoreValue() override;
  std::vector<bool> PopupOpenAtStore;
};

class TStoringDateEdit : public TcxDateEdit {
  KORVANE_CLASS(TStoringDateEdit, TcxDateEdit)
  using TcxDateEdit::TcxDateEdit;
  TcxEditDataBindingClass GetDataBindingClass() const override { return TDateStoreBinding::StaticClass(); }
  TDateStoreBinding* Binding() { return static_cast<TDateStoreBinding*>(DataBinding()); }
};

void TDateStoreBinding::StoreValue() {
  PopupOpenAtStore.push_back(static_cast<TStoringDateEdit*>(Edit())->HasOpenPopup());
}

}  // namespace

// With ImmediatePost a day chosen in the calendar is posted once, after the
// popup has closed; without it nothing is posted until the editor is left.
TEST(DateEditPopup, ImmediatePostPostsTheChosenDayWhenThePopupHasClosed) {
  for (const bool immediate : {true, false}) {
    SCOPED_TRACE(immediate ? "ImmediatePost" : "no ImmediatePost");
    TDateLocaleScope locale;
    TTestForm form(420, 360);
    auto* edit = form.Place<TStoringDateEdit>(20, 20, 180, 24);
    auto* p = static_cast<TcxDateEditProperties*>(edit->Properties());
    p->SetImmediatePost(immediate);
    p->SetSaveTime(false);
    edit->SetEditValue(VarFromDateTime(At(2005, 3, 1)));
    form.ShowForm(edit);
    form.Key(VK_F4);
    ASSERT_TRUE(edit->HasOpenPopup());
    TcxPopupCalendar* cal = edit->Calendar();
    form.ClickOn(cal, CentreOf(cal->DayCellRect(At(2005, 3, 10))));
    Application->ProcessMessages();
    EXPECT_FALSE(edit->HasOpenPopup());
    EXPECT_EQ(Shown(edit->EditValue()), "2005-03-10 00:00");
    EXPECT_EQ(edit->Binding()->PopupOpenAtStore, immediate ? std::vector<bool>{false} : std::vector<bool>{});
  }
}

// Keys of the dropped-down calendar: arrows move the selection, Enter takes
// it, Esc and Alt+Up close without taking it.
TEST_F(TDatePopupFixture, KeysMoveTakeAndClose) {
  Props()->SetSaveTime(false);
  Edit->SetEditValue(VarFromDateTime(At(2005, 3, 1)));
  struct {
    const char* Name;
    Word Key;
    Cardinal Modifiers;
    const char* Stored;
  } const closers[] = {
      {"Enter takes the day", VK_RETURN, 0, "2005-03-09 00:00"},
      {"Esc leaves the value", VK_ESCAPE, 0, "2005-03-01 00:00"},
      {"Alt+Up leaves the value", VK_UP, tkAlt, "2005-03-01 00:00"},
      {"F4 leaves the value", VK_F4, 0, "2005-03-01 00:00"},
  };
  for (const auto& c : closers) {
    SCOPED_TRACE(c.Name);
    Edit->SetEditValue(VarFromDateTime(At(2005, 3, 1)));
    Edit->SetFocus();
    Application->ProcessMessages();
    Open();
    Key(VK_DOWN);   // a week on
    Key(VK_RIGHT);  // and a day
    EXPECT_EQ(Edit->Calendar()->SelectDate(), At(2005, 3, 9));
    Key(c.Key, c.Modifiers);
    EXPECT_FALSE(Edit->HasOpenPopup());
    EXPECT_EQ(Shown(Edit->EditValue()), c.Stored);
  }
}

// Tab in a date popup moves the focus on from the editor and closes the
// popup; with PostPopupValueOnTab it takes the selected day first. (Without
// it, Tab did nothing and the popup stayed open.)
TEST_F(TDatePopupFixture, TabTakesTheDayAndMovesOn) {
  auto* next = new TcxDateEdit(Form);
  next->SetBounds(20, 200, 180, 24);
  next->SetParent(Form);
  Props()->SetSaveTime(false);
  struct {
    bool Post;
    const char* Stored;
  } const cases[] = {{true, "2005-03-02 00:00"}, {false, "2005-03-01 00:00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Post);
    Props()->SetPostPopupValueOnTab(c.Post);
    Edit->SetEditValue(VarFromDateTime(At(2005, 3, 1)));
    Edit->SetFocus();
    Application->ProcessMessages();
    Open();
    Key(VK_RIGHT);
    Key(VK_TAB);
    EXPECT_FALSE(Edit->HasOpenPopup());
    EXPECT_EQ(Shown(Edit->EditValue()), c.Stored);
    EXPECT_TRUE(next->Focused());
  }
}

// A date-time popup: the time editor shows the value's time; OK takes the
// selected day with that time; Clear stores null; Esc on a button closes.
TEST_F(TDatePopupFixture, DateTimePopupTakesTheTimeEditorsTime) {
  Props()->SetKind(ckDateTime);
  Edit->Style()->LookAndFeel()->SetKind(lfStandard);
  Edit->SetEditValue(VarFromDateTime(At(2005, 3, 1, 8, 15)));
  Open();
  TcxPopupCalendar* cal = Edit->Calendar();
  EXPECT_EQ(cal->Kind(), ckDateTime);
  // The editor's look reaches the calendar, its buttons and time editor.
  EXPECT_FALSE(cal->Flat());
  EXPECT_EQ(cal->OKButton()->LookAndFeel()->Kind(), lfStandard);
  EXPECT_EQ(cal->TimeEdit()->Style()->LookAndFeel()->Kind(), lfStandard);
  EXPECT_EQ(Utf8(cal->TimeEdit()->GetCurrentDisplayText()), "08:15:00");
  EXPECT_NEAR(cal->Clock()->Time(), EncodeTime(8, 15, 0, 0), 1e-9);
  EXPECT_TRUE(cal->NowButton()->Visible());
  // A single click only selects in a date-time popup.
  ClickOn(cal, CentreOf(cal->DayCellRect(At(2005, 3, 4))));
  EXPECT_TRUE(Edit->HasOpenPopup());
  EXPECT_EQ(cal->SelectDate(), At(2005, 3, 4));
  cal->TimeEdit()->SetTime(EncodeTime(9, 45, 0, 0));
  cal->OKButton()->Click();
  Application->ProcessMessages();
  EXPECT_FALSE(Edit->HasOpenPopup());
  EXPECT_EQ(Shown(Edit->EditValue()), "2005-03-04 09:45");

  Open();
  cal->ClearButton()->Click();
  Application->ProcessMessages();
  EXPECT_FALSE(Edit->HasOpenPopup());
  EXPECT_TRUE(VarIsNull(Edit->EditValue()));

  Open();
  cal->OKButton()->SetFocus();
  Application->ProcessMessages();
  Key(VK_ESCAPE);
  EXPECT_FALSE(Edit->HasOpenPopup());
  EXPECT_TRUE(VarIsNull(Edit->EditValue()));
}

// The system's regional settings change while the program runs: the window
// system's news reaches the format controller, which re-reads the system's
// formats, and a date editor's mask is rebuilt from them.
TEST(DateEditKind, ASystemSettingsChangeRebuildsTheMask) {
  Application->Initialize();
  const TFormatSettings Saved = FormatSettings();
  TFormatSettings Odd = TFormatSettings::Invariant();  // no system's: day first, dots
  Odd.ShortDateFormat = u"dd.mm.yyyy";
  Odd.DateSeparator = u'.';
  Odd.LongTimeFormat = u"hh:nn:ss";
  FormatSettings() = Odd;
  GetFormatController()->UpdateFormats();
  {
    TcxDateEditProperties p(nullptr);
    p.SetKind(ckDateTime);
    const String before = p.EditMask();
    ASSERT_FALSE(before.empty());
    TestSystemSettingsChange();
    const TFormatSettings System = GetLocaleFormatSettings();
    EXPECT_EQ(FormatSettings().ShortDateFormat, System.ShortDateFormat);
    EXPECT_NE(Utf8(p.EditMask()), Utf8(before));
    TcxDateEditProperties fresh(nullptr);  // built from the system's formats from the start
    fresh.SetKind(ckDateTime);
    EXPECT_EQ(Utf8(p.EditMask()), Utf8(fresh.EditMask()));
  }
  FormatSettings() = Saved;
  GetFormatController()->UpdateFormats();
}

TEST(DateEditKind, RegistersWithItsEditor) {
  cxDateEditInitialize();
  TcxRegisteredClasses* registry = GetEditPropertiesRegistry();
  auto cls = static_cast<TcxCustomEditPropertiesClass>(registry->FindByClassName(u"TcxDateEditProperties"));
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(Utf8(registry->Descriptions(registry->IndexOfClass(cls))),
            "DateEdit|Represents an edit control with a dropdown calendar");
  EXPECT_EQ(cls->GetEditorClass(), TcxCustomDateEdit::StaticClass());
  // The class named can make an in-place editor of the kind.
  TcxCustomEdit* inplace = CreateInplaceEditor(cls->GetEditorClass(), nullptr);
  EXPECT_TRUE(inplace->InheritsFrom(TcxCustomDateEdit::StaticClass()));
  inplace->Free();
  cxDateEditFinalize();
  EXPECT_EQ(registry->FindByClassName(u"TcxDateEditProperties"), nullptr);
}

// The editing window's date-time item: an in-place editor of the item takes
// its kind.
TEST_F(TDateEditFixture, RepositoryItemSettingsReachTheEditor) {
  TcxEditRepository repository(nullptr);
  auto* item = static_cast<TcxEditRepositoryDateItem*>(repository.CreateItem(TcxEditRepositoryDateItem::StaticClass()));
  ASSERT_NE(item->DateProperties(), nullptr);
  item->DateProperties()->SetKind(ckDateTime);
  Edit->SetRepositoryItem(item);
  EXPECT_EQ(Edit->ActiveDateProperties()->Kind(), ckDateTime);
  EXPECT_EQ(Edit->ActiveDateProperties()->InputKind(), ikMask);
  Edit->SetEditValue(VarFromDateTime(At(2005, 3, 1, 8, 15)));
  EXPECT_TRUE(TypeAndLeave(u"2005-03-02 09:30:00"));
  EXPECT_EQ(Shown(Edit->EditValue()), "2005-03-02 09:30");
  Edit->SetRepositoryItem(nullptr);
}

// Pictures of a date editor with its calendar dropped down, date and
// date-time kinds: the editor's day is highlighted in the grid, the
// date-time kind shows its time editor.
TEST_F(TDatePopupFixture, PictureOfBothKindsDroppedDown) {
  for (const TcxCalendarKind kind : {ckDate, ckDateTime}) {
    SCOPED_TRACE(kind == ckDate ? "date" : "date-time");
    Props()->SetKind(kind);
    Edit->SetEditValue(VarFromDateTime(At(2026, 3, 5, 10, 10)));
    Edit->SetFocus();
    Application->ProcessMessages();
    Open();
    Application->ProcessMessages();
    TcxCustomEditPopupWindow* popup = Edit->PopupWindow();
    TcxPopupCalendar* cal = Edit->Calendar();
    const TPoint formOrigin = Form->ClientToScreen(TPoint{0, 0});
    const TRect pr = popup->BoundsRect();
    TBitmap picture(Form->ClientWidth(), Form->ClientHeight(), pf24bit);
    Form->PaintTo(picture.Canvas()->Handle(), 0, 0);
    const TPoint at{pr.Left - formOrigin.X, pr.Top - formOrigin.Y};
    popup->PaintTo(picture.Canvas()->Handle(), at.X, at.Y);
    SavePicture(&picture, kind == ckDate ? "dateedit_date_open.png" : "dateedit_datetime_open.png");
    const TPoint calAt{at.X + cal->Left(), at.Y + cal->Top()};
    const TRect day = cal->DayCellRect(At(2026, 3, 5));
    EXPECT_EQ(picture.PixelColor(calAt.X + day.Left + 1, calAt.Y + day.Top + 1), ColorToRGB(clHighlight) & 0xFFFFFF);
    EXPECT_GE(at.Y, Edit->Top() + Edit->Height() - 1) << "the popup opens below the editor";
    if (kind == ckDateTime) {
      // The time editor's text fits its inner edit.
      TcxTimeEdit* te = cal->TimeEdit();
      TcxScreenCanvas* sc = SharedScreenCanvas();
      sc->GetFont()->Assign(te->InnerEdit()->Font());
      EXPECT_GT(te->InnerEdit()->Width(), sc->GetTextWidth(te->Text()));
      const TRect r = cal->TimeEditRect();
      bool ink = false;
      for (Integer x = r.Left + 2; x < r.Right - 2 && !ink; ++x)
        ink = picture.PixelColor(calAt.X + x, calAt.Y + (r.Top + r.Bottom) / 2) != (ColorToRGB(clWindow) & 0xFFFFFF);
      EXPECT_TRUE(ink) << "the time editor's text";
    }
    Key(VK_ESCAPE);
    ASSERT_FALSE(Edit->HasOpenPopup());
  }
}

}  // namespace

// A text given from outside a free-typing (ikStandard) editor is taken only
// when it reads as a date (or is no text at all); the masked kinds leave
// the check to their masks.
TEST_F(TDateEditFixture, OutsideTextOfAFreeTypingEditorMustReadAsADate) {
  struct {
    TcxInputKind Input;
    const char16_t* Text;
    bool Acceptable;
  } const cases[] = {
      {ikStandard, u"2005-03-02", true}, {ikStandard, u"", true},       {ikStandard, u"  ", true},
      {ikStandard, u"today", true},      {ikStandard, u"2005-13-45", false}, {ikStandard, u"abc", false},
      {ikRegExpr, u"abc", true},
  };
  for (const auto& c : cases) {
    Props()->SetInputKind(c.Input);
    EXPECT_EQ(Props()->IsDateTextAcceptable(c.Text), c.Acceptable) << Utf8(c.Text);
  }
  // Through the editor: an unreadable outside text leaves the value alone.
  Props()->SetInputKind(ikStandard);
  Edit->SetEditValue(VarFromDateTime(At(2005, 3, 1)));
  Edit->DataBinding()->SetDisplayValue(Variant(String(u"abc")));
  EXPECT_EQ(Shown(Edit->EditValue()), "2005-03-01 00:00");
  // WM_SETTEXT to the focused editor's inner edit: refused, text and value
  // stay; a date is taken.
  Edit->SetFocus();
  Application->ProcessMessages();
  const String shown = Edit->Text();
  const HWND inner = Edit->InnerEdit()->Handle();
  const String letters = u"abc", date = u"2005-03-02";
  EXPECT_EQ(SendMessage(inner, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(letters.c_str())), 0);
  EXPECT_EQ(Utf8(Edit->Text()), Utf8(shown));
  EXPECT_EQ(Shown(Edit->EditValue()), "2005-03-01 00:00");
  EXPECT_EQ(SendMessage(inner, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(date.c_str())), 1);
  EXPECT_EQ(Shown(Edit->EditValue()), "2005-03-02 00:00");
}

// A whole text from outside of a masked editor must be a date too: the
// mask alone took letters (a blank picture: the date lost) or part of a
// date (the regular expression kept "2005-1" and stored another day).
TEST_F(TDateEditFixture, OutsideTextOfAMaskedEditorMustBeADate) {
  struct {
    TcxInputKind Input;
    const char16_t* Text;
    LRESULT Taken;
    const char* Stored;
  } const cases[] = {
      {ikMask, u"abc", 0, "2005-03-01 00:00"},        {ikMask, u"2005-13-45", 0, "2005-03-01 00:00"},
      {ikMask, u"2005-03-02", 1, "2005-03-02 00:00"}, {ikMask, u"", 1, "null"},
      {ikRegExpr, u"abc", 0, "2005-03-01 00:00"},     {ikRegExpr, u"2005-13-45", 0, "2005-03-01 00:00"},
      {ikRegExpr, u"2005-03-02", 1, "2005-03-02 00:00"},
  };
  Props()->SetSaveTime(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.Text));
    Props()->SetInputKind(c.Input);
    Edit->SetEditValue(VarFromDateTime(At(2005, 3, 1)));
    Edit->SetFocus();
    Application->ProcessMessages();
    const String shown = Edit->Text();
    const String text = c.Text;
    EXPECT_EQ(SendMessage(Edit->InnerEdit()->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())),
              c.Taken);
    EXPECT_EQ(Shown(Edit->EditValue()), c.Stored);
    if (!c.Taken) {
      EXPECT_EQ(Utf8(Edit->Text()), Utf8(shown));
    }
  }
}

// A text from outside is taken only when it is a date in every input kind,
// stand-alone and in place (where it is an edit of the cell); a refused one
// leaves the text and the value. No text at all is a date only where a
// mask decides (its blank picture); free typing reads it as no date.
TEST_F(TDateEditFixture, OutsideTextIsTakenOnlyWhenItIsADate) {
  auto* inplace = Place<TcxDateEdit>(10, 40, 200, 24, true);
  struct {
    TcxInputKind Input;
    const char16_t* Text;
    LRESULT Taken;
  } const cases[] = {
      {ikStandard, u"abc", 0},        {ikStandard, u"2005-03-02", 1}, {ikStandard, u"", 0},
      {ikStandard, u"  ", 0},         {ikMask, u"abc", 0},            {ikMask, u"2005-13-45", 0},
      {ikMask, u"2005-03-02", 1},     {ikMask, u"", 1},               {ikRegExpr, u"abc", 0},
      {ikRegExpr, u"2005-03-02", 1},
  };
  for (TcxDateEdit* edit : {Edit, inplace}) {
    auto* props = static_cast<TcxDateEditProperties*>(edit->Properties());
    props->SetSaveTime(false);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << (edit == inplace ? "in place " : "") << c.Input << " " << Utf8(c.Text));
      props->SetInputKind(c.Input);
      edit->SetEditValue(VarFromDateTime(At(2005, 3, 1)));
      edit->SetFocus();
      Application->ProcessMessages();
      edit->UpdateDisplayValue();
      const String shown = edit->Text();
      const String text = c.Text;
      EXPECT_EQ(SendMessage(edit->InnerEdit()->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())),
                c.Taken);
      if (!c.Taken) {
        EXPECT_EQ(Utf8(edit->Text()), Utf8(shown));
        EXPECT_EQ(Shown(edit->EditValue()), "2005-03-01 00:00");
      }
    }
  }
}

// New bounds bring a modified editor's date within them at once; no bounds
// (MinDate = MaxDate) leave it.
TEST_F(TDateEditFixture, ModifiedDateIsKeptWithinNewBounds) {
  struct {
    const char16_t* Typed;
    TDateTime Min, Max;
    const char* Expected;
  } const cases[] = {
      {u"2010-01-01", At(2000, 1, 1), At(2005, 12, 31), "2005-12-31 00:00"},
      {u"1990-06-01", At(2000, 1, 1), At(2005, 12, 31), "2000-01-01 00:00"},
      {u"2003-06-01", At(2000, 1, 1), At(2005, 12, 31), "2003-06-01 00:00"},  // within: as typed
      {u"2010-01-01", 0, 0, "2010-01-01 00:00"},
  };
  Props()->SetInputKind(ikStandard);
  for (const auto& c : cases) {
    Props()->SetMinDate(0);
    Props()->SetMaxDate(0);
    Edit->SetEditValue(Null());
    Edit->SetFocus();
    Edit->MaskModel()->ShowUnformatted(c.Typed);
    Edit->SetModified(true);
    Props()->BeginUpdate();
    Props()->SetMaxDate(c.Max);  // (a minimum above the maximum is not taken)
    Props()->SetMinDate(c.Min);
    Props()->EndUpdate();
    EXPECT_EQ(Shown(Edit->Date() == NullDate ? Null() : VarFromDateTime(Edit->Date())), c.Expected);
    EXPECT_TRUE(Edit->IsModified());
  }
}

namespace {

// The standard mode of the date editors blanks a time part with 0 and any
// other place with the mask's blank; a blank value shows the mask's empty
// text.
TEST(DateEditMaskedTime, TheDateStandardModeBlanksTimePartsWithZero) {
  TDateLocaleScope locale;
  TcxDateEditProperties p(nullptr);
  p.SetKind(ckDateTime);
  TcxDateEditModel model(&p);
  auto* mode = dynamic_cast<TcxDateEditMaskStandardMode*>(model.Mode());
  ASSERT_NE(mode, nullptr);
  const Char blank = mode->StandardMask().Blank();
  model.SetText(u"2005-03-01 12:34:56");
  const String text = model.Text();
  for (Integer i = 0; i < Integer(text.size()); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p.BlankCharAt(i), p.TimePartAt(i).IsNumeric() ? u'0' : blank);
    EXPECT_EQ(mode->BlankCharAt(i), p.BlankCharAt(i));
  }
  // The mask's empty text is its empty value; only the time of a masked
  // date-time editor being edited shows as zero.
  EXPECT_EQ(p.EmptyText(), p.GetModeText());
  EXPECT_EQ(p.DateEditValueToText(Null(), false), p.EmptyText());
  const String editing = p.DateEditValueToText(Null(), true);
  EXPECT_EQ(editing.substr(0, 10), p.EmptyText().substr(0, 10));
  // Other kinds keep the mask editor's modes.
  TcxDateEditProperties r(nullptr);
  r.SetInputKind(ikRegExpr);
  TcxDateEditModel regExpr(&r);
  EXPECT_EQ(dynamic_cast<TcxDateEditMaskStandardMode*>(regExpr.Mode()), nullptr);
}

}  // namespace

// The calendar's buttons and time editor take the popup controls' look and
// feel.
TEST_F(TDatePopupFixture, TheCalendarButtonsTakeThePopupControlsLookAndFeel) {
  Props()->SetKind(ckDateTime);
  Edit->Style()->LookAndFeel()->SetKind(lfUltraFlat);
  Open();
  TcxLookAndFeel* popup = Edit->PopupControlsLookAndFeel();
  ASSERT_EQ(popup->Kind(), lfUltraFlat);
  TcxPopupCalendar* c = Edit->Calendar();
  for (TcxButton* b : {c->TodayButton(), c->NowButton(), c->ClearButton(), c->OKButton()}) {
    EXPECT_EQ(b->LookAndFeel()->Kind(), popup->Kind());
    EXPECT_EQ(b->LookAndFeel()->NativeStyle(), popup->NativeStyle());
  }
  EXPECT_EQ(c->TimeEdit()->Style()->LookAndFeel()->Kind(), popup->Kind());
  Key(VK_ESCAPE);
}
