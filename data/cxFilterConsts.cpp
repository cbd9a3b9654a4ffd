/*
 * Keeps one process-wide replacement source for filter texts and resolves each text through it,
 * falling back to the resource string itself when no hook is installed.
 */
#include "data/cxFilterConsts.h"

#include "platform/rtl/resstr.h"

namespace {

TcxFilterTextHook FilterTextHook = nullptr;

}  // namespace

void SetFilterTextHook(TcxFilterTextHook AHook) { FilterTextHook = AHook; }

TcxFilterTextHook GetFilterTextHook() { return FilterTextHook; }

void LoadFilterText(const TResourceString& AResString, String& AText) {
  AText = FilterTextHook ? FilterTextHook(AResString) : LoadResString(AResString);
}

String cxGetFilterText(const TResourceString& AResString) {
  String Result;
  LoadFilterText(AResString, Result);
  return Result;
}
