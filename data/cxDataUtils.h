#pragma once
// Small data utilities: the locale's currency display format and first day of
// the week, whole-day and time-of-day parts of dates, the prefix test of
// incremental search, and (from its own unit, which the controls below the
// data layer can reach) the base class of simple data bindings.
#include "foundation/cxDataBinding.h"
#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"

// A number format for currency values after the process format settings:
// ",0." and as many "0" as the currency decimals, with the currency symbol
// (its "," and "." quoted) placed by the currency format (0 before, 1 after,
// 2 before with a blank, 3 after with a blank).
String GetCurrencyDisplayFormat();

TDateTime DateOfDateTime(TDateTime AValue);
TDateTime TimeOfDateTime(TDateTime AValue);

// The week starts on Monday where the locale says nothing of its own.
inline constexpr Integer cxDefaultFirstDayOfWeek = 1;

// 0 Sunday .. 6 Saturday, from the process format settings; Monday when the
// locale gives no first day of its own (the C locale, an unknown name).
Integer LocaleFirstDayOfWeek();
// The whole-day date of the first day of the week that holds ADate.
TDateTime StartOfWeek(TDateTime ADate);

// Both texts upper-cased: an empty pattern matches only an empty text;
// otherwise the texts are equal, or with APartial the text begins with the
// pattern.
bool SameTextOrPrefix(const String& AText, const String& APattern, bool APartial);
