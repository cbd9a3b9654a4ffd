// A handler may free its sender (or, for a list, a neighbour): for every kind
// of control, popup and data link and every event it raises, the cell frees
// the object in the handler and expects the weak reference to it cleared and
// nothing freed touched again (the sanitizer build catches a touch).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>

#include "data/cxDataStorage.h"
#include "editors/cxButtons.h"
#include "editors/cxCalc.h"
#include "editors/cxCheckBox.h"
#include "editors/cxDropDownEdit.h"
#include "editors/cxEditRepository.h"
#include "editors/cxHyperLinkEdit.h"
#include "editors/cxImage.h"
#include "editors/cxMaskEdit.h"
#include "editors/cxMRUEdit.h"
#include "editors/cxRadioGroup.h"
#include "editors/cxTextEdit.h"
#include "foundation/cxContainerPopup.h"
#include "foundation/cxListBox.h"
#include "foundation/cxLookAndFeels.h"
#include "foundation/cxScrollBar.h"
#include "platform/gui/buttons.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/hints.h"
#include "platform/gui/imagelist.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/timers.h"
#include "tests/data/datacontroller_test_double.h"
#include "tests/platform/db/dbtestutil.h"
#include "tests/platform/gui/guitestutil.h"
#include "treelist/cxTLControl.h"

namespace {

enum TLifeEvent { evMouseEnter, evMouseLeave, evMouseDown, evClick, evDblClick, evKeyDown, evEnter, evExit,
                  evScroll, evDeactivate, evDataNotice, evOwnerFreed, evChange, evTimer, evModalLoop, evInitPopup, evCloseUp, evExpanding, evExpanded,
                  evMouseUp, evMouseMove, evKeyUp, evKeyPress, evMouseWheel, evContextPopup, evHintShow, evClose, evActivate, evEditing,
                  evCollapsing, evCollapsed, evFocusChanged, evSelectionChanged, evHeaderClick, evNewLookupText,
                  evValidate, evLayoutChanged, evColumnChanged, evHotTrack };
const char* const EventNames[] = {"MouseEnter", "MouseLeave", "MouseDown", "Click", "DblClick", "KeyDown",
                                  "Enter", "Exit", "Scroll", "Deactivate", "DataNotice", "OwnerFreed",
                                  "Change", "Timer", "ModalLoop", "InitPopup", "CloseUp", "Expanding", "Expanded",
                                  "MouseUp", "MouseMove", "KeyUp", "KeyPress", "MouseWheel", "ContextPopup", "HintShow", "Close", "Activate", "Editing",
                                  "Collapsing", "Collapsed", "FocusChanged", "SelectionChanged", "HeaderClick",
                                  "NewLookupText", "Validate", "LayoutChanged", "ColumnChanged", "HotTrack"};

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

// A data link that frees another link when it hears of a move or that it
// went inactive.
class TFreeingLink : public TDataLink {
public:
  TDataLink* Victim = nullptr;

protected:
  void DataSetScrolled(Integer) override { FreeAndNil(Victim); }
  void ActiveChanged() override {
    if (!Active()) FreeAndNil(Victim);
  }
};

// A listener of a tree list, a look and feel or an edit repository item that
// frees its victim when it is told of a change, and leaves its list when it
// dies.
class TFreeingListener : public TObject,
                         public IcxTreeListListener,
                         public IcxLookAndFeelObserver,
                         public IcxEditRepositoryItemListener {
public:
  explicit TFreeingListener(TObject* ASender) : FSender(ASender) {
    if (auto* Tree = dynamic_cast<TcxCustomTreeListControl*>(ASender)) Tree->AddListener(this);
    if (auto* LookAndFeel = dynamic_cast<TcxLookAndFeel*>(ASender)) LookAndFeel->AddChangeListener(this);
    if (auto* Item = dynamic_cast<TcxEditRepositoryItem*>(ASender)) Item->AddListener(this);
  }
  ~TFreeingListener() override {
    TObject* Sender = FSender.Get();
    if (auto* Tree = dynamic_cast<TcxCustomTreeListControl*>(Sender)) Tree->RemoveListener(this);
    if (auto* LookAndFeel = dynamic_cast<TcxLookAndFeel*>(Sender)) LookAndFeel->RemoveChangeListener(this);
    if (auto* Item = dynamic_cast<TcxEditRepositoryItem*>(Sender)) Item->RemoveListener(this);
  }
  TObject* Victim = nullptr;

  void TreeListChanged(TcxCustomTreeListControl*) override { Told(); }
  void TreeListRemoved(TcxCustomTreeListControl*) override { FSender = nullptr; }
  TObject* GetObject() override { return this; }
  void MasterChanged(TcxLookAndFeel*, TcxLookAndFeelValues) override { Told(); }
  void MasterDestroying(TcxLookAndFeel*) override { FSender = nullptr; }
  void ItemRemoved(TcxEditRepositoryItem*) override { FSender = nullptr; }
  void PropertiesChanged(TcxEditRepositoryItem*) override { Told(); }

private:
  void Told() { FreeAndNil(Victim); }
  TWeakRef<TObject> FSender;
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
  // The handler for the cell's event frees the control, then reads what it
  // captured (a handler's own state outlives the sender it freed).
  void Hook(TControl* AControl) {
    auto* Windowed = dynamic_cast<TWinControl*>(AControl);
    const auto Free = [this, AControl] {
      AControl->Free();
      ++HandlerRuns;
    };
    const TNotifyEvent FreeIt(this, [Free](TObject*) { Free(); });
    const TMouseEvent FreeOnMouse(this, [Free](TObject*, TMouseButton, TShiftState, Integer, Integer) { Free(); });
    const TKeyEvent FreeOnKey(this, [Free](TObject*, Word&, TShiftState) { Free(); });
    switch (GetParam().Event) {
      case evMouseEnter: AControl->OnMouseEnter = FreeIt; break;
      case evMouseLeave: AControl->OnMouseLeave = FreeIt; break;
      case evMouseDown: AControl->OnMouseDown = FreeOnMouse; break;
      case evMouseUp: AControl->OnMouseUp = FreeOnMouse; break;
      case evMouseMove:
        AControl->OnMouseMove = TMouseMoveEvent(this, [Free](TObject*, TShiftState, Integer, Integer) { Free(); });
        break;
      case evClick: AControl->OnClick = FreeIt; break;
      case evDblClick: AControl->OnDblClick = FreeIt; break;
      case evKeyDown: ASSERT_TRUE(Windowed); Windowed->OnKeyDown = FreeOnKey; break;
      case evKeyUp: ASSERT_TRUE(Windowed); Windowed->OnKeyUp = FreeOnKey; break;
      case evKeyPress:
        ASSERT_TRUE(Windowed);
        Windowed->OnKeyPress = TKeyPressEvent(this, [Free](TObject*, Char&) { Free(); });
        break;
      case evMouseWheel:
        AControl->OnMouseWheel =
            TMouseWheelEvent(this, [Free](TObject*, TShiftState, Integer, TPoint, bool&) { Free(); });
        break;
      case evContextPopup:
        AControl->OnContextPopup = TContextPopupEvent(this, [Free](TObject*, TPoint, bool&) { Free(); });
        break;
      case evEnter: ASSERT_TRUE(Windowed); Windowed->OnEnter = FreeIt; break;
      case evExit: ASSERT_TRUE(Windowed); Windowed->OnExit = FreeIt; break;
      default: FAIL() << "no standard handler";
    }
  }
  // A click of the user's in the middle of AControl.
  static void ClickOn(TWinControl* AControl) {
    TestClick(AControl->Handle(), TPoint{AControl->Width() / 2, AControl->Height() / 2});
    Application->ProcessMessages();
  }
  // The user's input that raises the cell's event on AControl.
  // A graphic control's input comes through its parent's window.
  void Raise(TControl* AControl) {
    auto* Windowed = dynamic_cast<TWinControl*>(AControl);
    const TPoint Origin = Windowed ? TPoint{0, 0} : TPoint{AControl->Left(), AControl->Top()};
    const HWND Wnd = Windowed ? Windowed->Handle() : AControl->Parent()->Handle();
    const TPoint Centre{Origin.X + AControl->Width() / 2, Origin.Y + AControl->Height() / 2};
    switch (GetParam().Event) {
      case evMouseEnter: TestMouseMove(Wnd, Centre); break;
      case evMouseLeave:
        TestMouseMove(Wnd, Centre);
        Application->ProcessMessages();
        if (!IsWindow(Wnd)) break;
        if (Windowed) TestMouseLeave(Wnd);
        else TestMouseMove(Wnd, TPoint{Origin.X - 5, Origin.Y - 5});
        break;
      case evMouseDown: TestMousePress(Wnd, Centre); break;
      case evMouseMove:
        TestMouseMove(Wnd, Centre);
        Application->ProcessMessages();
        if (IsWindow(Wnd)) TestMouseMove(Wnd, TPoint{Centre.X + 1, Centre.Y});
        break;
      case evClick: case evMouseUp: TestClick(Wnd, Centre); break;
      case evDblClick: TestDoubleClick(Wnd, Centre); break;
      case evMouseWheel:
        if (Windowed) Window.Focus(Windowed);
        TestWheel(Wnd, Centre, -1);
        break;
      case evContextPopup: TestClick(Wnd, Centre, tbRight); break;
      case evKeyDown: case evKeyUp:
        Window.Focus(Windowed);
        TestKey(VK_SPACE);
        break;
      case evKeyPress:
        Window.Focus(Windowed);
        TestKey('A', u"a");
        break;
      case evEnter: Windowed->SetFocus(); break;
      case evExit:
        Window.Focus(Windowed);
        Window.Focus(Rest);
        break;
      default: FAIL() << "no standard input";
    }
    Application->ProcessMessages();
    ReleaseCapture();
  }

  TTestForm Window;
  TEdit* Rest;
  Integer HandlerRuns = 0;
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

// A radio group freed by its click handler when the user chooses another
// item: a click on its button, an arrow key moving to it, Tab into a group
// with no item chosen. The button that did it goes with the group.
TSender RadioGroupFreedOnClick(TLifetime& F, const char* AHow) {
  auto* Group = F.Window.Place<TcxRadioGroup>(150, 60, 160, 90);
  for (const char16_t* Caption : {u"A", u"B", u"C"}) Group->Properties()->Items()->Add()->SetCaption(Caption);
  const std::string How = AHow;
  if (How == "arrow") Group->SetItemIndex(0);
  Group->OnClick = TNotifyEvent(&F, [Group](TObject*) { Group->Free(); });
  return {Group, [&F, Group, How] {
            if (How == "click") {
              F.ClickOn(Group->Buttons(1));
              return;
            }
            if (How == "arrow") {
              F.Window.Focus(Group->Buttons(0));
              TestKey(VK_DOWN);
            } else {
              F.Window.Focus(F.Rest);  // no item chosen: Tab stops at the group, which passes it to a button
              TestKey(VK_TAB);
            }
            Application->ProcessMessages();
          }};
}

// A check box freed by its click handler when the user toggles it from the
// keyboard: the space bar, the caption's access key.
TSender CheckBoxFreedOnKeyboardToggle(TLifetime& F, bool AAccessKey) {
  auto* Box = F.Window.Place<TcxCheckBox>(150, 60, 120, 21);
  Box->SetCaption(u"&Go");
  Box->OnClick = TNotifyEvent(&F, [Box](TObject*) { Box->Free(); });
  return {Box, [&F, Box, AAccessKey] {
            if (AAccessKey) {
              TestKeyPress(VK_MENU, u"", tkAlt);
              TestKey('G', u"g", tkAlt);
              TestKeyRelease(VK_MENU);
            } else {
              F.Window.Focus(Box);
              TestKey(VK_SPACE, u" ");
            }
            Application->ProcessMessages();
          }};
}

// A stand-alone radio button freed by its click handler when the focus
// entering it checks it.
TSender RadioButtonFreedOnEnter(TLifetime& F) {
  auto* Button = F.Window.Place<TcxRadioButton>(150, 60, 120, 21);
  Button->OnClick = TNotifyEvent(&F, [Button](TObject*) { Button->Free(); });
  return {Button, [&F, Button] {
            F.Window.Focus(Button);
            Application->ProcessMessages();
          }};
}

// A calculator freed by its result handler ("=" typed after "2+"), or by its
// display handler when "=" shows the sum of "2+3" or when a digit after "2+"
// starts a new number (the display first shows "0").
TSender CalculatorFreedByItsHandlers(TLifetime& F, bool AResult, const char16_t* ATyped, Word ALastKey,
                                     const char16_t* ALastText) {
  auto* Calc = F.Window.Place<TcxCustomCalculator>(150, 60, 200, 150);
  return {Calc, [&F, Calc, AResult, ATyped, ALastKey, ALastText] {
            F.Window.Focus(Calc);
            for (const char16_t* c = ATyped; *c; ++c)
              TestKey(*c == u'+' ? Word{VK_ADD} : static_cast<Word>(*c), String(1, *c));
            Application->ProcessMessages();
            const TNotifyEvent FreeIt(&F, [Calc](TObject*) { Calc->Free(); });
            if (AResult) Calc->OnResult = FreeIt;
            else Calc->OnDisplayChange = FreeIt;
            TestKey(ALastKey, ALastText);
            Application->ProcessMessages();
          }};
}

// A calculator editor freed by its change handler when the result of
// "2+3" typed into its popup calculator reaches its text: by Enter, or by
// "=" with QuickClose.
TSender CalcEditFreedFromItsPopup(TLifetime& F, bool AEnter) {
  auto* Edit = F.Window.Place<TcxCalcEdit>(150, 60, 120, 21);
  auto* Properties = static_cast<TcxCalcEditProperties*>(Edit->Properties());
  Properties->SetBeepOnError(false);
  Properties->SetQuickClose(!AEnter);
  return {Edit, [&F, Edit, Properties, AEnter] {
            F.Window.Focus(Edit);
            TestKey(VK_F4);
            Application->ProcessMessages();
            ASSERT_TRUE(Edit->HasOpenPopup());
            TestKey('2', u"2");
            TestKey(VK_ADD, u"+");
            TestKey('3', u"3");
            Application->ProcessMessages();
            Properties->OnChange = TNotifyEvent(&F, [Edit](TObject*) { Edit->Free(); });
            if (AEnter) TestKey(VK_RETURN, u"\r");
            else TestKey(VK_OEM_PLUS, u"=");
            Application->ProcessMessages();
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

// The second of two data links freed by the first one when their data
// source goes and tells them they are inactive.
TSender DataLinkFreedWhenTheSourceGoes(TLifetime&) {
  struct TData {
    TQueryFixture Query{"CREATE TABLE t (id INTEGER);"};
    TFreeingLink First;
  };
  auto Data = std::make_shared<TData>();
  Data->Query.Open(u"SELECT * FROM t");
  auto* Source = new TDataSource(nullptr);
  Source->SetDataSet(Data->Query.Query);
  auto* Second = new TRecordingLink();
  Data->First.SetDataSource(Source);
  Second->SetDataSource(Source);
  Data->First.Victim = Second;
  return {Second, [Data, Source] { Source->Free(); }};
}

// A focused tree list whose focused node has a closed child, for the user's
// arrow key to open.
TcxCustomTreeListControl* PlaceTreeWithAClosedNode(TLifetime& F) {
  auto* Tree = F.Window.Place<TcxCustomTreeListControl>(150, 60, 200, 150);
  Tree->CreateColumn();
  TcxTreeListNode* Root = Tree->Add();
  Root->AddChild();
  Root->SetExpanded(false);
  Tree->SetFocusedNode(Root);
  F.Window.Focus(Tree);
  return Tree;
}

// Two listeners of a tree list, a look and feel or an edit repository item:
// the one told first frees the sender when it is told of a change, and the
// list goes on to the other. An edit repository item tells its listeners
// from the last one added.
template <class T>
TSender ListenerFreesItsSender(TLifetime& F, std::function<void(T*)> AChange) {
  T* Sender;
  if constexpr (std::is_base_of_v<TControl, T>) Sender = PlaceTreeWithAClosedNode(F);
  else Sender = new T(nullptr);
  constexpr bool Backwards = std::is_base_of_v<TcxEditRepositoryItem, T>;
  auto* Other = Backwards ? new TFreeingListener(Sender) : nullptr;
  auto Freeing = std::make_shared<TFreeingListener>(Sender);
  if (!Other) Other = new TFreeingListener(Sender);
  const TWeakRef<TObject> Rest(Other);
  Freeing->Victim = Sender;
  return {Sender, [Freeing, Sender, Rest, AChange] {
            const TWeakRef<TObject> Watched(Sender);
            AChange(Sender);
            if (Rest) Rest->Free();
            if (Watched) Watched->Free();
          }};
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

// A drop-down push button freed by its OnDropDownMenuPopup handler when a
// left press opens its menu.
TSender PushButtonFreedByDropDownMenuPopup(TLifetime& F) {
  auto* Button = F.Window.Place<TcxButton>(150, 60, 90, 25);
  Button->SetKind(cxbkDropDown);
  Button->SetDropDownMenu(new TPopupMenu(F.Window.Form));
  Button->OnDropDownMenuPopup =
      TcxButtonDropDownMenuPopupEvent(&F, [Button](TObject*, TPopupMenu*&, bool&) { Button->Free(); });
  return {Button, [Button] {
            TestClick(Button->Handle(), TPoint{45, 12});
            Application->ProcessMessages();
          }};
}

// A hyperlink editor freed by its OnStartClick handler, the link started by
// a click on its text (SingleClick), a double click on it or the start key.
TSender HyperLinkFreedOnStart(TLifetime& F) {
  auto* Link = F.Window.Place<TcxHyperLinkEdit>(150, 60, 160, 24);
  auto* Properties = static_cast<TcxHyperLinkEditProperties*>(Link->Properties());
  Properties->SetSingleClick(F.GetParam().Event == evMouseUp);
  Properties->OnStartClick = TNotifyEvent(&F, [Link](TObject*) { Link->Free(); });
  Link->SetEditValue(String(u"www.cgs.gov.cn"));
  return {Link, [&F, Link] {
            const HWND Inner = Link->InnerEdit()->Handle();
            const TPoint OnText{20, 5};
            switch (F.GetParam().Event) {
              case evMouseUp: TestClick(Inner, OnText); break;
              case evDblClick: TestDoubleClick(Inner, OnText); break;
              default:
                F.Window.Focus(Link);
                TestKey(VK_RETURN, u"", tkCtrl);
                break;
            }
            Application->ProcessMessages();
            ReleaseCapture();
          }};
}

// A Revertable MRU editor freed by its OnDblClick handler when the user
// double-clicks its text (the inner edit's window).
TSender MRUEditFreedOnTextDoubleClick(TLifetime& F) {
  auto* Edit = F.Window.Place<TcxMRUEdit>(150, 60, 120, 21);
  auto* Properties = static_cast<TcxCustomComboBoxProperties*>(Edit->Properties());
  for (const char16_t* Item : {u"a", u"b"}) Properties->Items()->Add(Item);
  Properties->SetRevertable(true);
  Properties->SetImmediatePost(true);
  F.Hook(Edit);
  return {Edit, [Edit] {
            TestDoubleClick(Edit->InnerEdit()->Handle(), TPoint{5, 5});
            Application->ProcessMessages();
            ReleaseCapture();
          }};
}

// An image editor holding a picture, freed by its properties' OnChange
// handler when the user cuts the picture (Shift+Delete), or by its
// OnCustomClick handler when the menu's custom entry is chosen.
TSender ImageFreedByItsCommand(TLifetime& F) {
  auto* Image = F.Window.Place<TcxImage>(150, 60, 80, 60);
  TBitmap Bitmap(4, 4, pf24bit);
  TPicture Picture;
  Picture.SetGraphic(&Bitmap);
  Image->Picture()->Assign(&Picture);
  auto* Properties = static_cast<TcxImageProperties*>(Image->Properties());
  const TNotifyEvent FreeIt(&F, [Image](TObject*) { Image->Free(); });
  if (F.GetParam().Event == evChange) Properties->OnChange = FreeIt;
  else Properties->OnCustomClick = FreeIt;
  return {Image, [&F, Image] {
            if (F.GetParam().Event == evChange) {
              F.Window.Focus(Image);
              TestKey(VK_DELETE, u"", tkShift);
            } else {
              Image->ContextMenu()->Items()->Items(8)->Click();
            }
            Application->ProcessMessages();
          }};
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

// A combo box freed by its OnChange handler when the program chooses the
// lookup data's current item (the item's text becomes the user's change),
// or by the wheel stepping its closed list.
TSender ComboBoxFreedByLookupChange(TLifetime& F) {
  auto* Combo = F.Window.Place<TcxComboBox>(150, 60, 120, 21);
  auto* Properties = static_cast<TcxComboBoxProperties*>(Combo->Properties());
  for (const char16_t* Item : {u"Apple", u"Banana", u"Cherry"}) Properties->Items()->Add(Item);
  Combo->SetEditValue(String(u"apple"));
  Properties->OnChange = TNotifyEvent(&F, [Combo](TObject*) { Combo->Free(); });
  if (F.GetParam().Event == evChange)
    return {Combo, [Combo] { Combo->GetLookupData()->SelectItemIndex(0); }};
  return {Combo, [&F, Combo] {
            F.Window.Focus(Combo);
            TestWheel(Combo->InnerEdit()->Handle(), TPoint{5, 5}, -1);
            Application->ProcessMessages();
          }};
}

// A text editor with lookup items freed, when it is left with a new free
// text, by the handler told of that text or by its validation handler.
TSender TextEditFreedWhenLeftWithANewText(TLifetime& F) {
  auto* Edit = F.Window.Place<TcxTextEdit>(150, 60, 90, 21);
  auto* Properties = static_cast<TcxTextEditProperties*>(Edit->Properties());
  Properties->LookupItems()->Add(u"Apple");
  if (F.GetParam().Event == evNewLookupText)
    Properties->OnNewLookupDisplayText =
        TcxNewLookupDisplayTextEvent(&F, [Edit](TObject*, const String&) { Edit->Free(); });
  else
    Properties->OnValidate =
        TcxEditValidateEvent(&F, [Edit](TObject*, Variant&, TCaption&, bool&) { Edit->Free(); });
  return {Edit, [&F, Edit] {
            F.Window.Focus(Edit);
            TestTypeText(u"zz");
            Application->ProcessMessages();
            const TWeakRef<TObject> Watched(Edit);
            if (Watched) F.Window.Focus(F.Rest);
            Application->ProcessMessages();
          }};
}

// An editor freed by a handler of the user's own editing: a text editor's
// change handler hearing a typed letter, its validation handler hearing
// Enter; a button editor freed by a click on its button or by the key that
// clicks its default button.
TSender EditorFreedByTheUsersEditing(TLifetime& F) {
  const String Kind = UTF8ToString(F.GetParam().Kind);
  if (Kind == u"ButtonEdit" || Kind == u"ButtonEditClickKey") {
    auto* Edit = F.Window.Place<TcxButtonEdit>(150, 60, 90, 21);
    Edit->Properties()->Buttons()->GetButton(0)->SetDefault(true);
    Edit->Properties()->OnButtonClick =
        TcxEditButtonClickEvent(&F, [Edit](TObject*, Integer) { Edit->Free(); });
    return {Edit, [&F, Edit, Kind] {
              F.Window.Focus(Edit);
              if (Kind == u"ButtonEdit") TestClick(Edit->Handle(), TPoint{Edit->Width() - 6, Edit->Height() / 2});
              else TestKey(VK_RETURN, u"", tkCtrl);
              Application->ProcessMessages();
              ReleaseCapture();
            }};
  }
  const TNotifyEvent FreeEditor(&F, [](TObject* Sender) { Sender->Free(); });
  auto* Edit = F.Window.Place<TcxTextEdit>(150, 60, 90, 21);
  TcxCustomEditProperties* Properties = Edit->Properties();
  if (Kind == u"TextEdit") Properties->OnChange = FreeEditor;
  return {Edit, [&F, Edit, Properties, Kind] {
            F.Window.Focus(Edit);
            if (Kind == u"TextEdit") {
              TestKey('A', u"a");
            } else {
              TestTypeText(u"x");
              Application->ProcessMessages();
              Properties->SetValidateOnEnter(true);
              Properties->OnValidate =
                  TcxEditValidateEvent(&F, [Edit](TObject*, Variant&, TCaption&, bool&) { Edit->Free(); });
              TestKey(VK_RETURN);
            }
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

// A list box with items, its handler hooked to free it (the inner list
// raises the events and hands them to the box).
TSender PlaceListBox(TLifetime& F) {
  auto* Box = F.Window.Place<TcxListBox>(150, 60, 120, 90);
  for (const char16_t* Item : {u"One", u"Two", u"Three", u"Four", u"Five", u"Six", u"Seven", u"Eight"})
    Box->Items()->Add(Item);
  F.Hook(Box);
  return {Box};
}

// A control whose hint is asked for frees itself while it answers.
TSender HintControlFreedWhileAsked(TLifetime& F) {
  auto* Button = F.Window.Place<TButton>(150, 60, 90, 25);
  Button->SetHint(u"Tip");
  Button->SetShowHint(true);
  const TWndMethod Inherited = Button->WindowProc;
  Button->WindowProc = TWndMethod(&F, [Button, Inherited](TMessage& M) {
    if (M.Msg == CM_HINTSHOW) Button->Free();
    else Inherited(M);
  });
  return {Button, [Button] {
            TTestClock Clock;
            TestMouseMove(Button->Handle(), TPoint{10, 10});
            Application->ProcessMessages();
            Clock.Advance(static_cast<DWORD>(Application->HintPause() + 10));
            Application->ProcessMessages();
          }};
}

// A control freed by a press while its hint shows; the hint's timer and
// hooks run on afterwards.
TSender HintControlFreedWhileItsHintShows(TLifetime& F) {
  auto* Button = F.Window.Place<TButton>(150, 60, 90, 25);
  Button->SetHint(u"Tip");
  Button->SetShowHint(true);
  F.Hook(Button);
  return {Button, [Button] {
            TTestClock Clock;
            const HWND Wnd = Button->Handle();
            TestMouseMove(Wnd, TPoint{10, 10});
            Application->ProcessMessages();
            Clock.Advance(static_cast<DWORD>(Application->HintPause() + 10));
            Application->ProcessMessages();
            EXPECT_TRUE(Application->Hints()->HintShowing());
            TestClick(Wnd, TPoint{10, 10});
            Application->ProcessMessages();
            Clock.Advance(static_cast<DWORD>(Application->HintHidePause() + 10));
            Application->ProcessMessages();
            ReleaseCapture();
          }};
}

// A shown popup whose close handler asks to be freed (caFree) when its
// window is closed: the window hook closes it, the release frees it.
TSender PopupFreedByCloseAction(TLifetime& F) {
  auto* Popup = new TcxCustomPopupWindow(F.Rest);
  Popup->SetOwnLoop(false);
  Popup->SetBounds(0, 0, 80, 60);
  Popup->OnClose = TCloseEvent(&F, [](TObject*, TCloseAction& Action) { Action = caFree; });
  return {Popup, [Popup] {
            const TWeakRef<TcxCustomPopupWindow> Watched(Popup);
            Popup->Popup(nullptr);
            Application->ProcessMessages();
            ASSERT_TRUE(Watched && Watched->IsShown());
            SendMessage(Popup->Handle(), WM_CLOSE, 0, 0);
            Application->ProcessMessages();
          }};
}

// A cool bar freed by its OnChange handler when a band dragged by its grip
// is let go in another place.
TSender CoolBarFreedOnChange(TLifetime& F) {
  auto* Bar = F.Window.Place<TCoolBar>(10, 10, 300, 60);
  for (Integer I = 0; I < 2; ++I) {
    auto* Control = new TPanel(F.Window.Form);
    Control->SetBounds(0, 0, 60, 20);
    Control->SetParent(Bar);
    Bar->AddBand(Control);
  }
  Bar->OnChange = TNotifyEvent(&F, [Bar](TObject*) { Bar->Free(); });
  return {Bar, [Bar] {
            const TRect Grip = Bar->GripRect(Bar->Bands(1));
            const TPoint From{(Grip.Left + Grip.Right) / 2, (Grip.Top + Grip.Bottom) / 2};
            const HWND Wnd = Bar->Handle();
            TestMousePress(Wnd, From);
            Application->ProcessMessages();
            TestMouseMove(Wnd, TPoint{4, From.Y}, MK_LBUTTON);
            Application->ProcessMessages();
            if (IsWindow(Wnd)) TestMouseRelease(Wnd, TPoint{4, From.Y});
            Application->ProcessMessages();
            ReleaseCapture();
          }};
}

// A cool bar, its handler hooked to free it.
TSender PlaceCoolBar(TLifetime& F) {
  auto* Bar = F.Window.Place<TCoolBar>(10, 10, 300, 60);
  auto* Control = new TPanel(F.Window.Form);
  Control->SetBounds(0, 0, 60, 20);
  Control->SetParent(Bar);
  Bar->AddBand(Control);
  F.Hook(Bar);
  return {Bar};
}

// An image list freed by its own OnChange handler, or by the handler of a
// change link (the first of two) told after it.
TSender ImageListFreedOnChange(TLifetime& F) {
  struct TData {
    TImageList* List = new TImageList(nullptr);
    TChangeLink First, Second;
  };
  auto Data = std::make_shared<TData>();
  TImageList* List = Data->List;
  const TNotifyEvent FreeIt(&F, [List](TObject*) { List->Free(); });
  if (F.GetParam().Event == evChange) List->OnChange = FreeIt;
  else Data->First.OnChange = FreeIt;
  Data->First.SetSender(List);
  Data->Second.SetSender(List);
  return {List, [Data, List] { List->SetWidth(20); }};
}

// A style controller freed by its OnStyleChanged handler, or by a style
// told of the change after it.
TSender StyleControllerFreedOnChange(TLifetime& F) {
  auto* Controller = new TcxStyleController(nullptr);
  auto* Edit = F.Window.Place<TcxTextEdit>(150, 60, 90, 21);
  Edit->Style()->SetStyleController(Controller);
  Controller->OnStyleChanged = TNotifyEvent(&F, [Controller](TObject*) { Controller->Free(); });
  return {Controller, [Controller] { Controller->Style()->SetColor(clYellow); }};
}

// A second window freed by its own OnClose, OnActivate or OnDeactivate
// handler (the window system's close, the activation going to it and back).
TSender FormFreedByItsHandler(TLifetime& F) {
  auto* Other = new TForm(nullptr);
  Other->SetBounds(200, 200, 160, 100);
  const TNotifyEvent FreeIt(&F, [Other](TObject*) { Other->Free(); });
  switch (F.GetParam().Event) {
    case evClose: Other->OnClose = TCloseEvent(&F, [Other](TObject*, TCloseAction&) { Other->Free(); }); break;
    case evActivate: Other->OnActivate = FreeIt; break;
    default: Other->OnDeactivate = FreeIt; break;
  }
  return {Other, [&F, Other] {
            const TWeakRef<TForm> Watched(Other);
            const HWND Wnd = Other->Handle();
            if (F.GetParam().Event == evClose) {
              Other->Show();
              Application->ProcessMessages();
              SendMessage(Wnd, WM_CLOSE, 0, 0);
            } else {
              Other->Show();
              Application->ProcessMessages();
              if (Watched) SetActiveWindow(Wnd);
              Application->ProcessMessages();
              if (Watched) SetActiveWindow(F.Window.Form->Handle());
            }
            Application->ProcessMessages();
          }};
}

// An editor freed by its OnEditing handler when the user starts to change
// it: a letter typed into a text editor, a click on a check box.
template <class T>
TSender EditorFreedOnEditing(TLifetime& F) {
  T* Edit = F.Window.Place<T>(150, 60, 90, 21);
  Edit->OnEditing = TcxEditEditingEvent(&F, [Edit](TObject*, bool&) { Edit->Free(); });
  return {Edit, [&F, Edit] {
            const HWND Wnd = Edit->Handle();
            F.Window.Focus(Edit);
            if (std::is_same_v<T, TcxCheckBox>) TestClick(Wnd, TPoint{10, 10});
            else TestKey('A', u"a");
            Application->ProcessMessages();
            ReleaseCapture();
          }};
}

// A tree list freed by a handler of the user's moving about it: collapsing
// the focused node with the arrow key, moving the focus (and the selection)
// down, moving to the next column, a click on a column header, the mouse
// over a node with hot tracking.
TSender TreeListFreedByNavigation(TLifetime& F) {
  auto* Tree = F.Window.Place<TcxCustomTreeListControl>(150, 60, 200, 150);
  Tree->CreateColumn();
  if (F.GetParam().Event == evColumnChanged) Tree->CreateColumn();
  TcxTreeListNode* Root = Tree->Add();
  Root->AddChild();
  Tree->Add();
  Root->SetExpanded(true);
  Tree->SetFocusedNode(Root);
  const auto FreeIt = [Tree] { Tree->Free(); };
  Word Key = VK_DOWN;
  switch (F.GetParam().Event) {
    case evCollapsing:
      Tree->OnCollapsing = TcxTreeListNodeAllowEvent(&F, [FreeIt](TcxTreeListNodesOwner*, TcxTreeListNode*, bool&) { FreeIt(); });
      Key = VK_LEFT;
      break;
    case evCollapsed:
      Tree->OnCollapsed = TcxTreeListNodeEvent(&F, [FreeIt](TcxTreeListNodesOwner*, TcxTreeListNode*) { FreeIt(); });
      Key = VK_LEFT;
      break;
    case evFocusChanged:
      Tree->OnFocusedNodeChanged = TcxTreeListFocusedChangedEvent(
          &F, [FreeIt](TcxCustomTreeListControl*, TcxTreeListNode*, TcxTreeListNode*) { FreeIt(); });
      break;
    case evSelectionChanged:
      Tree->OnSelectionChanged = TcxTreeListNotifyEvent(&F, [FreeIt](TcxTreeListNodesOwner*) { FreeIt(); });
      break;
    case evColumnChanged:
      Tree->OnFocusedColumnChanged = TcxTreeListFocusedColumnChanged(
          &F, [FreeIt](TcxCustomTreeListControl*, TcxTreeListColumn*, TcxTreeListColumn*) { FreeIt(); });
      Key = VK_RIGHT;
      break;
    case evHotTrack:
      Tree->OptionsBehavior()->SetHotTrack(true);
      Tree->OnHotTrackNode = TcxTreeListOnHotTrackNodeEvent(
          &F, [FreeIt](TcxCustomTreeListControl*, TcxTreeListNode*, TShiftState, TCursor&) { FreeIt(); });
      return {Tree, [Tree] {
                TestMouseMove(Tree->Handle(), TPoint{40, 30});
                Application->ProcessMessages();
              }};
    default:
      Tree->OnColumnHeaderClick =
          TcxTreeListColumnChangedEvent(&F, [FreeIt](TcxCustomTreeListControl*, TcxTreeListColumn*) { FreeIt(); });
      return {Tree, [Tree] {
                TestClick(Tree->Handle(), TPoint{30, 8});
                Application->ProcessMessages();
                ReleaseCapture();
              }};
  }
  return {Tree, [&F, Tree, Key] {
            F.Window.Focus(Tree);
            TestKey(Key);
            Application->ProcessMessages();
          }};
}

// A calculator freed by its OnButtonClick handler when a digit is typed.
TSender CalculatorFreedOnButtonClick(TLifetime& F) {
  auto* Calc = F.Window.Place<TcxCustomCalculator>(150, 60, 200, 150);
  Calc->OnButtonClick = TcxButtonClickEvent(&F, [Calc](TObject*, TcxCalcButtonKind&) { Calc->Free(); });
  return {Calc, [&F, Calc] {
            F.Window.Focus(Calc);
            TestKey('1', u"1");
            Application->ProcessMessages();
          }};
}

// A multi-select tree freed by its OnSelectionChanged handler when a key
// changes the selection (two of three nodes selected, the first focused).
TSender MultiSelectTreeFreedOnSelection(TLifetime& F, Word AKey, Cardinal AModifiers) {
  auto* Tree = F.Window.Place<TcxCustomTreeListControl>(150, 60, 200, 150);
  Tree->CreateColumn();
  Tree->SetMultiSelect(true);
  TcxTreeListNode* First = Tree->Add();
  TcxTreeListNode* Second = Tree->Add();
  Tree->Add();
  Tree->SetFocusedNode(First);
  Tree->SelectNodes({First, Second});
  return {Tree, [&F, Tree, AKey, AModifiers] {
            F.Window.Focus(Tree);
            Tree->OnSelectionChanged = TcxTreeListNotifyEvent(&F, [Tree](TcxTreeListNodesOwner*) { Tree->Free(); });
            F.Window.Key(AKey, AModifiers);
          }};
}

// A tree list freed by its OnLayoutChanged handler when the user opens the
// focused node with the arrow key.
TSender TreeListFreedOnLayoutChanged(TLifetime& F) {
  TcxCustomTreeListControl* Tree = PlaceTreeWithAClosedNode(F);
  return {Tree, [&F, Tree] {
            Tree->OnLayoutChanged = TcxTreeListControlNotifyEvent(&F, [Tree](TcxCustomTreeListControl*) { Tree->Free(); });
            F.Window.Key(VK_RIGHT);
          }};
}

// A tree list freed by its OnChange handler at the tick after a change
// (focusing a node is one).
TSender TreeListFreedOnChange(TLifetime& F) {
  auto* Tree = F.Window.Place<TcxCustomTreeListControl>(150, 60, 200, 150);
  Tree->CreateColumn();
  Tree->Add();
  TcxTreeListNode* Last = Tree->Add();
  Tree->OptionsBehavior()->SetChangeDelay(10);
  Tree->OnChange = TcxTreeListNotifyEvent(&F, [Tree](TcxTreeListNodesOwner*) { Tree->Free(); });
  return {Tree, [Tree, Last] {
            TTestClock Clock;
            Tree->SetFocusedNode(Last);
            Clock.Advance(30);
            Application->ProcessMessages();
          }};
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
    {"SpeedButton", evMouseEnter, [](TLifetime& F) { return F.Place<TSpeedButton>(); }},
    {"SpeedButton", evMouseLeave, [](TLifetime& F) { return F.Place<TSpeedButton>(); }},
    {"SpeedButton", evMouseDown, [](TLifetime& F) { return F.Place<TSpeedButton>(); }},
    {"SpeedButton", evMouseUp, [](TLifetime& F) { return F.Place<TSpeedButton>(); }},
    {"SpeedButton", evClick, [](TLifetime& F) { return F.Place<TSpeedButton>(); }},
    {"SpeedButton", evDblClick, [](TLifetime& F) { return F.Place<TSpeedButton>(); }},
    {"Label", evClick, [](TLifetime& F) { return F.Place<TLabel>(); }},
    {"Label", evMouseEnter, [](TLifetime& F) { return F.Place<TLabel>(); }},
    {"Memo", evKeyDown, [](TLifetime& F) { return F.Place<TMemo>(120, 60); }},
    {"Memo", evKeyPress, [](TLifetime& F) { return F.Place<TMemo>(120, 60); }},
    {"BitBtn", evClick, [](TLifetime& F) { return F.Place<TBitBtn>(); }},
    {"BitBtn", evKeyDown, [](TLifetime& F) { return F.Place<TBitBtn>(); }},
    {"PageControl", evMouseDown, [](TLifetime& F) { return F.Place<TPageControl>(200, 120); }},
    {"PageControl", evChange, PageControlFreedOnChange},
    {"Timer", evTimer, TimerFreedOnTimer},
    {"ModalForm", evModalLoop, ModalFormFreedByItsButton},
    {"Form", evClose, FormFreedByItsHandler},
    {"Form", evActivate, FormFreedByItsHandler},
    {"Form", evDeactivate, FormFreedByItsHandler},
    {"Button", evMouseUp, [](TLifetime& F) { return F.Place<TButton>(); }},
    {"Button", evMouseMove, [](TLifetime& F) { return F.Place<TButton>(); }},
    {"Button", evKeyUp, [](TLifetime& F) { return F.Place<TButton>(); }},
    {"Button", evKeyPress, [](TLifetime& F) { return F.Place<TButton>(); }},
    {"Button", evMouseWheel, [](TLifetime& F) { return F.Place<TButton>(); }},
    {"Button", evContextPopup, [](TLifetime& F) { return F.Place<TButton>(); }},
    {"Edit", evMouseDown, [](TLifetime& F) { return F.Place<TEdit>(); }},
    {"Edit", evKeyPress, [](TLifetime& F) { return F.Place<TEdit>(); }},
    {"Edit", evKeyUp, [](TLifetime& F) { return F.Place<TEdit>(); }},
    {"CoolBar", evMouseDown, PlaceCoolBar},
    {"CoolBar", evMouseMove, PlaceCoolBar},
    {"CoolBar", evMouseUp, PlaceCoolBar},
    {"CoolBar", evMouseLeave, PlaceCoolBar},
    {"CoolBar", evChange, CoolBarFreedOnChange},
    {"HintControl", evHintShow, HintControlFreedWhileAsked},
    {"ImageList", evChange, ImageListFreedOnChange},
    {"ImageListLinks", evDataNotice, ImageListFreedOnChange},
    {"HintControl", evMouseDown, HintControlFreedWhileItsHintShows},
    {"HintControl", evClick, HintControlFreedWhileItsHintShows},
    // Library controls.
    {"ScrollBar", evMouseEnter, [](TLifetime& F) { return F.Place<TcxScrollBar>(160, 17); }},
    {"ScrollBar", evMouseDown, [](TLifetime& F) { return F.Place<TcxScrollBar>(160, 17); }},
    {"ScrollBar", evScroll, ScrollBarHiddenDuringPress},
    {"ScrollBar", evMouseMove, [](TLifetime& F) { return F.Place<TcxScrollBar>(160, 17); }},
    {"ScrollBar", evMouseUp, [](TLifetime& F) { return F.Place<TcxScrollBar>(160, 17); }},
    {"ScrollBar", evMouseLeave, [](TLifetime& F) { return F.Place<TcxScrollBar>(160, 17); }},
    {"StyleController", evChange, StyleControllerFreedOnChange},
    {"ListBox", evMouseEnter, PlaceListBox},
    {"ListBox", evMouseLeave, PlaceListBox},
    {"ListBox", evMouseDown, PlaceListBox},
    {"ListBox", evMouseUp, PlaceListBox},
    {"ListBox", evMouseMove, PlaceListBox},
    {"ListBox", evClick, PlaceListBox},
    {"ListBox", evDblClick, PlaceListBox},
    {"ListBox", evMouseWheel, PlaceListBox},
    {"ListBox", evContextPopup, PlaceListBox},
    {"ListBox", evKeyDown, PlaceListBox},
    {"ListBox", evKeyPress, PlaceListBox},
    {"ListBox", evKeyUp, PlaceListBox},
    {"ListBox", evEnter, PlaceListBox},
    {"ListBox", evExit, PlaceListBox},
    // Editors.
    {"TextEdit", evMouseDown, [](TLifetime& F) { return F.Place<TcxTextEdit>(); }},
    {"TextEdit", evKeyDown, [](TLifetime& F) { return F.Place<TcxTextEdit>(); }},
    {"TextEdit", evEnter, [](TLifetime& F) { return F.Place<TcxTextEdit>(); }},
    {"TextEdit", evExit, [](TLifetime& F) { return F.Place<TcxTextEdit>(); }},
    {"TextEdit", evMouseEnter, [](TLifetime& F) { return F.Place<TcxTextEdit>(); }},
    {"TextEdit", evMouseUp, [](TLifetime& F) { return F.Place<TcxTextEdit>(); }},
    {"TextEdit", evClick, [](TLifetime& F) { return F.Place<TcxTextEdit>(); }},
    {"TextEdit", evDblClick, [](TLifetime& F) { return F.Place<TcxTextEdit>(); }},
    {"TextEdit", evMouseWheel, [](TLifetime& F) { return F.Place<TcxTextEdit>(); }},
    {"TextEdit", evContextPopup, [](TLifetime& F) { return F.Place<TcxTextEdit>(); }},
    {"TextEdit", evKeyPress, [](TLifetime& F) { return F.Place<TcxTextEdit>(); }},
    {"TextEdit", evKeyUp, [](TLifetime& F) { return F.Place<TcxTextEdit>(); }},
    {"ComboBox", evKeyDown, [](TLifetime& F) { return F.Place<TcxComboBox>(120, 21); }},
    {"ComboBox", evMouseDown, [](TLifetime& F) { return F.Place<TcxComboBox>(120, 21); }},
    {"cxCheckBox", evMouseEnter, [](TLifetime& F) { return F.Place<TcxCheckBox>(); }},
    {"cxCheckBox", evMouseUp, [](TLifetime& F) { return F.Place<TcxCheckBox>(); }},
    {"TextEdit", evEditing, EditorFreedOnEditing<TcxTextEdit>},
    {"ComboBox", evEditing, EditorFreedOnEditing<TcxComboBox>},
    {"cxCheckBox", evEditing, EditorFreedOnEditing<TcxCheckBox>},
    {"cxCheckBox", evClick, [](TLifetime& F) { return F.Place<TcxCheckBox>(); }},
    {"RadioButton", evMouseEnter, [](TLifetime& F) { return F.Place<TcxRadioButton>(); }},
    {"RadioButton", evClick, [](TLifetime& F) { return F.Place<TcxRadioButton>(); }},
    {"RadioButton", evKeyDown, [](TLifetime& F) { return F.Place<TcxRadioButton>(); }},
    {"RadioGroupButtons", evOwnerFreed, RadioGroupButtonFreedOnClick},
    {"Calculator", evClick, CalculatorFreedOnButtonClick},
    {"RadioGroupByClick", evClick, [](TLifetime& F) { return RadioGroupFreedOnClick(F, "click"); }},
    {"RadioGroupByArrow", evClick, [](TLifetime& F) { return RadioGroupFreedOnClick(F, "arrow"); }},
    {"RadioGroupByTab", evClick, [](TLifetime& F) { return RadioGroupFreedOnClick(F, "tab"); }},
    {"cxCheckBoxSpace", evClick, [](TLifetime& F) { return CheckBoxFreedOnKeyboardToggle(F, false); }},
    {"cxCheckBoxAccessKey", evClick, [](TLifetime& F) { return CheckBoxFreedOnKeyboardToggle(F, true); }},
    {"RadioButtonEntered", evClick, RadioButtonFreedOnEnter},
    {"CalculatorResult", evChange,
     [](TLifetime& F) { return CalculatorFreedByItsHandlers(F, true, u"2+", VK_RETURN, u"\r"); }},
    {"CalculatorSum", evChange,
     [](TLifetime& F) { return CalculatorFreedByItsHandlers(F, false, u"2+3", VK_RETURN, u"\r"); }},
    {"CalcEditPopupEnter", evChange, [](TLifetime& F) { return CalcEditFreedFromItsPopup(F, true); }},
    {"CalcEditPopupQuickClose", evChange, [](TLifetime& F) { return CalcEditFreedFromItsPopup(F, false); }},
    {"CalculatorNewNumber", evChange,
     [](TLifetime& F) { return CalculatorFreedByItsHandlers(F, false, u"2+", '3', u"3"); }},
    {"PushButton", evMouseEnter, [](TLifetime& F) { return F.Place<TcxButton>(); }},
    {"PushButton", evMouseLeave, [](TLifetime& F) { return F.Place<TcxButton>(); }},
    {"PushButton", evMouseDown, [](TLifetime& F) { return F.Place<TcxButton>(); }},
    {"PushButton", evClick, [](TLifetime& F) { return F.Place<TcxButton>(); }},
    {"PushButton", evKeyDown, [](TLifetime& F) { return F.Place<TcxButton>(); }},
    {"PushButton", evInitPopup, PushButtonFreedByDropDownMenuPopup},
    {"HyperLinkStart", evMouseUp, HyperLinkFreedOnStart},
    {"HyperLinkStart", evDblClick, HyperLinkFreedOnStart},
    {"HyperLinkStart", evKeyDown, HyperLinkFreedOnStart},
    {"MRUEdit", evMouseDown, [](TLifetime& F) { return F.Place<TcxMRUEdit>(120, 21); }},
    {"MRUEditText", evDblClick, MRUEditFreedOnTextDoubleClick},
    {"Image", evChange, ImageFreedByItsCommand},
    {"Image", evClick, ImageFreedByItsCommand},
    {"Image", evKeyDown, [](TLifetime& F) { return F.Place<TcxImage>(80, 60); }},
    {"Image", evKeyPress, [](TLifetime& F) { return F.Place<TcxImage>(80, 60); }},
    {"Image", evContextPopup, [](TLifetime& F) { return F.Place<TcxImage>(80, 60); }},
    {"ComboBox", evInitPopup, ComboBoxFreedByPopupEvent},
    {"ComboBox", evCloseUp, ComboBoxFreedByPopupEvent},
    {"ComboBox", evChange, ComboBoxFreedByLookupChange},
    {"ComboBox", evMouseWheel, ComboBoxFreedByLookupChange},
    {"TextEdit", evNewLookupText, TextEditFreedWhenLeftWithANewText},
    {"TextEdit", evValidate, TextEditFreedWhenLeftWithANewText},
    {"TextEdit", evChange, EditorFreedByTheUsersEditing},
    {"TextEditEnter", evValidate, EditorFreedByTheUsersEditing},
    {"ButtonEdit", evClick, EditorFreedByTheUsersEditing},
    {"ButtonEditClickKey", evClick, EditorFreedByTheUsersEditing},
    // The tree list.
    {"TreeList", evMouseEnter, [](TLifetime& F) { return F.Place<TcxCustomTreeListControl>(200, 150); }},
    {"TreeList", evMouseDown, [](TLifetime& F) { return F.Place<TcxCustomTreeListControl>(200, 150); }},
    {"TreeList", evKeyDown, [](TLifetime& F) { return F.Place<TcxCustomTreeListControl>(200, 150); }},
    {"TreeList", evEnter, [](TLifetime& F) { return F.Place<TcxCustomTreeListControl>(200, 150); }},
    {"TreeList", evMouseUp, [](TLifetime& F) { return F.Place<TcxCustomTreeListControl>(200, 150); }},
    {"TreeList", evClick, [](TLifetime& F) { return F.Place<TcxCustomTreeListControl>(200, 150); }},
    {"TreeList", evDblClick, [](TLifetime& F) { return F.Place<TcxCustomTreeListControl>(200, 150); }},
    {"TreeList", evMouseWheel, [](TLifetime& F) { return F.Place<TcxCustomTreeListControl>(200, 150); }},
    {"TreeList", evKeyPress, [](TLifetime& F) { return F.Place<TcxCustomTreeListControl>(200, 150); }},
    {"TreeList", evExit, [](TLifetime& F) { return F.Place<TcxCustomTreeListControl>(200, 150); }},
    {"TreeListColumns", evOwnerFreed, TreeListColumnFreedOnClick},
    {"TreeList", evExpanding, TreeListFreedByNodeEvent},
    {"TreeList", evExpanded, TreeListFreedByNodeEvent},
    {"TreeList", evCollapsing, TreeListFreedByNavigation},
    {"TreeList", evCollapsed, TreeListFreedByNavigation},
    {"TreeList", evFocusChanged, TreeListFreedByNavigation},
    {"TreeList", evSelectionChanged, TreeListFreedByNavigation},
    {"TreeList", evHeaderClick, TreeListFreedByNavigation},
    {"TreeList", evColumnChanged, TreeListFreedByNavigation},
    {"TreeList", evHotTrack, TreeListFreedByNavigation},
    {"TreeListCtrlSpace", evSelectionChanged,
     [](TLifetime& F) { return MultiSelectTreeFreedOnSelection(F, VK_SPACE, tkCtrl); }},
    {"TreeListShiftEnd", evSelectionChanged,
     [](TLifetime& F) { return MultiSelectTreeFreedOnSelection(F, VK_END, tkShift); }},
    {"MultiSelectTreeList", evSelectionChanged,
     [](TLifetime& F) { return MultiSelectTreeFreedOnSelection(F, VK_DOWN, 0); }},
    {"TreeList", evChange, TreeListFreedOnChange},
    {"TreeList", evLayoutChanged, TreeListFreedOnLayoutChanged},
    {"TreeListListeners", evLayoutChanged,
     [](TLifetime& F) {
       return ListenerFreesItsSender<TcxCustomTreeListControl>(
           F, [](TcxCustomTreeListControl*) {
             TestKey(VK_RIGHT);
             Application->ProcessMessages();
           });
     }},
    {"TreeListAdd", evLayoutChanged,
     [](TLifetime& F) {
       return ListenerFreesItsSender<TcxCustomTreeListControl>(
           F, [](TcxCustomTreeListControl* Tree) { EXPECT_EQ(Tree->Add(), nullptr) << "a node of a freed tree"; });
     }},
    // Listeners.
    {"LookAndFeelObservers", evChange,
     [](TLifetime& F) {
       return ListenerFreesItsSender<TcxLookAndFeel>(
           F, [](TcxLookAndFeel* LookAndFeel) { LookAndFeel->SetKind(lfFlat); });
     }},
    {"EditRepositoryItemListeners", evChange,
     [](TLifetime& F) {
       return ListenerFreesItsSender<TcxEditRepositoryItem>(
           F, [](TcxEditRepositoryItem* Item) { Item->Properties()->SetReadOnly(true); });
     }},
    // Popups.
    {"Popup", evDeactivate, PopupFreedOnDeactivate},
    {"Popup", evClose, PopupFreedByCloseAction},
    // Data links.
    {"DataLinks", evDataNotice, DataLinkFreedByEarlierLink},
    {"DataController", evDataNotice, DataControllerFreedOnDataChanged},
    {"DataSourceLinks", evOwnerFreed, DataLinkFreedWhenTheSourceGoes},
};

TEST_P(TLifetime, HandlerFreesTheSender) {
  const TSender Sender = GetParam().Make(*this);
  const TWeakRef<TObject> Watched(Sender.Watched);
  ASSERT_TRUE(Watched);
  if (Sender.Raise) Sender.Raise();
  else Raise(static_cast<TControl*>(Sender.Watched));
  EXPECT_FALSE(Watched) << "the handler did not run";
}

INSTANTIATE_TEST_SUITE_P(Cells, TLifetime, ::testing::ValuesIn(Cells),
                         [](const ::testing::TestParamInfo<TLifetimeCell>& Info) {
                           return std::string(Info.param.Kind) + "_" + EventNames[Info.param.Event];
                         });

}  // namespace
