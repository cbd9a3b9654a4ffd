#pragma once
// The record-kind dialog, asked before a record is created or imported:
// a full record ("元数据", the default) or a core record ("核心元数据").
#include "platform/gui/buttons.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"

class Tfrm_kind : public TForm {
  KORVANE_CLASS(Tfrm_kind, TForm)
  explicit Tfrm_kind(TComponent* AOwner);

  TRadioButton* rb_notCore = nullptr;
  TRadioButton* rb_core = nullptr;
  TBitBtn* btn_ok = nullptr;      // of the OK kind: closes with mrOk
  TBitBtn* btn_cancel = nullptr;  // of the No kind: closes with mrCancel (its click says so)

  // True exactly when rb_core was checked as OK closed the dialog.
  bool IsCore() const { return FIsCore; }

  void btn_okClick(TObject* Sender);
  void btn_cancelClick(TObject* Sender);

private:
  bool FIsCore = false;
};
