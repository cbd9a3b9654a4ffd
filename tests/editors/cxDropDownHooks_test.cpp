// The drop-down editor's hooks around its popup, through a combo box on a
// shown form: the order of the hooks when the popup opens, the lookup data
// reset on opening and told of the closing, the lookup data's owner editor,
// items, list and current index value, the style's popup flag reaching the
// popup, and finishing the edit closing (or calling off) the popup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/gui/guitestutil.h"
#include "editors/cxDropDownEdit.h"
#include "platform/gui/application.h"
#include "platform/gui/forms.h"
#include "platform/gui/testinput.h"
#include "platform/gui/windowing.h"

namespace {

std::vector<std::string>* GLog = nullptr;

void Note(const char* AWhat) {
  if (GLog) GLog->push_back(AWhat);
}

class TRecordingLookupData : public TcxComboBoxLookupData {
  KORVANE_CLASS(TRecordingLookupData, TcxComboBoxLookupData)
  using TcxComboBoxLookupData::TcxComboBoxLookupData;
  void Reset() override {
    Note("reset");
    TcxComboBoxLookupData::Reset();
  }
  void PopupClosed() override {
    Note("closed");
    TcxComboBoxLookupData::PopupClosed();
  }
};

class TRecordingComboProperties : public TcxComboBoxProperties {
  KORVANE_CLASS(TRecordingComboProperties, TcxComboBoxProperties)
  using TcxComboBoxProperties::TcxComboBoxProperties;
  TcxCustomTextEditLookupDataClass GetLookupDataClass() const override {
    return TRecordingLookupData::StaticClass();
  }
};

class TRecordingCombo : public TcxComboBox {
  KORVANE_CLASS(TRecordingCombo, TcxComboBox)
  using TcxComboBox::TcxComboBox;
  static TcxCustomEditPropertiesClass GetPropertiesClass() { return TRecordingComboProperties::StaticClass(); }

protected:
  void AttachPopupData() override {
    Note("attach");
    TcxComboBox::AttachPopupData();
  }
  void SetupPopupWindow() override {
    Note("setup");
    TcxComboBox::SetupPopupWindow();
  }
  void DoPopup() override {
    Note("popup");
    TcxComboBox::DoPopup();
  }
  void AfterPopupShowed() override {
    Note("after show");
    TcxComboBox::AfterPopupShowed();
  }
};

struct THooksFixture : TTestForm {
  THooksFixture() : TTestForm(320, 240) {
    GLog = &Log;
    Combo = Place<TRecordingCombo>(10, 10, 160, 24);
    for (const char16_t* item : {u"玄武岩", u"花岗岩", u"砂岩"}) Properties()->Items()->Add(item);
    ShowForm(Combo);
  }
  ~THooksFixture() {
    FreeForm();
    GLog = nullptr;
  }
  TcxCustomComboBoxProperties* Properties() { return static_cast<TcxCustomComboBoxProperties*>(Combo->Properties()); }
  std::vector<std::string> Log;
  TRecordingCombo* Combo;
};

TEST(cxDropDownHooks, OpeningAndClosingCallTheHooksInTheirOrder) {
  THooksFixture f;
  f.Combo->SetEditValue(String(u"花岗岩"));
  f.Log.clear();
  f.Key(VK_F4);
  ASSERT_TRUE(f.Combo->HasOpenPopup());
  EXPECT_EQ(f.Log, (std::vector<std::string>{"reset", "attach", "setup", "popup", "after show"}));
  f.Log.clear();
  f.Key(VK_ESCAPE);
  EXPECT_EQ(f.Log, (std::vector<std::string>{"closed"}));
}

TEST(cxDropDownHooks, TheLookupDataKnowsItsEditorItsItemsAndItsList) {
  THooksFixture f;
  TcxCustomTextEditLookupData* lookup = f.Combo->GetLookupData();
  EXPECT_EQ(lookup->OwnerEditor(), f.Combo);
  EXPECT_EQ(lookup->GetItems(), f.Properties()->Items());
  EXPECT_EQ(lookup->GetListControl(), f.Combo->ListBox());
  // A plain text editor's lookup data has no list.
  auto* text = f.Place<TcxTextEdit>(10, 60, 100, 24);
  EXPECT_EQ(text->Model()->LookupData()->OwnerEditor(), text);
  EXPECT_EQ(text->Model()->LookupData()->GetListControl(), nullptr);
  // The current index as a value, and the reset on opening: the item the
  // text names becomes current again.
  f.Combo->SetEditValue(String(u"砂岩"));
  lookup->SelectItemIndex(0);
  EXPECT_EQ(lookup->GetCurrentIndexValue().AsInteger(), 0);
  EXPECT_EQ(f.Combo->Text(), f.Properties()->Items()->Strings(0)) << "a closed editor takes the item";
  f.Combo->SetEditValue(String(u"砂岩"));
  f.Key(VK_F4);
  ASSERT_TRUE(f.Combo->HasOpenPopup());
  EXPECT_EQ(lookup->GetCurrentIndexValue().AsInteger(), 2);
  f.Key(VK_ESCAPE);
}

TEST(cxDropDownHooks, TheStylesPopupFlagReachesThePopup) {
  for (Byte flag : {Byte(1), Byte(0), Byte(5)}) {
    SCOPED_TRACE(flag);
    THooksFixture f;
    f.Combo->Style()->SetPopupFlag(flag);
    f.Key(VK_F4);
    ASSERT_TRUE(f.Combo->HasOpenPopup());
    EXPECT_EQ(f.Combo->PopupWindow()->PopupFlag(), flag);
    f.Key(VK_ESCAPE);
  }
}

TEST(cxDropDownHooks, FinishingTheEditClosesThePopupWithoutItsValue) {
  THooksFixture f;
  f.Combo->SetEditValue(String(u"玄武岩"));
  // Open, moved, finished: the value stays.
  f.Key(VK_F4);
  ASSERT_TRUE(f.Combo->HasOpenPopup());
  f.Key(VK_DOWN);
  f.Combo->FinishEditing();
  EXPECT_FALSE(f.Combo->HasOpenPopup());
  EXPECT_EQ(f.Combo->Text(), u"玄武岩");
  // A show still queued is called off.
  f.Combo->DropDown();
  f.Combo->FinishEditing();
  Application->ProcessMessages();
  EXPECT_FALSE(f.Combo->HasOpenPopup());
}

}  // namespace
