// A handler may free its sender (or, for a list, a neighbour): for every kind
// of control, popup and data link and every event it raises, the cell frees
// the object in the handler and expects the weak reference to it cleared and
// nothing freed touched again (the sanitizer build catches a touch).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/cxDataStorage.h"
#include "editors/cxCheckBox.h"
#include "editors/cxDropDownEdit.h"
#include "editors/cxRadioGroup.h"
#include "editors/cxTextEdit.h"
#include "foundation/cxContainerPopup.h"
#include "foundation/cxScrollBar.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/timers.h"
#include "tests/data/datacontroller_test_double.h"
#include "tests/platform/db/dbtestutil.h"
#include "tests/platform/gui/guitestutil.h"
#include "treelist/cxTLControl.h"

namespace {

enum TLifeEvent { evMouseEnter, evMouseLeave, evMouseDown, evClick, evDblClick, evKeyDown, evEnter, evExit,
                  evScroll, evDeactivate, evDataNotice, evOwnerFreed, evChange, evTimer, evModalLoop, evInitPopup, evCloseUp, evExpanding, evExpanded };
const char* const EventNames[] = {"MouseEnter", "MouseLeave", "MouseDown", "Click", "DblClick", "KeyDown",
                                  "Enter", "Exit", "Scroll", "Deactivate", "DataNotice", "OwnerFreed",
                                  "Change", "Timer", "ModalLoop", "InitPopup", "CloseUp", "Expanding", "Expanded"};

class TLifetime;

// What a cell made: the object watched and, for an event the control's own
// input does not raise, how to raise it.
struct TSender {
  TObject* Watched;
  std::function<void()> Raise = {};
};

struct TLifetimeCell {
  const char* Kind;
  TLifeEvent Event;
  std::function<TSender(TLifetime&)> Make;
};

// A data link that frees another link when it hears a notice.
class TFreeingLink : public TDataLink {
public:
  TDataLink* Victim = nullptr;

protected:
  void DataSetScrolled(Integer) override { FreeAndNil(Victim); }
};

class TLifetime : public ::testing::TestWithParam<TLifetimeCell> {
protected:
  TLifetime() : Window(460, 320) {
    Rest = Window.Place<TEdit>(10, 280, 100, 21);  // takes the focus and the mouse away
    Window.ShowForm(Rest);
  }

public:
  // Places a T and hooks the handler of the cell's event to free it.
  template <class T>
  TSender Place(Integer AWidth = 90, Integer AHeight = 25) {
    T* Control = Window.Place<T>(150, 60, AWidth, AHeight);
    Hook(Control);
    return {Control};
  }
  // The handler for the cell's event frees the control.
  void Hook(TWinControl* AControl) {
    const TNotifyEvent FreeIt(this, [AControl](TObject*) { AControl->Free(); });
    const TMouseEvent FreeOnMouse(this, [AControl](TObject*, TMouseButton, TShiftState, Integer, Integer) {
      AControl->Free();
    });
    switch (GetParam().Event) {
      case evMouseEnter: AControl->OnMouseEnter = FreeIt; break;
      case evMouseLeave: AControl->OnMouseLeave = FreeIt; break;
      case evMouseDown: AControl->OnMouseDown = FreeOnMouse; break;
      case evClick: AControl->OnClick = FreeIt; break;
      case evDblClick: AControl->OnDblClick = FreeIt; break;
      case evKeyDown:
        AControl->OnKeyDown = TKeyEvent(this, [AControl](TObject*, Word&, TShiftState) { AControl->Free(); });
        break;
      case evEnter: AControl->OnEnter = FreeIt; break;
      case evExit: AControl->OnExit = FreeIt; break;
      default: FAIL() << "no standard handler";
    }
  }
  // A click of the user's in the middle of AControl.
  static void ClickOn(TWinControl* AControl) {
    TestClick(AControl->Handle(), TPoint{AControl->Width() / 2, AControl->Height() / 2});
    Application->ProcessMessages();
  }
  // The user's input that raises the cell's event on AControl.
  void Raise(TWinControl* AControl) {
    const HWND Wnd = AControl->Handle();
    const TPoint Centre{AControl->Width() / 2, AControl->Height() / 2};
    switch (GetParam().Event) {
      case evMouseEnter: TestMouseMove(Wnd, Centre); break;
      case evMouseLeave:
        TestMouseMove(Wnd, Centre);
        Application->ProcessMessages();
        if (IsWindow(Wnd)) TestMouseLeave(Wnd);
        break;
      case evMouseDown: TestMousePress(Wnd, Centre); break;
      case evClick: TestClick(Wnd, Centre); break;
      case evDblClick: TestDoubleClick(Wnd, Centre); break;
      case evKeyDown:
        Window.Focus(AControl);
        TestKey(VK_SPACE);
        break;
      case evEnter: AControl->SetFocus(); break;
      case evExit:
        Window.Focus(AControl);
        Window.Focus(Rest);
        break;
      default: FAIL() << "no standard input";
    }
    Application->ProcessMessages();
    ReleaseCapture();
  }

  TTestForm Window;
  TEdit* Rest;
};

// ---- Rows that raise their events their own way ----------------------------------------------

// A scroll bar pressed and hidden: the end of the scroll is told while it hides.
TSender ScrollBarHiddenDuringPress(TLifetime& F) {
  auto* Bar = F.Window.Place<TcxScrollBar>(150, 60, 160, 17);
  Bar->OnScroll = TScrollEvent(&F, [Bar](TObject*, TScrollCode Code, Integer&) {
    if (Code == scEndScroll) Bar->Free();
  });
  return {Bar, [Bar] {
            TestMousePress(Bar->Handle(), TPoint{4, 8});  // on the first arrow
            Application->ProcessMessages();
            Bar->SetVisible(false);
            ReleaseCapture();
          }};
}

// A popup freed by its form's deactivation handler.
TSender PopupFreedOnDeactivate(TLifetime& F) {
  auto* Popup = new TcxCustomPopupWindow(F.Rest);
  Popup->SetOwnerParent(F.Rest);
  Popup->OnDeactivate = TNotifyEvent(&F, [Popup](TObject*) { Popup->Free(); });
  return {Popup, [Popup] { SendMessage(Popup->Handle(), WM_ACTIVATE, WA_INACTIVE, 0); }};
}

// A button of a radio group freed by the group's click handler; the group is
// freed with the form afterwards.
TSender RadioGroupButtonFreedOnClick(TLifetime& F) {
  auto* Group = F.Window.Place<TcxRadioGroup>(150, 60, 160, 90);
  for (const char16_t* Caption : {u"A", u"B", u"C"}) Group->Properties()->Items()->Add()->SetCaption(Caption);
  TWinControl* Neighbour = Group->Buttons(2);
  Group->OnClick = TNotifyEvent(&F, [Neighbour](TObject*) { Neighbour->Free(); });
  return {Neighbour, [&F, Group] {
            F.ClickOn(Group->Buttons(0));
            EXPECT_EQ(Group->ButtonCount(), 2);
            F.Window.FreeForm();
          }};
}

// A column of a tree list freed by the tree's click handler; the tree is
// freed with the form afterwards.
TSender TreeListColumnFreedOnClick(TLifetime& F) {
  auto* Tree = F.Window.Place<TcxCustomTreeListControl>(150, 60, 200, 150);
  TcxTreeListColumn* Column = Tree->CreateColumn();
  Tree->CreateColumn();
  Tree->OnClick = TNotifyEvent(&F, [Column](TObject*) { Column->Free(); });
  return {Column, [&F, Tree] {
            F.ClickOn(Tree);
            EXPECT_EQ(Tree->ColumnCount(), 1);
            F.Window.FreeForm();
          }};
}

// The second of two data links freed by the first one's notice of a move.
TSender DataLinkFreedByEarlierLink(TLifetime& F) {
  struct TData {
    TQueryFixture Query{"CREATE TABLE t (id INTEGER); INSERT INTO t VALUES (1), (2);"};
    TDataSource* Source = new TDataSource(Query.Owner);
    TFreeingLink First;
  };
  auto Data = std::make_shared<TData>();
  Data->Query.Open(u"SELECT * FROM t");
  Data->Source->SetDataSet(Data->Query.Query);
  auto* Second = new TRecordingLink();
  Data->First.SetDataSource(Data->Source);
  Second->SetDataSource(Data->Source);
  Data->First.Victim = Second;
  (void)F;
  return {Second, [Data] { Data->Query.Query->Next(); }};
}

// A page control freed by its OnChange handler when a click on a tab turns
// the page.
TSender PageControlFreedOnChange(TLifetime& F) {
  auto* Pages = F.Window.Place<TPageControl>(150, 60, 200, 120);
  for (const char16_t* Caption : {u"One", u"Two"}) {
    auto* Sheet = new TTabSheet(F.Window.Form);
    Sheet->SetCaption(Caption);
    Sheet->SetPageControl(Pages);
  }
  Pages->SetActivePageIndex(0);
  Pages->OnChange = TNotifyEvent(&F, [Pages](TObject*) { Pages->Free(); });
  return {Pages, [Pages] {
            const TRect Tab = Pages->TabRect(1);
            TestClick(Pages->Handle(), TPoint{(Tab.Left + Tab.Right) / 2, (Tab.Top + Tab.Bottom) / 2});
            Application->ProcessMessages();
          }};
}

// A timer freed by its own OnTimer handler.
TSender TimerFreedOnTimer(TLifetime& F) {
  auto* Timer = new TTimer(nullptr);
  Timer->SetInterval(10);
  Timer->SetOnTimer(TNotifyEvent(&F, [Timer](TObject*) { Timer->Free(); }));
  return {Timer, [] {
            TTestClock Clock;
            Clock.Advance(30);
            Application->ProcessMessages();
          }};
}

// A modal dialog freed by the click handler of its own button while its
// modal loop runs (the loop and its restore step come after).
TSender ModalFormFreedByItsButton(TLifetime& F) {
  auto* Dialog = new TForm(nullptr);
  Dialog->SetBounds(120, 120, 200, 120);
  auto* Close = new TButton(Dialog);
  Close->SetBounds(10, 10, 90, 25);
  Close->SetParent(Dialog);
  Close->OnClick = TNotifyEvent(&F, [Dialog](TObject*) { Dialog->Free(); });
  Dialog->OnShow = TNotifyEvent(&F, [Close](TObject*) {
    PostMessage(Close->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(TPoint{5, 5}));
    PostMessage(Close->Handle(), WM_LBUTTONUP, 0, PointToLParam(TPoint{5, 5}));
  });
  return {Dialog, [Dialog] { EXPECT_EQ(Dialog->ShowModal(), mrCancel); }};
}

// A combo box freed by its OnInitPopup or OnCloseUp handler.
TSender ComboBoxFreedByPopupEvent(TLifetime& F) {
  auto* Combo = F.Window.Place<TcxComboBox>(150, 60, 120, 21);
  auto* Properties = static_cast<TcxComboBoxProperties*>(Combo->Properties());
  Properties->Items()->Add(u"A");
  const TNotifyEvent FreeIt(&F, [Combo](TObject*) { Combo->Free(); });
  if (F.GetParam().Event == evInitPopup) Properties->OnInitPopup = FreeIt;
  else Properties->OnCloseUp = FreeIt;
  return {Combo, [&F, Combo] {
            const TWeakRef<TObject> Watched(Combo);
            F.Window.Focus(Combo);
            Combo->DropDown();
            Application->ProcessMessages();
            if (Watched) F.ClickOn(F.Rest);  // a click elsewhere closes the popup
            Application->ProcessMessages();
          }};
}

// A tree list freed by its OnExpanding or OnExpanded handler when the user
// opens the focused node with the arrow key.
TSender TreeListFreedByNodeEvent(TLifetime& F) {
  auto* Tree = F.Window.Place<TcxCustomTreeListControl>(150, 60, 200, 150);
  Tree->CreateColumn();
  TcxTreeListNode* Root = Tree->Add();
  Root->AddChild();
  Root->SetExpanded(false);
  Tree->SetFocusedNode(Root);
  if (F.GetParam().Event == evExpanding)
    Tree->OnExpanding = TcxTreeListNodeAllowEvent(
        &F, [Tree](TcxTreeListNodesOwner*, TcxTreeListNode*, bool&) { Tree->Free(); });
  else
    Tree->OnExpanded = TcxTreeListNodeEvent(&F, [Tree](TcxTreeListNodesOwner*, TcxTreeListNode*) { Tree->Free(); });
  return {Tree, [&F, Tree] {
            F.Window.Focus(Tree);
            TestKey(VK_RIGHT);
            Application->ProcessMessages();
          }};
}

// A data controller freed by its OnDataChanged handler when a value changes.
TSender DataControllerFreedOnDataChanged(TLifetime& F) {
  auto* Controller = new TTestControlDataController({TcxIntegerValueType::StaticClass()});
  Controller->AddRecord({Variant(1)});
  Controller->OnDataChanged = TNotifyEvent(&F, [Controller](TObject*) { Controller->Free(); });
  return {Controller, [Controller] { Controller->SetValue(0, 0, Variant(2)); }};
}

const TLifetimeCell Cells[] = {
    // Platform controls.
    {"Button", evMouseEnter, [](TLifetime& F) { return F.Place<TButton>(); }},
    {"Button", evMouseLeave, [](TLifetime& F) { return F.Place<TButton>(); }},
    {"Button", evMouseDown, [](TLifetime& F) { return F.Place<TButton>(); }},
    {"Button", evClick, [](TLifetime& F) { return F.Place<TButton>(); }},
    {"Button", evDblClick, [](TLifetime& F) { return F.Place<TButton>(); }},
    {"Button", evKeyDown, [](TLifetime& F) { return F.Place<TButton>(); }},
    {"Button", evEnter, [](TLifetime& F) { return F.Place<TButton>(); }},
    {"Button", evExit, [](TLifetime& F) { return F.Place<TButton>(); }},
    {"CheckBox", evClick, [](TLifetime& F) { return F.Place<TCheckBox>(); }},
    {"CheckBox", evKeyDown, [](TLifetime& F) { return F.Place<TCheckBox>(); }},
    {"CheckBox", evEnter, [](TLifetime& F) { return F.Place<TCheckBox>(); }},
    {"Edit", evKeyDown, [](TLifetime& F) { return F.Place<TEdit>(); }},
    {"Edit", evEnter, [](TLifetime& F) { return F.Place<TEdit>(); }},
    {"Edit", evExit, [](TLifetime& F) { return F.Place<TEdit>(); }},
    {"PageControl", evMouseDown, [](TLifetime& F) { return F.Place<TPageControl>(200, 120); }},
    {"PageControl", evChange, PageControlFreedOnChange},
    {"Timer", evTimer, TimerFreedOnTimer},
    {"ModalForm", evModalLoop, ModalFormFreedByItsButton},
    // Library controls.
    {"ScrollBar", evMouseEnter, [](TLifetime& F) { return F.Place<TcxScrollBar>(160, 17); }},
    {"ScrollBar", evMouseDown, [](TLifetime& F) { return F.Place<TcxScrollBar>(160, 17); }},
    {"ScrollBar", evScroll, ScrollBarHiddenDuringPress},
    // Editors.
    {"TextEdit", evMouseDown, [](TLifetime& F) { return F.Place<TcxTextEdit>(); }},
    {"TextEdit", evKeyDown, [](TLifetime& F) { return F.Place<TcxTextEdit>(); }},
    {"TextEdit", evEnter, [](TLifetime& F) { return F.Place<TcxTextEdit>(); }},
    {"TextEdit", evExit, [](TLifetime& F) { return F.Place<TcxTextEdit>(); }},
    {"cxCheckBox", evClick, [](TLifetime& F) { return F.Place<TcxCheckBox>(); }},
    {"RadioButton", evMouseEnter, [](TLifetime& F) { return F.Place<TcxRadioButton>(); }},
    {"RadioButton", evClick, [](TLifetime& F) { return F.Place<TcxRadioButton>(); }},
    {"RadioButton", evKeyDown, [](TLifetime& F) { return F.Place<TcxRadioButton>(); }},
    {"RadioGroupButtons", evOwnerFreed, RadioGroupButtonFreedOnClick},
    {"ComboBox", evInitPopup, ComboBoxFreedByPopupEvent},
    {"ComboBox", evCloseUp, ComboBoxFreedByPopupEvent},
    // The tree list.
    {"TreeList", evMouseEnter, [](TLifetime& F) { return F.Place<TcxCustomTreeListControl>(200, 150); }},
    {"TreeList", evMouseDown, [](TLifetime& F) { return F.Place<TcxCustomTreeListControl>(200, 150); }},
    {"TreeList", evKeyDown, [](TLifetime& F) { return F.Place<TcxCustomTreeListControl>(200, 150); }},
    {"TreeList", evEnter, [](TLifetime& F) { return F.Place<TcxCustomTreeListControl>(200, 150); }},
    {"TreeListColumns", evOwnerFreed, TreeListColumnFreedOnClick},
    {"TreeList", evExpanding, TreeListFreedByNodeEvent},
    {"TreeList", evExpanded, TreeListFreedByNodeEvent},
    // Popups.
    {"Popup", evDeactivate, PopupFreedOnDeactivate},
    // Data links.
    {"DataLinks", evDataNotice, DataLinkFreedByEarlierLink},
    {"DataController", evDataNotice, DataControllerFreedOnDataChanged},
};

TEST_P(TLifetime, HandlerFreesTheSender) {
  const TSender Sender = GetParam().Make(*this);
  const TWeakRef<TObject> Watched(Sender.Watched);
  ASSERT_TRUE(Watched);
  if (Sender.Raise) Sender.Raise();
  else Raise(static_cast<TWinControl*>(Sender.Watched));
  EXPECT_FALSE(Watched) << "the handler did not run";
}

INSTANTIATE_TEST_SUITE_P(Cells, TLifetime, ::testing::ValuesIn(Cells),
                         [](const ::testing::TestParamInfo<TLifetimeCell>& Info) {
                           return std::string(Info.param.Kind) + "_" + EventNames[Info.param.Event];
                         });

}  // namespace
