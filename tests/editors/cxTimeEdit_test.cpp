// The time editor: reading a time text (12- and 24-hour, blank and unknown
// designators), the text of a value, the part under the caret stepped in a
// shown editor, characters typed into each part, and the date part kept
// through a step.
#include "editors/cxTimeEdit.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/gui/application.h"
#include "platform/gui/forms.h"
#include "platform/gui/messages.h"
#include "platform/gui/windowing.h"
#include "platform/gui/testinput.h"
#include "editors/cxFormats.h"
#include "platform/rtl/datetime.h"
#include "tests/editors/cxEditKeyScript.h"
#include "tests/platform/gui/guitestutil.h"

namespace {

struct TTimeLocaleScope {
  TTimeLocaleScope() {
    FormatSettings().TimeSeparator = u':';
    FormatSettings().DateSeparator = u'-';
    FormatSettings().ShortDateFormat = u"yyyy-mm-dd";
    FormatSettings().TimeAMString = u"AM";
    FormatSettings().TimePMString = u"PM";
  }
  ~TTimeLocaleScope() { FormatSettings() = Saved; }
  TFormatSettings Saved = FormatSettings();
};

void SetUpForm(TcxTimeEditProperties& P, bool AUse24, TcxTimeEditTimeFormat AFormat = tfHourMinSec) {
  P.SetTimeFormat(AFormat);
  P.SetUse24HourFormat(AUse24);
}

TEST(TimeEditText, ReadingTable) {
  TTimeLocaleScope locale;
  struct {
    bool Use24;
    TcxTimeEditTimeFormat Format;
    const char16_t* Text;
    Integer Seconds;  // -1: unreadable
  } const cases[] = {
      {true, tfHourMinSec, u"10:59:30", 39570},
      {true, tfHourMinSec, u"23:59:59", 86399},
      {true, tfHourMinSec, u"24:00:00", -1},
      {true, tfHourMinSec, u"10:60:00", -1},
      {true, tfHourMinSec, u"10:  :00", -1},  // a blank digit is not 0
      {true, tfHourMin, u"07:05", 25500},
      {true, tfHour, u"07", 25200},
      {false, tfHourMinSec, u"09:00:00 PM", 75600},
      {false, tfHourMinSec, u"09:00:00 pm", 75600},
      {false, tfHourMinSec, u"12:00:00 AM", 0},
      {false, tfHourMinSec, u"12:30:00 PM", 45000},
      {false, tfHourMinSec, u"09:00:00", -1},     // a blank designator is not PM
      {false, tfHourMinSec, u"09:00:00 00", -1},  // the mask's blanks
      {false, tfHourMinSec, u"09:00:00 XM", -1},
      {false, tfHourMinSec, u"00:00:00 AM", -1},  // no hour 0 in the 12-hour form
      {false, tfHour, u"05 PM", 61200},
  };
  for (const auto& c : cases) {
    TcxTimeEditProperties properties(nullptr);
    SetUpForm(properties, c.Use24, c.Format);
    Integer seconds = -1;
    const bool read = properties.ReadSeconds(c.Text, seconds);
    SCOPED_TRACE(Utf8(c.Text));
    EXPECT_EQ(read, c.Seconds >= 0);
    if (read) {
      EXPECT_EQ(seconds, c.Seconds);
    }
    Variant display(c.Text);
    TCaption errorText;
    bool error = false;
    properties.CheckDisplayValue(display, errorText, error, nullptr);
    EXPECT_EQ(error, !read);
    if (error) {
      EXPECT_EQ(Utf8(errorText), "Could not convert to time");
    }
  }
}

TEST(TimeEditText, ValueToTextNeverShowsTheCurrentTime) {
  TTimeLocaleScope locale;
  TcxTimeEditProperties properties(nullptr);
  const TDateTime morning = EncodeDate(2005, 3, 1) + 8 / 24.0;
  struct {
    Variant Value;
    bool Editing;
    const char* Text;
  } const cases[] = {
      {Null(), true, "00:00:00"},
      {Null(), false, ""},
      {Variant(u"not a time"), true, ""},
      {Variant(u"not a time"), false, ""},
      {VarFromDateTime(morning), true, "08:00:00"},
      {VarFromDateTime(morning), false, "08:00:00"},
      {Variant(0.75), false, "18:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8(properties.EditValueToText(c.Value, c.Editing)), c.Text) << Utf8(VarToStr(c.Value));
  }
  properties.SetUse24HourFormat(false);
  EXPECT_EQ(Utf8(properties.EditValueToText(Variant(0.75), true)), "06:00:00 PM");
  EXPECT_EQ(Utf8(properties.EditMask()), "00:00:00 cc;1;0");
}

struct TTypeCase {
  const char* Name;
  bool Use24;
  const char16_t* Start;
  Integer Caret;
  const char16_t* Script;
  const char16_t* Text;
  Integer Beeps;
};

// The 12-hour masks are shared: the unit's listener rebuilds them when the
// format controller tells of a change of the locale, and every time editor
// takes them from there.
TEST(TimeEditText, TheTwelveHourMasksFollowTheLocaleThroughTheFormatListener) {
  TTimeLocaleScope locale;
  TcxFormatController* controller = GetFormatController();
  const Integer listenersBefore = controller->ListenerCount();
  auto listener = std::make_unique<TcxTimeEditFormatListener>();
  EXPECT_EQ(controller->ListenerCount(), listenersBefore + 1);
  auto properties = std::make_unique<TcxTimeEditProperties>(nullptr);
  properties->SetUse24HourFormat(false);
  struct {
    const char16_t* PM;
    TcxTimeEditTimeFormat Format;
    const char* Mask;
  } cases[] = {
      {u"PM", tfHourMinSec, "00:00:00 cc;1;0"},
      {u"p.m.", tfHourMinSec, "00:00:00 cccc;1;0"},
      {u"p m", tfHourMin, "00:00 c c;1;0"},
      {u"下午", tfHour, "00 cc;1;0"},
      {u"", tfHourMinSec, "00:00:00;1;0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.PM));
    FormatSettings().TimePMString = c.PM;
    FormatSettings().TimeAMString = c.PM;  // noon shows the PM designator
    controller->UpdateFormats();
    properties->SetTimeFormat(c.Format);
    EXPECT_EQ(Utf8(properties->EditMask()), c.Mask);
    EXPECT_EQ(Utf8(cxTimeEditMask(c.Format, false)), c.Mask);
  }
  FormatSettings() = locale.Saved;
  controller->UpdateFormats();
  // Freed, it leaves the controller.
  properties.reset();
  listener.reset();
  EXPECT_EQ(controller->ListenerCount(), listenersBefore);
}

TEST(TimeEditTyping, PartUnderTheCaret) {
  TTimeLocaleScope locale;
  const TTypeCase cases[] = {
      {"first minute digit 6 refused", true, u"10:00:00", 3, u"6", u"10:00:00", 1},
      {"first minute digit 5", true, u"10:00:00", 3, u"5", u"10:50:00", 0},
      {"first second digit 7 refused", true, u"10:00:00", 6, u"7", u"10:00:00", 1},
      {"hour 24 refused at the 4", true, u"00:00:00", 0, u"24", u"20:00:00", 1},
      {"hour 23", true, u"00:00:00", 0, u"23", u"23:00:00", 0},
      {"letters in the hour", true, u"10:00:00", 0, u"a", u"10:00:00", 1},
      {"12-hour: hour 19 refused", false, u"09:00:00 AM", 0, u"1", u"09:00:00 AM", 1},
      {"12-hour: hour 12", false, u"01:00:00 AM", 0, u"12", u"12:00:00 AM", 0},
      {"12-hour: p switches to PM", false, u"09:00:00 AM", 9, u"p", u"09:00:00 PM", 1},
      {"12-hour: a keeps AM", false, u"09:00:00 AM", 9, u"a", u"09:00:00 AM", 0},
      {"12-hour: other letters refused", false, u"09:00:00 AM", 9, u"x", u"09:00:00 AM", 1},
      {"12-hour: a blank designator typed", false, u"09:00:00 00", 9, u"pm", u"09:00:00 PM", 0},
      {"12-hour: Backspace in the designator moves left", false, u"09:00:00 AM", 10, u"\u232B", u"09:00:00 AM", 0},
  };
  for (const TTypeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxTimeEditProperties properties(nullptr);
    properties.SetBeepOnError(true);
    SetUpForm(properties, c.Use24);
    TcxTimeEditModel model(&properties);
    model.SetText(c.Start);
    model.SelectionMovedByUser(c.Caret, 0);
    RunKeyScript(model, c.Script);
    EXPECT_EQ(Utf8(model.Text()), Utf8(c.Text));
    EXPECT_EQ(model.BeepCount(), c.Beeps);
  }
}

struct TStepCase {
  const char* Name;
  bool Use24;
  TcxTimeEditTimeFormat Format;
  bool Circular;
  double Time;  // fraction of a day
  Integer Caret;
  Integer Kind;
  const char16_t* Text;
  Integer SelStart;
};

// A shown, focused time editor, made under the test locale and freed before
// that ends.
struct TTimeEditFixture
 : ::testing::Test, TTestForm {
  TTimeEditFixture() : TTestForm(220, 80) {
    Edit = Place<TcxTimeEdit>(10, 10, 150, 24);
    ShowForm(Edit);
  }
  ~TTimeEditFixture() override { FreeForm(); }
  TcxTimeEditProperties* Props() { return static_cast<TcxTimeEditProperties*>(Edit->Properties()); }
  TTimeLocaleScope Locale;
  TcxTimeEdit* Edit = nullptr;

};

double At(Integer H, Integer M, Integer S) { return (H * 3600 + M * 60 + S) / 86400.0; }

TEST_F(TTimeEditFixture, StepsThePartUnderTheCaret) {
  const TStepCase cases[] = {
      {"minutes up", true, tfHourMinSec, false, At(10, 59, 30), 3, skUp, u"11:00:30", 4},
      {"seconds up wraps", true, tfHourMinSec, true, At(23, 59, 59), 6, skUp, u"00:00:00", 7},
      {"seconds up stops", true, tfHourMinSec, false, At(23, 59, 59), 6, skUp, u"23:59:59", 6},
      {"page up in the minutes", true, tfHourMinSec, false, At(10, 0, 0), 4, skFastUp, u"10:10:00", 4},
      {"page up in the hours", true, tfHourMinSec, false, At(10, 0, 0), 0, skFastUp, u"11:00:00", 1},
      {"page down in the seconds", true, tfHourMinSec, false, At(10, 0, 20), 7, skFastDown, u"10:00:10", 7},
      {"hour down stops at 0", true, tfHourMinSec, false, At(0, 30, 0), 0, skDown, u"00:30:00", 0},
      {"hour-minute form", true, tfHourMin, false, At(10, 30, 0), 3, skUp, u"10:31", 4},
      {"12-hour: AM to PM", false, tfHourMinSec, false, At(9, 0, 0), 9, skUp, u"09:00:00 PM", 9},
      {"12-hour: PM to AM", false, tfHourMinSec, false, At(21, 0, 0), 9, skUp, u"09:00:00 AM", 9},
      // Up switches halves within the day; a down step switches them across
      // the day's end (AM to the day before's PM, PM to the next day's AM),
      // so only a circular editor takes it.
      {"12-hour: down from AM stays", false, tfHourMinSec, false, At(9, 0, 0), 10, skDown, u"09:00:00 AM", 10},
      {"12-hour: down from PM stays", false, tfHourMinSec, false, At(21, 0, 0), 10, skDown, u"09:00:00 PM", 10},
      {"12-hour: circular down from AM", false, tfHourMinSec, true, At(9, 0, 0), 10, skDown, u"09:00:00 PM", 9},
      {"12-hour: circular down from PM", false, tfHourMinSec, true, At(21, 0, 0), 10, skDown, u"09:00:00 AM", 9},
      {"12-hour: hour past noon", false, tfHourMinSec, false, At(11, 0, 0), 1, skUp, u"12:00:00 PM", 1},
  };
  for (const TStepCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Props()->SetUse24HourFormat(c.Use24);
    Props()->SetTimeFormat(c.Format);
    Props()->SetCircular(c.Circular);
    Edit->SetEditValue(VarFromDateTime(c.Time));
    Edit->SetFocus();
    Edit->UpdateDisplayValue();
    Edit->MaskModel()->SelectionMovedByUser(c.Caret, 0);
    Edit->DoStep(c.Kind);
    EXPECT_EQ(Utf8(Edit->GetCurrentDisplayText()), Utf8(c.Text));
    EXPECT_EQ(Edit->SelStart(), c.SelStart);
  }
}

TEST_F(TTimeEditFixture, KeepsTheDateAndRefusesUnreadableText) {
  const TDateTime day = EncodeDate(2005, 3, 1);
  Edit->SetEditValue(VarFromDateTime(day + 8 / 24.0));
  Edit->SetFocus();
  Edit->UpdateDisplayValue();
  EXPECT_EQ(Utf8(Edit->GetCurrentDisplayText()), "08:00:00");
  Edit->MaskModel()->SelectionMovedByUser(0, 0);
  ASSERT_TRUE(Edit->DoStep(skUp));
  ASSERT_TRUE(Edit->PostEditValue());
  EXPECT_EQ(Edit->EditValue().Type(), varDate);
  EXPECT_DOUBLE_EQ(Edit->EditValue().AsDouble(), day + 9 / 24.0);

  // A 12-hour text with a blank designator: no step, no value, an error.
  Props()->SetUse24HourFormat(false);
  Edit->SetFocus();
  Edit->MaskModel()->ShowUserText(u"09:00:00 00", 0);
  EXPECT_TRUE(VarIsNull(Edit->Time()));
  EXPECT_FALSE(Edit->DoStep(skUp));
  EXPECT_EQ(Utf8(Edit->GetCurrentDisplayText()), "09:00:00 00");
  EXPECT_FALSE(Edit->ValidateEdit(false));
  EXPECT_DOUBLE_EQ(Edit->EditValue().AsDouble(), day + 9 / 24.0);
}

// Like every spin editor a new time editor holds the integer 0: midnight.
TEST_F(TTimeEditFixture, StartsAtZero) {
  TcxTimeEdit fresh(nullptr);
  EXPECT_EQ(fresh.EditValue().Type(), varInt64);
  EXPECT_EQ(fresh.EditValue().AsInt64(), 0);
  EXPECT_EQ(Utf8(fresh.GetCurrentDisplayText()), "00:00:00");
}

// A text from outside (WM_SETTEXT to the inner edit) is taken only when the
// locale's date-time conversion reads it, and is then shown in the editing
// format; the date part of the value stays. The edit value check takes a
// readable string, a date or a number.
TEST_F(TTimeEditFixture, OutsideTextIsReadAsATimeAndShownInTheEditingFormat) {
  const TDateTime day = EncodeDate(2005, 3, 1);
  Edit->SetEditValue(VarFromDateTime(day + 8 / 24.0));
  Edit->SetFocus();
  Application->ProcessMessages();
  const HWND inner = Edit->InnerEdit()->Handle();
  struct {
    const char16_t* Text;
    LRESULT Taken;
    const char* Shown;
    double Value;
  } const cases[] = {
      {u"9:30", 1, "09:30:00", day + 9.5 / 24.0},
      {u"abc", 0, "09:30:00", day + 9.5 / 24.0},
      {u"25:99", 0, "09:30:00", day + 9.5 / 24.0},
      {u"14:05:06", 1, "14:05:06", day + (14 * 3600 + 5 * 60 + 6) / 86400.0},
      // No text reads as no time: refused, the time shown and held stays.
      {u"", 0, "14:05:06", day + (14 * 3600 + 5 * 60 + 6) / 86400.0},
      {u"  ", 0, "14:05:06", day + (14 * 3600 + 5 * 60 + 6) / 86400.0},
  };
  for (const auto& c : cases) {
    const String text = c.Text;
    EXPECT_EQ(SendMessage(inner, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())), c.Taken) << Utf8(text);
    EXPECT_EQ(Utf8(Edit->GetCurrentDisplayText()), c.Shown) << Utf8(text);
    EXPECT_NEAR(Edit->EditValue().AsDouble(), c.Value, 1e-9) << Utf8(text);
  }

  struct {
    Variant Value;
    bool Accepted;
  } const values[] = {
      {Variant(String(u"9:30")), true}, {Variant(String(u"abc")), false}, {Variant(String(u"25:99")), false},
      {VarFromDateTime(day), true},     {Variant(0.25), true},
  };
  for (const auto& v : values) {
    Variant value = v.Value;
    EXPECT_EQ(Props()->AcceptsEditValue(value, false), v.Accepted) << Utf8(VarToStr(v.Value));
  }
}

// Clearing a time editor clears only the time: the date part of its value
// stays, and an editor without a date holds midnight rather than nothing.
TEST_F(TTimeEditFixture, ClearingSetsTheTimeToMidnightAndKeepsTheDate) {
  const TDateTime day = EncodeDate(2005, 3, 1);
  struct {
    const char* Name;
    Variant Value;
    double Cleared;
  } const cases[] = {
      {"date and time", VarFromDateTime(day + 8 / 24.0), day},
      {"a date before the calendar's start", VarFromDateTime(-2 - 0.25), -2},
      {"time alone", VarFromDateTime(0.75), 0},
      {"null", Null(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Edit->SetEditValue(c.Value);
    Edit->ClearEditValue();
    ASSERT_FALSE(VarIsNull(Edit->EditValue()));
    EXPECT_EQ(Edit->EditValue().Type(), varDate);
    EXPECT_DOUBLE_EQ(Edit->EditValue().AsDouble(), c.Cleared);
    EXPECT_DOUBLE_EQ(Edit->Time().AsDouble(), 0);
  }
}

}  // namespace

// Shift+Backspace in the AM/PM part always moves the caret left, also from
// the designator's first character: the seconds stay whole.
TEST_F(TTimeEditFixture, ShiftBackspaceInTheDesignatorMovesLeft) {
  Props()->SetUse24HourFormat(false);
  Props()->SetTimeFormat(tfHourMinSec);
  struct {
    Integer Caret;
    Integer CaretAfter;
  } const cases[] = {{9, 7}, {10, 9}, {11, 10}};  // from 9 Left passes the blank before the designator
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "caret " << c.Caret);
    Edit->SetEditValue(VarFromDateTime(At(9, 0, 5)));
    Edit->SetFocus();
    Edit->UpdateDisplayValue();
    Edit->SetSelection(c.Caret, 0);
    TestKey(VK_BACK, u"\b", tkShift);
    Application->ProcessMessages();
    EXPECT_EQ(Utf8(Edit->GetCurrentDisplayText()), "09:00:05 AM");
    EXPECT_EQ(Edit->SelStart(), c.CaretAfter);
  }
}

// A string edit value is read in the properties' own locale for its date
// part as for its time: setting the time keeps the day written in that
// locale.
TEST_F(TTimeEditFixture, AStringValuesDayIsReadInThePropertiesLocale) {
  TFormatSettings locale = FormatSettings();
  locale.DateSeparator = u'.';
  locale.ShortDateFormat = u"dd.mm.yyyy";
  Props()->SetLocale(&locale);
  const TDateTime day = EncodeDate(2005, 3, 1);
  struct {
    const char16_t* Value;
    double Expected;
  } const cases[] = {
      {u"01.03.2005 08:00:00", day + At(10, 0, 0)},
      {u"2005-03-01 08:00:00", At(10, 0, 0)},  // not this locale's date: no day
      {u"abc", At(10, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.Value));
    Edit->SetEditValue(Variant(String(c.Value)));
    Edit->SetTime(At(10, 0, 0));
    EXPECT_NEAR(Edit->EditValue().AsDouble(), c.Expected, 1e-9);
  }
  Props()->SetLocale(nullptr);
}

// Typing the other half's designator letter is a step up to that half: the
// whole new designator is selected, and an in-place editor with
// ImmediatePost posts the new time at once (the date part kept). An
// OnEditing handler that refuses leaves the time as it was.
TEST_F(TTimeEditFixture, TheOtherDesignatorsLetterStepsToThatHalf) {
  auto* inplace = Place<TcxTimeEdit>(10, 40, 150, 24, true);
  struct {
    const char* Name;
    bool Inplace, ImmediatePost, Refused;
    double Start;
    const char16_t* Letter;
    const char* Shown;
    double Value;
  } const cases[] = {
      {"editing refused", false, false, true, At(9, 0, 0), u"p", "09:00:00 AM", At(9, 0, 0)},
      {"stand-alone AM to PM", false, false, false, At(9, 0, 0), u"p", "09:00:00 PM", At(9, 0, 0)},
      {"stand-alone PM to AM", false, false, false, At(21, 0, 0), u"a", "09:00:00 AM", At(21, 0, 0)},
      {"in place, posted at once", true, true, false, At(9, 0, 0), u"p", "09:00:00 PM", At(21, 0, 0)},
      {"in place, PM to AM posted", true, true, false, At(21, 30, 0), u"A", "09:30:00 AM", At(9, 30, 0)},
      {"in place without ImmediatePost", true, false, false, At(9, 0, 0), u"p", "09:00:00 PM", At(9, 0, 0)},
  };
  const TDateTime day = EncodeDate(2005, 3, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxTimeEdit* edit = c.Inplace ? inplace : Edit;
    auto* props = static_cast<TcxTimeEditProperties*>(edit->Properties());
    props->SetUse24HourFormat(false);
    props->SetTimeFormat(tfHourMinSec);
    props->SetImmediatePost(c.ImmediatePost);
    props->SetBeepOnError(true);
    const bool refuse = c.Refused;
    edit->OnEditing = TcxEditEditingEvent(edit, [refuse](TObject*, bool& CanEdit) { CanEdit = !refuse; });
    edit->SetEditValue(VarFromDateTime(day + c.Start));
    edit->SetFocus();
    Application->ProcessMessages();
    edit->UpdateDisplayValue();
    edit->SetSelection(9, 0);
    TestTypeText(c.Letter);
    Application->ProcessMessages();
    EXPECT_EQ(Utf8(edit->GetCurrentDisplayText()), c.Shown);
    if (!c.Refused) {
      EXPECT_EQ(edit->SelStart(), 9);
      EXPECT_EQ(edit->SelLength(), 2);
    }
    EXPECT_NEAR(edit->EditValue().AsDouble(), day + c.Value, 1e-9);
    edit->OnEditing = TcxEditEditingEvent();
  }
}

// An unfocused editor shows its value in the new settings at once: no text
// cut or padded by the new mask, no designator lost.
TEST_F(TTimeEditFixture, AnUnfocusedEditorShowsItsValueInChangedSettings) {
  auto* other = Place<TcxTimeEdit>(10, 40, 150, 24);
  other->SetFocus();
  Application->ProcessMessages();
  ASSERT_FALSE(Edit->Focused());
  Edit->SetEditValue(VarFromDateTime(At(22, 30, 15)));
  ASSERT_EQ(Utf8(Edit->GetCurrentDisplayText()), "22:30:15");
  struct {
    const char* Name;
    void (TcxCustomTimeEditProperties::*Set)(bool);
    bool Value;
    TcxTimeEditTimeFormat Format;
    const char* Text;
  } const cases[] = {
      {"hours and minutes", nullptr, false, tfHourMin, "22:30"},
      {"12-hour form", &TcxCustomTimeEditProperties::SetUse24HourFormat, false, tfHourMin, "10:30 PM"},
      {"hours alone", nullptr, false, tfHour, "10 PM"},
      {"24-hour form", &TcxCustomTimeEditProperties::SetUse24HourFormat, true, tfHour, "22"},
      {"all three parts", nullptr, false, tfHourMinSec, "22:30:15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Set)
      (Props()->*c.Set)(c.Value);
    else
      Props()->SetTimeFormat(c.Format);
    EXPECT_EQ(Utf8(Edit->GetCurrentDisplayText()), c.Text);
    EXPECT_EQ(Edit->SelStart(), static_cast<Integer>(Edit->GetCurrentDisplayText().size()));
    EXPECT_DOUBLE_EQ(Edit->EditValue().AsDouble(), At(22, 30, 15));
  }
}
