#pragma once
// Small scope guards shared by the data controller's units.
#include "data/cxCustomDataController.h"
#include "foundation/cxClasses.h"

// Sets a flag for the lifetime of the guard and restores it on the way out.
// With AOwner the flag is left alone when the object holding it died on the
// way (a handler freed it).
class TcxFlagGuard {
public:
  TcxFlagGuard(bool& AFlag, bool AValue, const TcxDestroyGuard* AOwner = nullptr)
      : FFlag(AFlag), FOld(AFlag), FOwner(AOwner) {
    FFlag = AValue;
  }
  ~TcxFlagGuard() {
    if (!FOwner || FOwner->Alive()) FFlag = FOld;
  }
  TcxFlagGuard(const TcxFlagGuard&) = delete;
  TcxFlagGuard& operator=(const TcxFlagGuard&) = delete;

private:
  bool& FFlag;
  bool FOld;
  const TcxDestroyGuard* FOwner;
};

// BeginUpdate / EndUpdate of a controller, also when an exception passes.
using TcxUpdateBracket = TcxUpdateScope<TcxCustomDataController>;
