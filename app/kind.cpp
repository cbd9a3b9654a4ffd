/*
 * Builds the record-kind dialog in code: two radio buttons on one parent, so one excludes the
 * other, with the first checked, plus OK and Cancel buttons that end the modal run. OK copies the
 * core choice into FIsCore before setting mrOk, while Cancel leaves it unchanged.
 */
#include "app/kind.h"

namespace {

constexpr Integer FormClientWidth = 293;
constexpr Integer FormClientHeight = 190;
constexpr Integer FormBorderWidth = 10;
constexpr Integer ButtonWidth = 75;
constexpr Integer ButtonHeight = 25;

}  // namespace

Tfrm_kind::Tfrm_kind(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frm_kind");
  SetCaption(u"元数据类型");
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetBorderWidth(FormBorderWidth);
  SetClientWidth(FormClientWidth);
  SetClientHeight(FormClientHeight);

  rb_notCore = new TRadioButton(this);
  rb_notCore->SetParent(this);
  rb_notCore->SetCaption(u"元数据");
  rb_notCore->SetBounds(70, 36, 160, 20);
  rb_notCore->SetChecked(true);
  rb_core = new TRadioButton(this);
  rb_core->SetParent(this);
  rb_core->SetCaption(u"核心元数据");
  rb_core->SetBounds(70, 76, 160, 20);

  btn_ok = new TBitBtn(this);
  btn_ok->SetParent(this);
  btn_ok->SetKind(bkOK);
  btn_ok->SetCaption(u"确定");
  btn_ok->SetBounds(50, 140, ButtonWidth, ButtonHeight);
  btn_ok->OnClick = TNotifyEvent(this, &Tfrm_kind::btn_okClick);
  btn_cancel = new TBitBtn(this);
  btn_cancel->SetParent(this);
  btn_cancel->SetKind(bkNo);
  btn_cancel->SetCaption(u"取消");
  // Mirrors OK's 50-pixel inset from the left edge: 293 - 50 - 75 = 168.
  btn_cancel->SetBounds(FormClientWidth - 50 - ButtonWidth, 140, ButtonWidth, ButtonHeight);
  btn_cancel->OnClick = TNotifyEvent(this, &Tfrm_kind::btn_cancelClick);
}

void Tfrm_kind::btn_okClick(TObject*) {
  FIsCore = rb_core->Checked();
  SetModalResult(mrOk);
}

void Tfrm_kind::btn_cancelClick(TObject*) { SetModalResult(mrCancel); }
