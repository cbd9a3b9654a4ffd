// The editing control through a flat list built on it: the cached in-place
// editor opened by click, typing and input-method composition, stored on
// Enter and on leaving the cell, dropped on Esc, kept open with an invalid
// value or a failed store; cell hints; the hit test; sizing steps and the
// overlay pictures of sizing and dragging.
#include "treelist/cxEditingControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/gui/sysmetrics.h"
#include "platform/gui/testinput.h"
#include "platform/gui/timers.h"
#include "platform/gui/windowing.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "editors/cxEditRepository.h"
#include "editors/cxMaskEdit.h"
#include "editors/cxTextEdit.h"
#include "tests/platform/gui/recordingdialogs.h"

namespace {

constexpr Integer kRowHeight = 20;
constexpr Integer kColumnWidth = 60;

// Answers a hint for every point of the cell.
class TTestViewInfo : public TcxCustomEditViewInfo {
  KORVANE_CLASS(TTestViewInfo, TcxCustomEditViewInfo)
  bool QueryHintWithRect(const TPoint&, String& AText, TRect& ARect, const TRect* = nullptr) override {
    AText = u"whole text";
    ARect = TRect{0, 0, 70, 16};
    return true;
  }
};

// Texts with "!" are invalid.
class TTestEditProperties : public TcxCustomEditProperties {
  KORVANE_CLASS(TTestEditProperties, TcxCustomEditProperties)
  using TcxCustomEditProperties::TcxCustomEditProperties;
  static TcxCustomEditClass GetEditorClass();
  TcxCustomEditViewInfoClass GetViewInfoClass() const override { return TTestViewInfo::StaticClass(); }
  bool CanValidateDisplayValue() const override { return true; }
  TcxEditEditorFeatures GetEditorFeatures() const override { return cxEditFeatureIncSearch; }
  String GetDisplayTextOfValue(const Variant& AValue) const override { return VarToStr(AValue); }
};

// A text editor without a native edit: typed characters append to Text.
class TTestEdit : public TcxCustomEdit {
  KORVANE_CLASS(TTestEdit, TcxCustomEdit)
  using TcxCustomEdit::TcxCustomEdit;
  static TcxCustomEditPropertiesClass GetPropertiesClass() { return TTestEditProperties::StaticClass(); }
  String GetCurrentDisplayText() override { return Text; }
  void UpdateDisplayValue() override { Text = VarIsNull(EditValue()) ? String() : VarToStr(EditValue()); }
  void SetDisplayValue(const Variant& Value) override { Text = VarToStr(Value); }
  void SelectAllText() override { Selected = true; }
  bool IsValueChangingChar(Char C) override { return C >= u' '; }
  // In place it keeps a little data per item between activations.
  TcxCustomEditDataClass GetEditDataClass() const override { return TcxCustomEditData::StaticClass(); }
  String Text;
  // Typing replaces selected text.
  bool Selected = false;

protected:
  void InternalSetDisplayValue(const Variant& Value) override { InternalSetEditValue(Value, false); }
  void HandleKeyPressed(Char& Key) override {
    TcxCustomEdit::HandleKeyPressed(Key);
    if (Key < u' ') return;
    if (std::exchange(Selected, false)) Text.clear();
    Text += Key;
    HandleInnerEditChange();
  }
};

TcxCustomEditClass TTestEditProperties::GetEditorClass() { return TTestEdit::StaticClass(); }

// A column whose record can refuse the value, as a locked record would.
class TTestColumn : public TcxCustomInplaceEditContainer {
  KORVANE_CLASS(TTestColumn, TcxCustomInplaceEditContainer)
  using TcxCustomInplaceEditContainer::TcxCustomInplaceEditContainer;
  bool WriteEditValue(const Variant& AValue) override {
    if (!StoreError.empty()) throw Exception(StoreError);
    return TcxCustomInplaceEditContainer::WriteEditValue(AValue);
  }
  // Runs while the record begins its edit (a notice its start sends).
  bool CanInitEditing() override {
    if (OnInitEditing) OnInitEditing();
    return TcxCustomInplaceEditContainer::CanInitEditing();
  }
  String StoreError;
  std::function<void()> OnInitEditing;
  // A cell height of the test's choosing (0: measured).
  Integer CalcCellHeight(TcxEditCellViewInfo* ACell) const override {
    return CellHeight > 0 ? CellHeight : TcxCustomInplaceEditContainer::CalcCellHeight(ACell);
  }
  Integer CellHeight = 0;
};

class TTestList;

class TTestCell : public TcxEditCellViewInfo {
  KORVANE_CLASS(TTestCell, TcxEditCellViewInfo)
  TTestCell(TcxCustomControlViewInfo* AOwner, TcxCustomInplaceEditContainer* AItem, Integer ARecord)
      : TcxEditCellViewInfo(AOwner, AItem), Record(ARecord) {}
  Integer GetRecordIndex() const override { return Record; }
  // The focused record's row shows the selection.
  TcxViewParams GetViewParams() const override {
    TcxCustomControlStyles* Styles = GetControl()->Styles();
    return Record == GetControl()->Controller()->GetFocusedRecordIndex() ? Styles->GetSelectionParams()
                                                                       : Styles->GetContentParams(GetItem(), Record);
  }
  Integer Record;
};

// Rows of records, one column per item.
class TTestListViewInfo : public TcxCustomControlViewInfo {
  KORVANE_CLASS(TTestListViewInfo, TcxCustomControlViewInfo)
  using TcxCustomControlViewInfo::TcxCustomControlViewInfo;
  TTestCell* Cell(Integer ARecord, Integer AItem) const {
    for (const auto& C : FCells)
      if (C->Record == ARecord && C->GetItem()->ItemIndex() == AItem) return C.get();
    return nullptr;
  }

protected:
  void CalculateCells() override {
    FEditCells.clear();
    FCells.clear();
    TcxEditingControl* List = Control();
    for (Integer R = 0; R < List->DataController()->GetRecordCount(); ++R)
      for (Integer I = 0; I < List->ItemCount(); ++I) {
        FCells.push_back(std::make_unique<TTestCell>(this, List->Items(I), R));
        TTestCell* C = FCells.back().get();
        C->SetBorders(BorderBit(bRight) | BorderBit(bBottom));
        C->SetBoundsInClient(
            TRect{I * kColumnWidth, R * kRowHeight, (I + 1) * kColumnWidth, (R + 1) * kRowHeight});
        // The height the cell is laid out with: measured with auto height.
        if (C->IsAutoHeight()) {
          C->InitProperties();
          C->SetCellHeight(C->GetItem()->CalcCellHeight(C));
        } else {
          C->SetCellHeight(DefaultEditHeight());
        }
        FEditCells.push_back(C);
      }
    TcxCustomControlViewInfo::CalculateCells();
    if (OnCalculated) OnCalculated();
  }

public:
  // Runs at the end of every calculation of the cells.
  std::function<void()> OnCalculated;

private:
  std::vector<std::unique_ptr<TTestCell>> FCells;
};

class TTestNavigator : public TcxCustomCellNavigator {
  KORVANE_CLASS(TTestNavigator, TcxCustomCellNavigator)
  using TcxCustomCellNavigator::TcxCustomCellNavigator;

protected:
  void GetFocusedCell(Integer& ARow, Integer& ACell) override {
    ARow = Controller()->GetFocusedRecordIndex();
    ACell = Controller()->FocusedItem() ? Controller()->FocusedItem()->ItemIndex() : -1;
  }
  Integer GetCellCount(Integer) override { return Controller()->EditingControl()->ItemCount(); }
  TcxCustomInplaceEditContainer* GetCellItem(Integer, Integer ACell) override {
    return Controller()->EditingControl()->Items(ACell);
  }
  Integer RowCount() override { return Controller()->EditingControl()->DataController()->GetRecordCount(); }
  void MoveRow(bool AForward, Integer& ARow) override { ARow += AForward ? 1 : -1; }
  void SetFocusedCell(Integer ARow, Integer ACell, TShiftState) override {
    Controller()->FocusRecordAndItem(ARow, Controller()->EditingControl()->Items(ACell));
  }
};

class TTestController : public TcxCustomControlController {
  KORVANE_CLASS(TTestController, TcxCustomControlController)
  using TcxCustomControlController::TcxCustomControlController;
  TcxEditCellViewInfo* GetFocusedCellViewInfo(TcxCustomInplaceEditContainer* AItem) override;
  void MakeFocusedCellVisible() override {}
  // The selected row moves: the rows are laid out anew.
  void FocusedRecordChanged(Integer APrev, Integer ANew) override {
    FocusMoves.emplace_back(APrev, ANew);
    TcxCustomControlController::FocusedRecordChanged(APrev, ANew);
    EditingControl()->LayoutChanged();
  }
  std::vector<std::pair<Integer, Integer>> FocusMoves;
  bool MakeFocusedRecordVisible() override { return true; }
  // Whether the Esc flag was set when the control passed on a key.
  void KeyDown(Word& Key, TShiftState Shift) override {
    EscSeen.push_back(std::string("controller ") + (EscapePressed() ? "esc" : "-"));
    TcxCustomControlController::KeyDown(Key, Shift);
  }
  std::vector<std::string> EscSeen;
  void RecordUpdated(Integer ARecordIndex) override { UpdatedRecords.push_back(ARecordIndex); }
  std::vector<Integer> UpdatedRecords;
  // The content follows the bar.
  void ScrollContent(TScrollBarKind AKind, TScrollCode, Integer& APosition) override {
    Scrolls.push_back(APosition);
    TcxScrollBar* Bar = AKind == sbVertical ? EditingControl()->VScrollBar() : EditingControl()->HScrollBar();
    Bar->SetPosition(APosition);
  }
  std::vector<Integer> Scrolls;
  // The platform drag's hooks, with the cell the hit test holds at the start.
  void BeforeStartDrag() override {
    TcxEditCellViewInfo* Cell = HitTestController()->HitEditCell();
    DragCalls.push_back(Cell ? "before start at " + std::to_string(Cell->GetRecordIndex()) + "," +
                                   std::to_string(Cell->GetItem()->ItemIndex())
                             : std::string("before start"));
    if (IsEditing()) DragCalls.push_back("editor open");
  }
  void StartDrag(TDragObject*&) override { DragCalls.push_back("start"); }
  void AfterStartDrag() override { DragCalls.push_back("after start"); }
  void DragDrop(TObject*, Integer, Integer) override { DragCalls.push_back("drop"); }
  // Whether a press starts the automatic drag.
  bool CanStartAutoDrag() override {
    DragCalls.push_back("can auto drag");
    return AutoDrag;
  }
  bool AutoDrag = false;
  std::vector<std::string> DragCalls;
  void DblClick() override { ++DblClicks; }
  Integer DblClicks = 0;
  // The mouse hooks and the search's locate steps, as they are asked.
  void BeforeMouseDownHook(TMouseButton, TShiftState, Integer, Integer) override { Hooks.push_back("down hook"); }
  void BeforeMouseMove(TShiftState, Integer, Integer) override { Hooks.push_back("move hook"); }
  void BeforeMouseUp(TMouseButton, TShiftState, Integer, Integer) override { Hooks.push_back("up hook"); }
  void HandleMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    Hooks.push_back("down");
    TcxCustomControlController::HandleMouseDown(Button, Shift, X, Y);
    Hooks.push_back(HitTestController()->HitEditCell() ? "cell" : "no cell");
  }
  bool IncSearchLocate(TcxCustomInplaceEditContainer* AItem, const String& AText) override {
    Hooks.push_back("locate " + StringToUTF8(AText));
    return TcxCustomControlController::IncSearchLocate(AItem, AText);
  }
  bool IncSearchLocateNext(TcxCustomInplaceEditContainer* AItem, bool AForward) override {
    Hooks.push_back(AForward ? "next" : "previous");
    return TcxCustomControlController::IncSearchLocateNext(AItem, AForward);
  }
  std::vector<std::string> Hooks;
  // A cursor of its own over the first column; the wheel's bar when set.
  TCursor GetCursorAt(Integer X, Integer) override { return X < kColumnWidth ? crHandPoint : crDefault; }
  Integer GetWheelScrollBarKind() override { return WheelKind; }
  Integer WheelKind = cxWheelScrollNone;

protected:
  std::unique_ptr<TcxCustomCellNavigator> CreateCellNavigator() override {
    return std::make_unique<TTestNavigator>(this);
  }
};

// A data controller that records the actions it is offered and answers
// Handles for them.
class TActionDataController : public TcxControlDataController {
  KORVANE_CLASS(TActionDataController, TcxControlDataController)
  using TcxControlDataController::TcxControlDataController;
  bool ExecuteAction(TObject* AAction) override { return Record("execute", AAction); }
  bool UpdateAction(TObject* AAction) override { return Record("update", AAction); }
  bool Record(const char* AKind, TObject* AAction) {
    Offered.push_back(std::string(AKind) + " " + StringToUTF8(static_cast<TComponent*>(AAction)->Name()));
    return Handles;
  }
  std::vector<std::string> Offered;
  bool Handles = false;
};

class TTestList : public TcxExtEditingControl {
  KORVANE_CLASS(TTestList, TcxExtEditingControl)
  explicit TTestList(TComponent* AOwner) : TcxExtEditingControl(AOwner) { CreateSubobjects(); }
  TTestListViewInfo* ListViewInfo() const { return static_cast<TTestListViewInfo*>(ViewInfo()); }
  TPoint CellCenter(Integer ARecord, Integer AItem) const {
    return TPoint{AItem * kColumnWidth + kColumnWidth / 2, ARecord * kRowHeight + kRowHeight / 2};
  }
  // The data controller's notices as their class names.
  void ApplyDataChange(TcxUpdateControlInfo* AInfo) override {
    Notices.push_back(StringToUTF8(AInfo->ClassName()));
    TcxEditingControl::ApplyDataChange(AInfo);
  }
  void SelectionChanged() override { ++Selections; }
  std::vector<std::string> Notices;
  Integer Selections = 0;
  using TcxEditingControl::BeginUpdate;
  using TcxEditingControl::CursorAt;
  using TcxEditingControl::WheelScrollBarKind;
  // A press starts a drag-and-drop of the control's own.
  bool DragsFromPress = false;
  bool StartsDragAndDropAt(const TPoint&) override { return DragsFromPress; }
  void ComputeScrollBarParams() override { ++BarComputations; }
  Integer BarComputations = 0;
  void LayoutChanged() override {
    ++Layouts;
    TcxExtEditingControl::LayoutChanged();
  }
  Integer Layouts = 0;
  // Whether the controller's Esc flag was set when a drag-and-drop ended.
  void EndDragAndDrop(bool Accepted) override {
    static_cast<TTestController*>(Controller())->EscSeen.push_back(
        std::string("drag end ") + (Controller()->EscapePressed() ? "esc" : "-"));
    TcxEditingControl::EndDragAndDrop(Accepted);
  }

protected:
  std::unique_ptr<TcxCustomControlController> CreateController() override {
    return std::make_unique<TTestController>(this);
  }
  std::unique_ptr<TcxCustomControlViewInfo> CreateViewInfo() override {
    return std::make_unique<TTestListViewInfo>(this);
  }
  std::unique_ptr<TcxCustomDataController> CreateDataController() override {
    return std::make_unique<TActionDataController>(this, this);
  }

public:
  Integer PaintersMade = 0;

protected:
  std::unique_ptr<TcxCustomControlPainter> CreatePainter() override {
    ++PaintersMade;
    return TcxExtEditingControl::CreatePainter();
  }
  TRect GetDragImageBounds() override { return TRect{10, 10, 50, 26}; }
  void DrawDragPicture(TCanvas* ACanvas) override {
    ACanvas->Brush()->SetColor(clRed);
    ACanvas->FillRect(TRect{10, 10, 50, 26});
  }
};

TcxEditCellViewInfo* TTestController::GetFocusedCellViewInfo(TcxCustomInplaceEditContainer* AItem) {
  // Also asked while the control is being destroyed: only the view info is
  // reached through its own type.
  auto* ViewInfo = static_cast<TTestListViewInfo*>(EditingControl()->ViewInfo());
  if (!ViewInfo) return nullptr;
  if (ViewInfo->IsDirty()) ViewInfo->Calculate();
  return ViewInfo->Cell(GetFocusedRecordIndex(), AItem->ItemIndex());
}

// A shown form with a list of three records of two text columns and an
// edit box to take the focus away.
struct TListFixture {
  TListFixture() {
    EnsureGuiRuntime();
    OldDialogs = SetDialogService(&Dialogs);
    Form = new TForm(nullptr);
    Form->SetBounds(100, 100, 400, 300);
    List = new TTestList(Form);
    List->SetBorderStyle(cxcbsNone);
    List->SetBounds(10, 10, 2 * kColumnWidth + 40, 3 * kRowHeight + 40);
    List->SetParent(Form);
    Other = new TTestEdit(Form);
    Other->SetBounds(10, 200, 150, 24);
    Other->SetParent(Form);
    for (auto& Column : Columns) {
      Column = std::make_unique<TTestColumn>(nullptr);
      Column->SetPropertiesClass(TTestEditProperties::StaticClass());
      Column->Properties()->OnValidate =
          TcxEditValidateEvent(this, [](TObject*, Variant& V, TCaption& Error, bool& IsError) {
            if (VarToStr(V).find(u'!') == String::npos) return;
            Error = u"No exclamation marks";
            IsError = true;
          });
      Column->SetEditingControl(List);
    }
    TcxCustomDataController* DC = List->DataController();
    DC->SetRecordCount(3);
    for (Integer R = 0; R < 3; ++R)
      for (Integer I = 0; I < 2; ++I) DC->SetValue(R, I, Variant(String(1, Char(u'a' + R)) + Char(u'0' + I)));
    Form->Show();
    List->SetFocus();
    List->LayoutChanged();
    List->Controller()->FocusRecordAndItem(0, Columns[0].get());
    Application->ProcessMessages();
  }
  ~TListFixture() {
    ReleaseCapture();
    TestSetApplicationActive(true);
    Form->Free();
    Columns[0].reset();
    Columns[1].reset();
    Application->ProcessMessages();
    SetDialogService(OldDialogs);
  }

  TTestEdit* Editor() const { return static_cast<TTestEdit*>(List->EditingController()->Edit()); }
  String Cell(Integer ARecord, Integer AItem) const {
    return VarToStr(List->DataController()->GetValue(ARecord, AItem));
  }
  void Click(Integer ARecord, Integer AItem) {
    TestClick(List->Handle(), List->CellCenter(ARecord, AItem));
    Application->ProcessMessages();
  }
  static Word KeyOf(const std::string& AStep) {
    const std::pair<const char*, Word> Keys[] = {
        {"enter", VK_RETURN}, {"esc", VK_ESCAPE}, {"tab", VK_TAB}, {"down", VK_DOWN}, {"right", VK_RIGHT}};
    for (const auto& [Name, Key] : Keys)
      if (AStep == Name) return Key;
    return 0;
  }
  // "click:R,I", "t:<text>", "ime:<text>", a key ("enter", "esc", "tab",
  // "down", "right"), "leave" (focus
  // to the edit box), "away" (another program becomes active), "fail"
  // (the record refuses the value), "heal".
  void Run(const std::vector<std::string>& Steps) {
    for (const std::string& Step : Steps) {
      if (Step.rfind("click:", 0) == 0)
        Click(Step[6] - '0', Step[8] - '0');
      else if (Step.rfind("t:", 0) == 0)
        TestTypeText(UTF8ToString(Step.substr(2)));
      else if (Step.rfind("ime:", 0) == 0) {
        const String Text = UTF8ToString(Step.substr(4));
        TestInputMethodPreedit(Text.substr(0, 1));
        Application->ProcessMessages();
        TestInputMethodCommit(Text);
      } else if (Word Key = KeyOf(Step))
        TestKey(Key);
      else if (Step == "leave")
        Other->SetFocus();
      else if (Step == "away")
        TestSetApplicationActive(false);
      else if (Step == "fail")
        Columns[0]->StoreError = u"the record is locked";
      else if (Step == "heal")
        Columns[0]->StoreError.clear();
      else
        ADD_FAILURE() << "unknown step " << Step;
      Application->ProcessMessages();
    }
  }

  TRecordingDialogs Dialogs;
  TDialogService* OldDialogs = nullptr;
  TForm* Form;
  TTestList* List;
  TTestEdit* Other;
  std::unique_ptr<TTestColumn> Columns[2];
};

std::string Narrow(const String& S) { return StringToUTF8(S); }

TEST(EditingControl, EditorOpensStoresAndCloses) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Steps;
    const char* Cell00;          // record 0, item 0 afterwards
    const char* EditorText;      // nullptr: no editor open
    std::vector<std::string> Errors;
  };
  const TCase Cases[] = {
      {"click opens, Enter stores", {"click:0,0", "t:x", "enter"}, "x", nullptr, {}},
      {"typing opens with the key", {"t:q", "enter"}, "q", nullptr, {}},
      {"Esc drops the text", {"t:q", "esc"}, "a0", nullptr, {}},
      {"leaving the cell stores", {"t:q", "click:1,1"}, "q", "b1", {}},
      {"leaving the control stores", {"t:q", "leave"}, "q", nullptr, {}},
      {"another program keeps the editor", {"t:qr", "away"}, "a0", "qr", {}},
      {"composition opens the editor", {"ime:中文", "enter"}, "中文", nullptr, {}},
      {"invalid value keeps the editor", {"t:q!", "enter"}, "a0", "q!", {"No exclamation marks."}},
      {"invalid value kept on leaving the cell", {"t:q!", "click:1,1"}, "a0", "q!", {"No exclamation marks."}},
      {"invalid value dropped by Esc", {"t:q!", "enter", "esc"}, "a0", nullptr, {"No exclamation marks."}},
      {"failed store keeps the text", {"fail", "t:q", "enter"}, "a0", "q", {"the record is locked."}},
      {"failed store on leaving keeps the text", {"fail", "t:q", "leave"}, "a0", "q", {"the record is locked."}},
      {"failed store, then stored", {"fail", "t:q", "enter", "heal", "enter"}, "q", nullptr, {"the record is locked."}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TListFixture F;
    F.Run(Case.Steps);
    EXPECT_EQ(Narrow(F.Cell(0, 0)), Case.Cell00);
    TTestEdit* Editor = F.Editor();
    if (Case.EditorText) {
      ASSERT_NE(Editor, nullptr);
      EXPECT_TRUE(Editor->Visible());
      EXPECT_EQ(Narrow(Editor->Text), Case.EditorText);
    } else {
      EXPECT_EQ(Editor, nullptr);
    }
    std::vector<std::string> Errors;
    for (const String& T : F.Dialogs.Texts) Errors.push_back(Narrow(T));
    EXPECT_EQ(Errors, Case.Errors);
  }
}

// An application whose error hook only records (a program's logger): the
// reason a value was refused still reaches the user in a message box, once,
// whichever way the user leaves the cell; the editor stays on the text and
// the focus stays on the edited cell.
TEST(EditingControl, ARefusedValueIsShownWhateverTheApplicationsErrorHookDoes) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Steps;
    std::string Shown;
  };
  const TCase Cases[] = {
      {"Enter", {"t:q!", "enter"}, "No exclamation marks."},
      {"a click on another row", {"t:q!", "click:1,0"}, "No exclamation marks."},
      {"a click on another row and column", {"t:q!", "click:2,1"}, "No exclamation marks."},
      {"a click on another row, the store failing", {"fail", "t:q", "click:1,0"}, "the record is locked."},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TListFixture F;
    std::vector<std::string> Hooked;
    Application->OnException = TExceptionEvent(nullptr, [&](TObject*, Exception* E) {
      Hooked.push_back(Narrow(E->Message));
    });
    F.Run(Case.Steps);
    Application->OnException = nullptr;
    std::vector<std::string> Shown;
    for (const String& T : F.Dialogs.Texts) Shown.push_back(Narrow(T));
    EXPECT_EQ(Shown, std::vector<std::string>{Case.Shown});
    EXPECT_EQ(Hooked, std::vector<std::string>{});
    ASSERT_NE(F.Editor(), nullptr);
    EXPECT_TRUE(F.Editor()->Focused());
    EXPECT_EQ(F.Editor()->Text, UTF8ToString(Case.Steps[Case.Steps.size() - 2].substr(2)));
    EXPECT_EQ(F.List->Controller()->GetFocusedRecordIndex(), 0);
    EXPECT_EQ(F.List->Controller()->FocusedItem(), F.Columns[0].get());
    EXPECT_EQ(Narrow(F.Cell(0, 0)), "a0");
  }
}

TEST(EditingControl, KeysMoveTheFocusedCell) {
  struct TCase {
    const char* Name;
    std::function<void(TcxControlOptionsBehavior*)> Options;
    std::vector<std::string> Steps;
    Integer Record, Item;    // the focused cell afterwards
    const char* EditorText;  // nullptr: no editor open
  };
  const auto None = [](TcxControlOptionsBehavior*) {};
  const TCase Cases[] = {
      {"Down moves by row", None, {"down"}, 1, 0, nullptr},
      {"Right moves within the row", None, {"right"}, 0, 1, nullptr},
      {"Enter opens the editor", None, {"enter"}, 0, 0, "a0"},
      {"Enter moves on and opens the next editor",
       [](TcxControlOptionsBehavior* B) { B->GoToNextCellOnEnter = true; }, {"t:q", "enter"}, 0, 1, "a1"},
      {"Tab moves on", [](TcxControlOptionsBehavior* B) { B->SetGoToNextCellOnTab(true); }, {"tab"}, 0, 1, nullptr},
      {"Tab stops at the row's end", [](TcxControlOptionsBehavior* B) { B->SetGoToNextCellOnTab(true); },
       {"tab", "tab"}, 0, 1, nullptr},
      {"Tab cycles to the next row",
       [](TcxControlOptionsBehavior* B) {
         B->SetGoToNextCellOnTab(true);
         B->FocusCellOnCycle = true;
       },
       {"tab", "tab"}, 1, 0, nullptr},
      {"typing searches instead of editing", [](TcxControlOptionsBehavior* B) { B->SetIncSearch(true); }, {"t:c"},
       2, 0, nullptr},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TListFixture F;
    Case.Options(F.List->OptionsBehavior());
    F.Run(Case.Steps);
    TcxCustomControlController* Controller = F.List->Controller();
    EXPECT_EQ(Controller->GetFocusedRecordIndex(), Case.Record);
    ASSERT_NE(Controller->FocusedItem(), nullptr);
    EXPECT_EQ(Controller->FocusedItem()->ItemIndex(), Case.Item);
    if (Case.EditorText) {
      ASSERT_NE(F.Editor(), nullptr);
      EXPECT_EQ(F.List->EditingController()->EditingItem(), Controller->FocusedItem());
      EXPECT_EQ(Narrow(F.Editor()->Text), Case.EditorText);
    } else {
      EXPECT_EQ(F.Editor(), nullptr);
    }
  }
}

TEST(EditingControl, OneCachedEditorServesEveryCellOfAColumn) {
  TListFixture F;
  F.Click(1, 0);
  TTestEdit* First = F.Editor();
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(First->Parent(), F.List);
  EXPECT_EQ(Narrow(First->Text), "b0") << "the cell's value is loaded";
  const TRect Edit = F.List->ListViewInfo()->Cell(1, 0)->EditRect();
  EXPECT_EQ(First->BoundsRect().Left, Edit.Left);
  EXPECT_EQ(First->BoundsRect().Top, Edit.Top);
  EXPECT_TRUE(First->Focused());
  EXPECT_TRUE(F.Columns[0]->IsFocusedItem());
  EXPECT_FALSE(F.Columns[1]->IsFocusedItem());
  EXPECT_EQ(F.Columns[1]->FocusedCellViewInfo(), F.List->ListViewInfo()->Cell(1, 1));
  EXPECT_TRUE(F.Columns[1]->IsCellVisible());
  F.Click(2, 0);
  EXPECT_EQ(F.Editor(), First) << "the same hidden editor moves to the next cell";
  EXPECT_EQ(Narrow(First->Text), "c0");
  EXPECT_EQ(F.List->EditingController()->EditList()->Count(), 1);
  F.Click(2, 1);
  EXPECT_NE(F.Editor(), First) << "another column has its own property set and editor";
  EXPECT_FALSE(First->Visible());
  EXPECT_EQ(F.List->EditingController()->EditList()->Count(), 2);
  F.Run({"esc"});
  EXPECT_EQ(F.Editor(), nullptr);
  EXPECT_TRUE(F.List->Focused()) << "the focus goes back to the control";
}

// Which press focuses a cell and which opens its editor, at the press or
// at the release.
TEST(EditingControl, PressesByButtonAndDragMode) {
  struct TCase {
    const char* Name;
    Integer Button;
    TDragMode DragMode;
    Integer FocusedRecord;  // after the press
    bool OpenAtPress;  // (a press that may start a drag never opens it)
    bool OpenAtRelease;
  };
  const TCase Cases[] = {
      {"left", tbLeft, dmManual, 2, true, true},
      {"right: focus only", tbRight, dmManual, 2, false, false},
      {"middle: nothing", tbMiddle, dmManual, 0, false, false},
      {"left, automatic dragging: at the release", tbLeft, dmAutomatic, 2, false, true},
  };
  for (const TCase& C : Cases) {
    TListFixture F;
    F.List->SetDragMode(C.DragMode);
    const TPoint At = F.List->CellCenter(2, 1);
    EXPECT_EQ(F.List->Controller()->OpensEditorOnMouseDown(), C.DragMode == dmManual) << C.Name;
    // A press that may start a drag waits in the drag detection for the
    // mouse to move or be released: the release comes while it waits.
    const HWND Handle = F.List->Handle();
    // The click is handled before the control's OnMouseUp hears of it: an
    // editor opened at the release is open there.
    std::optional<bool> OpenInOnMouseUp;
    F.List->OnMouseUp = TMouseEvent(nullptr, [&](TObject*, TMouseButton, TShiftState, Integer, Integer) {
      OpenInOnMouseUp = F.Editor() != nullptr;
    });
    if (C.DragMode == dmAutomatic)
      F.List->OnMouseDown = TMouseEvent(nullptr, [Handle, At](TObject*, TMouseButton, TShiftState, Integer, Integer) {
        PostMessage(Handle, WM_LBUTTONUP, 0, PointToLParam(At));
      });
    TestMousePress(Handle, At, C.Button);
    F.List->OnMouseDown = TMouseEvent();
    if (C.DragMode == dmManual) {
      EXPECT_EQ(F.List->Controller()->GetFocusedRecordIndex(), C.FocusedRecord) << C.Name;
      EXPECT_EQ(F.Editor() != nullptr, C.OpenAtPress) << C.Name;
      TestMouseRelease(Handle, At, C.Button);
    }
    Application->ProcessMessages();
    EXPECT_EQ(F.List->Controller()->GetFocusedRecordIndex(), C.FocusedRecord) << C.Name;
    EXPECT_EQ(F.Editor() != nullptr, C.OpenAtRelease) << C.Name;
    if (C.OpenAtRelease) {
      EXPECT_EQ(Narrow(F.Editor()->Text), "c1") << C.Name;
    }
    EXPECT_EQ(OpenInOnMouseUp, std::optional<bool>(C.OpenAtRelease)) << C.Name;
    F.List->OnMouseUp = TMouseEvent();
  }
}

// With AlwaysShowEditor and no per-record choice of editor, a move to
// another record keeps the editor open with that record's value; a
// per-record choice closes it and opens it anew.
TEST(EditingControl, AlwaysShowEditorKeepsTheEditorAcrossRecords) {
  TListFixture F;
  F.List->OptionsBehavior()->AlwaysShowEditor = true;
  F.Click(0, 1);
  TTestEdit* Open = F.Editor();
  ASSERT_NE(Open, nullptr);
  EXPECT_FALSE(F.List->EditingController()->MustCloseEditorOnRecordChange());
  F.List->DataController()->FocusRecord(1);
  Application->ProcessMessages();
  ASSERT_EQ(F.Editor(), Open) << "the same editor stays";
  EXPECT_EQ(Narrow(F.Editor()->Text), "b1") << "with the new record's value";
  F.Columns[1]->OnGetEditProperties =
      TcxGetEditPropertiesEvent(&F, [](TObject*, Integer, TcxCustomEditProperties*&) {});
  EXPECT_TRUE(F.List->EditingController()->MustCloseEditorOnRecordChange());
  F.List->DataController()->FocusRecord(2);
  Application->ProcessMessages();
  ASSERT_NE(F.Editor(), nullptr) << "opened again on the new record";
  EXPECT_EQ(Narrow(F.Editor()->Text), "c1");
}

TEST(EditingControl, WithoutImmediateEditorASecondClickOpensAfterTheDoubleClickTime) {
  TListFixture F;
  TTestClock Clock;
  F.List->OptionsBehavior()->ImmediateEditor = false;
  F.Click(1, 0);
  EXPECT_EQ(F.Editor(), nullptr) << "the first click focuses the cell";
  EXPECT_FALSE(F.List->EditingController()->HasDelayTimer());
  F.Click(1, 0);
  EXPECT_EQ(F.Editor(), nullptr);
  EXPECT_TRUE(F.List->EditingController()->HasDelayTimer());
  Clock.Advance(GetDoubleClickTime());
  Application->ProcessMessages();
  ASSERT_NE(F.Editor(), nullptr) << "a click on the focused cell opens its editor once the time passed";
  EXPECT_EQ(Narrow(F.Editor()->Text), "b0");
  // The late editor counts as open at the press: a drag's end opens it again.
  F.List->Controller()->DragOver();
  EXPECT_EQ(F.Editor(), nullptr);
  const TPoint P = F.List->CellCenter(1, 0);
  F.List->Controller()->EndDrag(P.X, P.Y);
  ASSERT_NE(F.Editor(), nullptr);
  F.Run({"esc"});
  // A double click frees the timer and arms none.
  TestDoubleClick(F.List->Handle(), F.List->CellCenter(1, 0));
  Application->ProcessMessages();
  EXPECT_FALSE(F.List->EditingController()->HasDelayTimer());
  Clock.Advance(GetDoubleClickTime());
  Application->ProcessMessages();
  EXPECT_EQ(F.Editor(), nullptr);
}

// The first key asks whether the record may be edited; a data notice sent
// while the record begins its edit does not reload the editor, so the key
// adds to the text instead of replacing the reloaded, selected value.
TEST(EditingControl, TheFirstKeyIsNotUndoneByANoticeOfTheRecordsEditStart) {
  TListFixture F;
  F.Run({"click:1,0"});
  ASSERT_NE(F.Editor(), nullptr);
  F.Editor()->Selected = false;  // the caret after the text
  Integer Notices = 0;
  F.Columns[0]->OnInitEditing = [&] {
    TcxLayoutChangedInfo Info;
    F.List->ApplyDataChange(&Info);
    ++Notices;
  };
  F.Run({"t:x"});
  EXPECT_EQ(Notices, 1);
  EXPECT_EQ(Narrow(F.Editor()->Text), "b0x");
  F.Run({"enter"});
  EXPECT_EQ(Narrow(F.Cell(1, 0)), "b0x");
  // Outside that question a layout notice still reloads the open editor.
  F.Columns[0]->OnInitEditing = nullptr;
  F.Run({"click:2,0"});
  ASSERT_NE(F.Editor(), nullptr);
  F.Editor()->Text = u"stale";
  TcxLayoutChangedInfo Info;
  F.List->ApplyDataChange(&Info);
  EXPECT_EQ(Narrow(F.Editor()->Text), "c0");
}

// While the platform drags the control no editor opens; once the drag is
// over one does.
TEST(EditingControl, NoEditorOpensWhileTheControlIsDragged) {
  TListFixture F;
  F.List->BeginDrag(true);
  ASSERT_TRUE(F.List->Dragging());
  EXPECT_TRUE(F.List->EditingController()->IsDragging());
  F.List->EditingController()->ActivateCellEditor(nullptr);
  EXPECT_EQ(F.Editor(), nullptr);
  CancelDrag();
  Application->ProcessMessages();
  EXPECT_FALSE(F.List->EditingController()->IsDragging());
  F.List->EditingController()->ActivateCellEditor(nullptr);
  EXPECT_NE(F.Editor(), nullptr);
}

TEST(EditingControl, EscInAnUnchangedEditorCancelsTheRecord) {
  TListFixture F;
  TcxCustomDataController* DC = F.List->DataController();
  F.Run({"t:q", "enter"});
  ASSERT_NE(DC->GetEditState() & dceModified, 0) << "the record holds the stored value, not yet posted";
  F.Click(0, 0);
  ASSERT_NE(F.Editor(), nullptr);
  F.Run({"esc"});
  EXPECT_EQ(F.Editor(), nullptr);
  EXPECT_EQ(DC->GetEditState(), 0) << "Esc reached the control";
  EXPECT_EQ(Narrow(F.Cell(0, 0)), "a0");
}

// Leaving the control cancels a new record only while nothing was put into
// it: a value being typed, or one already stored, keeps the record and the
// value.
TEST(EditingControl, LeavingCancelsOnlyAnUntouchedNewRecord) {
  struct {
    const char* Name;
    std::vector<std::string> Steps;  // after the new record is appended
    bool Kept;
  } Cases[] = {
      {"nothing done", {}, false},
      {"editor opened, nothing typed", {"click:3,0"}, false},
      {"a value being typed", {"click:3,0", "t:new"}, true},
      {"a value stored", {"click:3,0", "t:new", "enter"}, true},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TListFixture F;
    TcxCustomDataController* DC = F.List->DataController();
    DC->Append();
    ASSERT_EQ(DC->GetRecordCount(), 4);
    F.Run(Case.Steps);
    F.Run({"leave"});
    EXPECT_EQ(F.Editor() && F.Editor()->Focused(), false);
    ASSERT_EQ(DC->GetRecordCount(), Case.Kept ? 4 : 3);
    if (Case.Kept) {
      EXPECT_EQ(Narrow(F.Cell(3, 0)), "new");
    }
    EXPECT_EQ(Narrow(F.Cell(2, 0)), "c0");
  }
}

// The focus may come into the control unless its open editor must keep
// it: always with AlwaysShowEditor, otherwise while its text is invalid
// (asking raises the editor's error).
TEST(EditingControl, MayTakeFocusAsksTheOpenEditor) {
  enum TAnswer { Yes, No, Raises };
  struct {
    const char* Name;
    std::vector<std::string> Steps;
    bool AlwaysShowEditor;
    TAnswer Expected;
  } Cases[] = {
      {"the focus is elsewhere", {"leave"}, true, Yes},
      {"no editor open", {}, false, Yes},
      {"a valid text", {"click:1,0", "t:x"}, false, Yes},
      {"an invalid text", {"click:1,0", "t:x!"}, false, Raises},
      {"AlwaysShowEditor", {"click:1,0", "t:x"}, true, No},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TListFixture F;
    F.List->OptionsBehavior()->AlwaysShowEditor = Case.AlwaysShowEditor;
    F.Run(Case.Steps);
    if (Case.Expected == Raises) {
      EXPECT_ANY_THROW(F.List->Controller()->MayTakeFocus());
      EXPECT_NE(F.Editor(), nullptr) << "the editor stays on the invalid text";
    } else {
      EXPECT_EQ(F.List->Controller()->MayTakeFocus(), Case.Expected == Yes);
    }
  }
}

// A press on the control asks first whether the focus may come in: an
// editor holding an invalid text refuses it, so the focus never leaves the
// editor; a valid text lets the click move on.
TEST(EditingControl, APressOnTheControlAsksTheEditorFirst) {
  struct {
    const char* Name;
    const char* Typed;
    bool Double;
    Integer FocusChanges;  // of the editor, during the press
    Integer Record;        // focused afterwards
  } Cases[] = {
      {"invalid text, click", "x!", false, 0, 0},
      {"invalid text, double click", "x!", true, 0, 0},
      {"valid text, click", "x", false, 1, 1},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TListFixture F;
    F.Run({"click:0,0", std::string("t:") + Case.Typed});
    TcxCustomEdit* Edit = F.Editor();
    ASSERT_NE(Edit, nullptr);
    Integer Changes = 0;
    const TNotifyEvent Chained = Edit->OnFocusChanged;
    Edit->OnFocusChanged = TNotifyEvent(nullptr, [&](TObject* S) {
      ++Changes;
      Chained(S);
    });
    std::vector<std::string> Hooked;
    Application->OnException = TExceptionEvent(nullptr, [&](TObject*, Exception* E) {
      Hooked.push_back(Narrow(E->Message));
    });
    if (Case.Double) TestDoubleClick(F.List->Handle(), F.List->CellCenter(1, 0));
    else F.Click(1, 0);
    Application->ProcessMessages();
    Application->OnException = nullptr;
    EXPECT_EQ(Changes, Case.FocusChanges);
    EXPECT_EQ(F.List->Controller()->GetFocusedRecordIndex(), Case.Record);
    EXPECT_EQ(Hooked, std::vector<std::string>{});
    if (Case.FocusChanges) EXPECT_TRUE(F.Dialogs.Texts.empty());
    else EXPECT_FALSE(F.Dialogs.Texts.empty()) << "the user is told why the press did nothing";
    if (F.Editor() == Edit) Edit->OnFocusChanged = Chained;
  }
}

// An item added to a shown control gets its cells at once; one removed
// takes them along.
// Companions that note when they are made and freed.
std::vector<std::string> GCompanionLog;
template <class TBase> class TLogged : public TBase {
public:
  TLogged(const char* AName, TPersistent* AOwner, IcxEditingControl* AControl)
      : TBase(AOwner, AControl), FName(AName) {
    GCompanionLog.push_back(FName + " made");
  }
  ~TLogged() override { GCompanionLog.push_back(FName + " freed"); }

private:
  std::string FName;
};

class TLoggedController : public TTestController {
  KORVANE_CLASS(TLoggedController, TTestController)
  explicit TLoggedController(TcxEditingControl* AControl) : TTestController(AControl) {
    GCompanionLog.push_back("controller made");
  }
  ~TLoggedController() override {
    // The options are still there while the controller goes.
    GCompanionLog.push_back(EditingControl()->OptionsBehavior() ? "controller freed" : "controller freed late");
  }
};

class TLoggedList : public TcxExtEditingControl {
  KORVANE_CLASS(TLoggedList, TcxExtEditingControl)
  explicit TLoggedList(TComponent* AOwner) : TcxExtEditingControl(AOwner) { CreateSubobjects(); }

protected:
  std::unique_ptr<TcxControlOptionsBehavior> CreateOptionsBehavior() override {
    return std::make_unique<TLogged<TcxControlOptionsBehavior>>("behavior", nullptr, this);
  }
  std::unique_ptr<TcxControlOptionsData> CreateOptionsData() override {
    return std::make_unique<TLogged<TcxControlOptionsData>>("data", nullptr, this);
  }
  std::unique_ptr<TcxControlOptionsView> CreateOptionsView() override {
    return std::make_unique<TLogged<TcxControlOptionsView>>("view", nullptr, this);
  }
  std::unique_ptr<TcxCustomControlController> CreateController() override {
    return std::make_unique<TLoggedController>(this);
  }
  std::unique_ptr<TcxCustomControlViewInfo> CreateViewInfo() override {
    return std::make_unique<TTestListViewInfo>(this);
  }
};

// The control that owns its options makes them before its other companions
// and frees them after; its options interface answers them, and writing
// the behavior or view options copies the given settings.
TEST(EditingControl, TheOptionsAreMadeFirstAndFreedLast) {
  EnsureGuiRuntime();
  GCompanionLog.clear();
  auto* List = new TLoggedList(nullptr);
  IcxEditingControlOptions* Options = List->GetOptions();
  EXPECT_EQ(Options->GetOptionsBehavior(), List->OptionsBehavior());
  EXPECT_EQ(Options->GetOptionsData(), List->OptionsData());
  EXPECT_EQ(Options->GetOptionsView(), List->OptionsView());
  TcxControlOptionsBehavior Behavior(nullptr, List);
  Behavior.AlwaysShowEditor = true;
  List->SetOptionsBehavior(&Behavior);
  EXPECT_TRUE(List->OptionsBehavior()->AlwaysShowEditor);
  EXPECT_NE(List->OptionsBehavior(), &Behavior);
  TcxControlOptionsView View(nullptr, List);
  View.SetCellAutoHeight(true);
  List->SetOptionsView(&View);
  EXPECT_TRUE(List->OptionsView()->CellAutoHeight());
  List->Free();
  const std::vector<std::string> Expected{"behavior made",    "data made",   "view made",  "controller made",
                                          "controller freed", "view freed", "data freed", "behavior freed"};
  EXPECT_EQ(GCompanionLog, Expected);
}

// The companions are made in the order styles, brush cache, controller, data
// controller, view info and freed as view info, brush cache, controller,
// data controller, styles: each notes whether the brush cache is there.
class TCacheLoggedList : public TcxExtEditingControl {
  KORVANE_CLASS(TCacheLoggedList, TcxExtEditingControl)
  explicit TCacheLoggedList(TComponent* AOwner) : TcxExtEditingControl(AOwner) { CreateSubobjects(); }
  // Reached through the editing control, not this class: the companions are
  // freed while the control's base destructor runs.
  static void Note(TcxEditingControl* AControl, const std::string& AWhat) {
    GCompanionLog.push_back(AWhat + (AControl->BrushCache() ? " +cache" : " -cache"));
  }

protected:
  template <class TBase> struct TNoted : TBase {
    template <class... A>
    TNoted(TCacheLoggedList* AList, std::string AName, A... Args) : TBase(Args...), List(AList), Name(AName) {
      Note(List, Name + " made");
    }
    ~TNoted() override { Note(List, Name + " freed"); }
    TcxEditingControl* List;
    std::string Name;
  };
  std::unique_ptr<TcxCustomControlStyles> CreateStyles() override {
    return std::make_unique<TNoted<TcxCustomControlStyles>>(this, "styles", this);
  }
  std::unique_ptr<TcxCustomControlController> CreateController() override {
    return std::make_unique<TNoted<TTestController>>(this, "controller", this);
  }
  std::unique_ptr<TcxCustomDataController> CreateDataController() override {
    return std::make_unique<TNoted<TcxControlDataController>>(this, "data controller", this, this);
  }
  std::unique_ptr<TcxCustomControlViewInfo> CreateViewInfo() override {
    return std::make_unique<TNoted<TTestListViewInfo>>(this, "view info", this);
  }
  std::unique_ptr<TcxCustomEditStyle> CreateEditStyle() override {
    return std::make_unique<TNoted<TcxEditStyle>>(this, "edit style", nullptr, false);
  }
};

TEST(EditingControl, TheBrushCacheStandsBetweenTheStylesAndTheControllerAndOutlivesTheViewInfo) {
  EnsureGuiRuntime();
  GCompanionLog.clear();
  auto* List = new TCacheLoggedList(nullptr);
  List->Free();
  // Two edit styles: the cells' and the one editors are measured in.
  const std::vector<std::string> Expected{"styles made -cache",
                                          "edit style made +cache",
                                          "edit style made +cache",
                                          "controller made +cache",
                                          "data controller made +cache",
                                          "view info made +cache",
                                          "view info freed +cache",
                                          "controller freed -cache",
                                          "edit style freed -cache",
                                          "edit style freed -cache",
                                          "data controller freed -cache",
                                          "styles freed -cache"};
  EXPECT_EQ(GCompanionLog, Expected);
}

// A descendant whose own data controller class takes the place of the one
// the base made, after the base has set it up.
class TReplacedDataController : public TActionDataController {
  KORVANE_CLASS(TReplacedDataController, TActionDataController)
  TReplacedDataController(TcxEditingControl* AControl, std::string AName)
      : TActionDataController(AControl, AControl), Name(std::move(AName)) {}
  ~TReplacedDataController() override { GCompanionLog.push_back(Name + " freed"); }
  std::string Name;
};

class TReplacingList : public TTestList {
  KORVANE_CLASS(TReplacingList, TTestList)
  explicit TReplacingList(const std::function<void(TcxCustomDataController*)>& ASetUpFirst) : TTestList(nullptr) {
    ReplaceDataController(std::make_unique<TReplacedDataController>(this, "first"));
    ASetUpFirst(DataController());
    ReplaceDataController(std::make_unique<TReplacedDataController>(this, "second"));
  }
};

TEST(EditingControl, AReplacedDataControllerTakesTheSettingsAndTheFirstOneGoes) {
  EnsureGuiRuntime();
  GCompanionLog.clear();
  Integer Changes = 0;
  constexpr TcxDataControllerOptions kOptions = dcoCompareIgnoreCase | dcoPostEachValue;
  auto* List = new TReplacingList([&](TcxCustomDataController* AFirst) {
    AFirst->SetOptions(kOptions);
    AFirst->OnDataChanged = TNotifyEvent(&Changes, [&](TObject*) { ++Changes; });
  });
  EXPECT_EQ(GCompanionLog, std::vector<std::string>{"first freed"});
  auto* Second = dynamic_cast<TReplacedDataController*>(List->DataController());
  ASSERT_NE(Second, nullptr);
  EXPECT_EQ(Second->Name, "second");
  // The control's data interface answers the new one as well.
  EXPECT_EQ(List->GetControlDataController(), Second);
  EXPECT_EQ(Second->GetOptions(), kOptions);
  // The handler went along (the copy itself may already have raised it).
  const Integer Before = Changes;
  Second->OnDataChanged(Second);
  EXPECT_EQ(Changes, Before + 1);
  List->Free();
  EXPECT_EQ(GCompanionLog, (std::vector<std::string>{"first freed", "second freed"}));
}

// A descendant's edit style is the one the cells and the measuring use; its
// look and feel follows the control's.
class TOwnEditStyle : public TcxEditStyle {
  KORVANE_CLASS(TOwnEditStyle, TcxEditStyle)
  using TcxEditStyle::TcxEditStyle;
};

class TOwnEditStyleList : public TcxExtEditingControl {
  KORVANE_CLASS(TOwnEditStyleList, TcxExtEditingControl)
  explicit TOwnEditStyleList(TComponent* AOwner) : TcxExtEditingControl(AOwner) { CreateSubobjects(); }

protected:
  std::unique_ptr<TcxCustomControlController> CreateController() override {
    return std::make_unique<TTestController>(this);
  }
  std::unique_ptr<TcxCustomControlViewInfo> CreateViewInfo() override {
    return std::make_unique<TTestListViewInfo>(this);
  }
  std::unique_ptr<TcxCustomEditStyle> CreateEditStyle() override {
    return std::make_unique<TOwnEditStyle>(nullptr, false);
  }
};

TEST(EditingControl, TheEditStyleComesFromTheControlsFactory) {
  EnsureGuiRuntime();
  auto* List = new TOwnEditStyleList(nullptr);
  ASSERT_NE(dynamic_cast<TOwnEditStyle*>(List->EditStyle()), nullptr);
  EXPECT_EQ(List->EditStyle()->LookAndFeel()->Master(), List->LookAndFeel());
  TcxCustomEditStyle* Measure = List->GetMeasureEditStyle(nullptr, ebtNone);
  EXPECT_NE(dynamic_cast<TOwnEditStyle*>(Measure), nullptr);
  EXPECT_NE(Measure, List->EditStyle());
  EXPECT_EQ(Measure->LookAndFeel()->Master(), List->LookAndFeel());
  List->Free();
}

// The view info is calculated with the brush cache locked: a brush released
// meanwhile stays in the cache until the calculation ends.
TEST(EditingControl, TheViewInfoIsCalculatedUnderTheBrushCachesLock) {
  TListFixture F;
  TcxBrushCache* Cache = F.List->BrushCache();
  ASSERT_NE(Cache, nullptr);
  Cache->AddColor(clLime);
  std::vector<Integer> Seen;
  F.List->ListViewInfo()->OnCalculated = [&] {
    Seen.push_back(Cache->LockCount());
    Cache->ReleaseColor(clLime);
    Seen.push_back(Cache->Count());
  };
  F.List->LayoutChanged();
  EXPECT_EQ(Seen, (std::vector<Integer>{1, 1}));
  EXPECT_EQ(Cache->LockCount(), 0);
  EXPECT_EQ(Cache->Count(), 0);
}

TEST(EditingControl, AddingOrRemovingAnItemLaysTheControlOut) {
  TListFixture F;
  auto Added = std::make_unique<TTestColumn>(nullptr);
  Added->SetPropertiesClass(TTestEditProperties::StaticClass());
  Added->SetEditingControl(F.List);
  EXPECT_FALSE(F.List->ViewInfo()->IsDirty());
  ASSERT_NE(F.List->ListViewInfo()->Cell(1, 2), nullptr);
  EXPECT_TRUE(F.List->ListViewInfo()->Cell(1, 2)->Visible());
  Added.reset();
  EXPECT_FALSE(F.List->ViewInfo()->IsDirty());
  EXPECT_EQ(F.List->ListViewInfo()->Cell(1, 2), nullptr);
}

TEST(EditingControl, AColumnDestroyedWhileEditedTakesItsEditorAlong) {
  TListFixture F;
  F.Run({"click:1,1", "t:zz"});
  ASSERT_NE(F.Editor(), nullptr);
  F.List->OptionsBehavior()->CellHints = true;
  TestMouseMove(F.List->Handle(), F.List->CellCenter(2, 1));
  Application->ProcessMessages();
  F.Columns[1].reset();
  Application->ProcessMessages();
  EXPECT_EQ(F.Editor(), nullptr);
  EXPECT_EQ(F.List->ItemCount(), 1);
  EXPECT_EQ(F.List->Controller()->FocusedItem(), nullptr);
  EXPECT_FALSE(F.List->Controller()->HotTrackController()->HintVisible());
  // The remaining column still edits.
  F.Run({"click:2,0", "t:k", "enter"});
  EXPECT_EQ(Narrow(F.Cell(2, 0)), "k");
}

// A repository item of the test's editor kind.
class TTestRepositoryItem : public TcxEditRepositoryItem {
  KORVANE_CLASS(TTestRepositoryItem, TcxEditRepositoryItem)
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxCustomEditPropertiesClass GetPropertiesClass() const override { return TTestEditProperties::StaticClass(); }
};

bool CachesEditorOf(TcxInplaceEditList* AList, const TcxCustomEditProperties* AProperties) {
  for (Integer I = 0; I < AList->Count(); ++I)
    if (AList->Items(I).Properties == AProperties) return true;
  return false;
}

// The cached editor of a property set goes exactly when the property set
// goes: a column destroyed or given another kind of editor, a repository
// item destroyed. A column that only stops using a repository item leaves
// the item's editor to the other columns that use it.
TEST(EditingControl, ACachedEditorGoesExactlyWhenItsPropertySetGoes) {
  enum TChange { chDestroyColumn, chChangeKind, chDestroyItem, chLeaveItem };
  const struct {
    const char* Name;
    TChange Change;
    bool Removed;
  } Cases[] = {{"column destroyed", chDestroyColumn, true},
               {"column given another kind", chChangeKind, true},
               {"repository item destroyed", chDestroyItem, true},
               {"column leaves the repository item", chLeaveItem, false}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TListFixture F;
    auto Repository = std::make_unique<TcxEditRepository>(nullptr);
    TcxEditRepositoryItem* Item = Repository->CreateItem(TTestRepositoryItem::StaticClass());
    const bool UsesItem = Case.Change == chDestroyItem || Case.Change == chLeaveItem;
    if (UsesItem) F.Columns[1]->SetRepositoryItem(Item);
    F.Run({"click:1,1", "esc"});
    TcxInplaceEditList* Cache = F.List->EditingController()->EditList();
    TcxCustomEditProperties* Used = F.Columns[1]->ResolvedProperties();
    ASSERT_TRUE(CachesEditorOf(Cache, Used));
    const Integer Before = Cache->Count();
    switch (Case.Change) {
      case chDestroyColumn: F.Columns[1].reset(); break;
      case chChangeKind: F.Columns[1]->SetPropertiesClass(TcxTextEditProperties::StaticClass()); break;
      case chDestroyItem: Repository.reset(); break;
      case chLeaveItem: F.Columns[1]->SetRepositoryItem(nullptr); break;
    }
    Application->ProcessMessages();
    EXPECT_EQ(Cache->Count(), Before - (Case.Removed ? 1 : 0));
    if (Case.Change != chLeaveItem) {
      EXPECT_FALSE(CachesEditorOf(Cache, Used)) << "no editor stays paired with a freed property set";
    } else {
      EXPECT_TRUE(CachesEditorOf(Cache, Used));
    }
  }
}

// Two columns share a repository item; column 1 is edited while column 0
// stops using the item: the edit goes on and the typed text is stored. The
// item then goes while column 1 is edited: the typed text is stored too.
TEST(EditingControl, TypedTextSurvivesChangesOfASharedRepositoryItem) {
  TListFixture F;
  auto Repository = std::make_unique<TcxEditRepository>(nullptr);
  TcxEditRepositoryItem* Item = Repository->CreateItem(TTestRepositoryItem::StaticClass());
  F.Columns[0]->SetRepositoryItem(Item);
  F.Columns[1]->SetRepositoryItem(Item);
  F.Run({"click:1,1", "t:note btyped"});
  ASSERT_NE(F.Editor(), nullptr);
  F.Columns[0]->SetRepositoryItem(nullptr);
  Application->ProcessMessages();
  ASSERT_NE(F.Editor(), nullptr) << "the edit of column 1 goes on";
  EXPECT_EQ(Narrow(F.Editor()->Text), "note btyped");
  F.Run({"enter"});
  EXPECT_EQ(Narrow(F.Cell(1, 1)), "note btyped");
  // The item itself goes while column 1 is edited: what was typed is stored.
  F.Run({"click:2,1", "t:kept"});
  ASSERT_NE(F.Editor(), nullptr);
  Repository.reset();
  Application->ProcessMessages();
  EXPECT_EQ(F.Editor(), nullptr);
  EXPECT_EQ(Narrow(F.Cell(2, 1)), "kept");
}

// The property set of an open editor goes while the typed text is invalid:
// nothing can be stored, the edit ends without it, and no error escapes
// from the freeing (the kind goes, or the item; the item goes also after
// the column has left it while another column edits through it).
TEST(EditingControl, AnInvalidTextEndsWithoutStoringWhenItsPropertySetGoes) {
  enum TChange { chItemGoes, chKindChanges };
  const struct {
    const char* Name;
    TChange Change;
  } Cases[] = {{"the item goes", chItemGoes}, {"the column takes another kind", chKindChanges}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TListFixture F;
    auto Repository = std::make_unique<TcxEditRepository>(nullptr);
    TcxEditRepositoryItem* Item = Repository->CreateItem(TTestRepositoryItem::StaticClass());
    Item->Properties()->OnValidate = F.Columns[1]->Properties()->OnValidate;
    if (Case.Change == chItemGoes) F.Columns[1]->SetRepositoryItem(Item);
    F.Run({"click:1,1", "t:x!"});
    ASSERT_NE(F.Editor(), nullptr);
    EXPECT_NO_THROW({
      if (Case.Change == chItemGoes)
        Repository.reset();
      else
        F.Columns[1]->SetPropertiesClass(TcxTextEditProperties::StaticClass());
      Application->ProcessMessages();
    });
    EXPECT_EQ(F.Editor(), nullptr);
    EXPECT_EQ(Narrow(F.Cell(1, 1)), "b1");
  }
}

TEST(EditingControl, CellHintsShowOverCellsButNotOverTheEditor) {
  TListFixture F;
  TcxHotTrackController* Hints = F.List->Controller()->HotTrackController();
  TestMouseMove(F.List->Handle(), F.List->CellCenter(2, 1));
  Application->ProcessMessages();
  EXPECT_FALSE(Hints->HintVisible()) << "cell hints are off by default";
  F.List->OptionsBehavior()->CellHints = true;
  TestMouseMove(F.List->Handle(), F.List->CellCenter(1, 1));
  Application->ProcessMessages();
  EXPECT_TRUE(Hints->HintVisible());
  EXPECT_EQ(Narrow(Hints->HintText()), "whole text");
  const TPoint Cell = F.List->ClientToScreen(F.List->ListViewInfo()->Cell(1, 1)->ContentRect().TopLeft());
  EXPECT_EQ(Hints->HintRect().Left, Cell.X - 1);
  EXPECT_EQ(Hints->HintTimer()->Interval(), cxHintHidePause);
  EXPECT_TRUE(Hints->HintTimer()->Enabled());
  {
    TTestClock Clock;
    Clock.Advance(cxHintHidePause);
    Application->ProcessMessages();
    EXPECT_FALSE(Hints->HintVisible()) << "the hint hides after its pause";
  }
  // The mouse moves on within the same cell: the hidden hint stays hidden.
  TestMouseMove(F.List->Handle(), TPoint{F.List->CellCenter(1, 1).X + 2, F.List->CellCenter(1, 1).Y});
  Application->ProcessMessages();
  EXPECT_FALSE(Hints->HintVisible()) << "the hint came back on the same cell";
  TestMouseMove(F.List->Handle(), F.List->CellCenter(2, 1));
  Application->ProcessMessages();
  EXPECT_TRUE(Hints->HintVisible());
  // Another cell: the hint follows; the edited cell shows none.
  F.Click(0, 0);
  EXPECT_FALSE(Hints->HintVisible()) << "a press hides the hint";
  TestMouseMove(F.List->Handle(), TPoint{F.List->CellCenter(0, 0).X + 1, F.List->CellCenter(0, 0).Y});
  Application->ProcessMessages();
  EXPECT_FALSE(Hints->HintVisible());
  TestMouseMove(F.List->Handle(), F.List->CellCenter(2, 0));
  Application->ProcessMessages();
  EXPECT_TRUE(Hints->HintVisible());
}

// An editor is prepared only in a control that has the focus: asked while
// another control holds it, none opens; once the control is focused it does.
TEST(EditingControl, AnEditorOpensOnlyInTheFocusedControl) {
  TListFixture F;
  F.Other->SetFocus();
  Application->ProcessMessages();
  ASSERT_FALSE(F.List->Focused());
  F.List->EditingController()->ActivateCellEditor(F.Columns[1].get());
  Application->ProcessMessages();
  EXPECT_EQ(F.Editor(), nullptr);
  EXPECT_TRUE(F.Other->Focused());
  F.List->SetFocus();
  F.List->EditingController()->ActivateCellEditor(F.Columns[1].get());
  Application->ProcessMessages();
  ASSERT_NE(F.Editor(), nullptr);
  EXPECT_TRUE(F.Editor()->Visible());
  EXPECT_EQ(F.List->EditingController()->EditingItem(), F.Columns[1].get());
}

// A cell shows its hint only while its form is the active one.
TEST(EditingControl, CellHintsWaitForTheirFormToBeActive) {
  TListFixture F;
  F.List->OptionsBehavior()->CellHints = true;
  TcxHotTrackController* Hints = F.List->Controller()->HotTrackController();
  auto Hover = [&](Integer ARecord) {
    TestMouseMove(F.List->Handle(), F.List->CellCenter(ARecord, 1));
    Application->ProcessMessages();
  };
  auto* Other = new TForm(nullptr);
  Other->SetBounds(600, 100, 200, 100);
  Other->Show();
  Application->ProcessMessages();
  ASSERT_FALSE(F.Form->Active());
  Hover(1);
  EXPECT_FALSE(Hints->HintVisible()) << "another form is active";
  Other->Free();
  F.Form->Show();
  F.Form->SetFocus();
  Application->ProcessMessages();
  ASSERT_TRUE(F.Form->Active());
  Hover(2);
  EXPECT_TRUE(Hints->HintVisible());
}

// An element that wants its hint under the mouse cursor: its hint point is
// where it was asked.
class TBelowCursorElement : public TObject, public IcxHintHotTrackItem {
  KORVANE_CLASS(TBelowCursorElement, TObject)
  TPoint GetHintPoint() const override { return FAskedAt; }
  bool NeedShowHint(TcxCanvas*, const TPoint& P, String& AText, bool& AIsHintBelowCursor, TRect& ATextRect) override {
    FAskedAt = P;
    AText = u"under the cursor";
    AIsHintBelowCursor = true;
    ATextRect = TRect{0, 0, 80, 16};
    return true;
  }

private:
  TPoint FAskedAt;
};

// Where a hint goes: from the element's hint point, past the rows the
// current cursor draws below its hot spot when asked, and for a cell one
// pixel left and up.
TEST(EditingControl, HintsStandBelowTheCursorsDrawnRowsOrOnTheirCell) {
  TListFixture F;
  TcxHotTrackController* Hints = F.List->Controller()->HotTrackController();
  const HCURSOR Old = GetCursor();
  TBitmap Image(16, 16);
  Image.Canvas()->Brush()->SetColor(clFuchsia);
  Image.Canvas()->FillRect(TRect{0, 0, 16, 16});
  Image.Canvas()->Brush()->SetColor(clBlack);
  Image.Canvas()->FillRect(TRect{2, 2, 6, 9});  // rows 2 to 8
  Image.SetTransparentColor(clFuchsia);
  const HCURSOR Drawn = CreateCursorFromBitmap(&Image, nullptr, 2, 2);
  struct TCase {
    const char* Name;
    HCURSOR Cursor;
    bool Below;
    bool Cell;
    TPoint Offset;
  };
  const TCase Cases[] = {
      {"arrow, below", LoadCursor(IDC_ARROW), true, false, {0, 20}},
      {"I-beam, below", LoadCursor(IDC_IBEAM), true, false, {0, 10}},
      {"drawn cursor, below", Drawn, true, false, {0, 7}},
      {"no cursor, below: the system's height", 0, true, false, {0, GetSystemMetrics(SM_CYCURSOR)}},
      {"arrow, at the point", LoadCursor(IDC_ARROW), false, false, {0, 0}},
      {"cell at its point", LoadCursor(IDC_ARROW), false, true, {-1, -1}},
      {"cell below the I-beam", LoadCursor(IDC_IBEAM), true, true, {-1, 9}},
  };
  const TPoint Point{30, 12};
  const TPoint Screen = F.List->ClientToScreen(Point);
  for (const TCase& C : Cases) {
    SetCursor(C.Cursor);
    EXPECT_EQ(Hints->HintPosition(Point, C.Below, C.Cell), (TPoint{Screen.X + C.Offset.X, Screen.Y + C.Offset.Y}))
        << C.Name;
  }
  // An element asking for its hint below the cursor gets it there.
  SetCursor(LoadCursor(IDC_ARROW));
  TBelowCursorElement Element;
  Hints->SetHintsEnabled(true);
  Hints->HotTrack(&Element, Point);
  ASSERT_TRUE(Hints->HintVisible());
  EXPECT_EQ(Hints->HintRect().Left, Screen.X);
  EXPECT_EQ(Hints->HintRect().Top, Screen.Y + 20) << "the arrow's twenty rows stay free";
  Hints->ElementRemoved(&Element);
  EXPECT_FALSE(Hints->HintVisible());
  SetCursor(Old);
  DestroyCursor(Drawn);
}

TEST(EditingControl, HitTestFindsTheCellUnderThePoint) {
  TListFixture F;
  struct TCase {
    TPoint P;
    Integer Record, Item;  // -1: no cell
  };
  const TCase Cases[] = {
      {{0, 0}, 0, 0},
      {{59, 19}, 0, 0},
      {{60, 19}, 0, 1},
      {{60, 20}, 1, 1},
      {{119, 59}, 2, 1},
      {{120, 10}, -1, -1},  // right of the last column
      {{10, 60}, -1, -1},   // below the last record
      {{-1, 5}, -1, -1},
  };
  TcxCustomHitTestController* HitTest = F.List->Controller()->HitTestController();
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.P.X << "," << Case.P.Y);
    HitTest->HitTest(Case.P);
    auto* Cell = dynamic_cast<TTestCell*>(HitTest->HitEditCell());
    if (Case.Record < 0) {
      EXPECT_EQ(Cell, nullptr);
      continue;
    }
    ASSERT_NE(Cell, nullptr);
    EXPECT_EQ(Cell->Record, Case.Record);
    EXPECT_EQ(Cell->GetItem()->ItemIndex(), Case.Item);
  }
}

// A sizable element with bounds 10 .. 100 along X, recording its deltas.
class TTestSizing : public IcxDragSizing {
public:
  TRect GetSizingBoundsRect(TcxSizingDirection) override { return TRect{10, 0, 100, 50}; }
  Integer GetSizingIncrement(TcxSizingDirection) override { return 10; }
  bool IsDynamicUpdate() override { return Dynamic; }
  void SetSizeDelta(TcxSizingDirection, Integer ADelta) override { Deltas.push_back(ADelta); }
  bool Dynamic = false;
  std::vector<Integer> Deltas;
};

TEST(EditingControl, SizingStepsAreWholeIncrementsRoundedToEven) {
  struct TCase {
    Integer Drag;
    Integer Steps;
  };
  const TCase Cases[] = {{14, 1}, {15, 2}, {25, 2}, {4, 0}, {5, 0}, {6, 1}, {-15, -2}, {-14, -1}};
  for (const TCase& Case : Cases) EXPECT_EQ(cxSizingSteps(Case.Drag, 10), Case.Steps) << Case.Drag;

  TListFixture F;
  struct TDragCase {
    Integer Drag;       // along X from 40
    Integer Applied;    // the delta applied at the end
    Integer LineX;      // the sizing line's position (snapped)
  };
  const TDragCase Drags[] = {{14, 1, 50}, {15, 2, 60}, {25, 2, 60}, {200, 6, 100}, {-200, -3, 10}};
  for (const TDragCase& Case : Drags) {
    SCOPED_TRACE(Case.Drag);
    TTestSizing Element;
    TcxSizingDragAndDropObject Sizing(F.List);
    Sizing.BeginSizing(&Element, cxsdHorizontal, TPoint{40, 10});
    bool Accepted = true;
    Sizing.DragAndDrop(TPoint{40 + Case.Drag, 10}, Accepted);
    EXPECT_EQ(Sizing.DragPos().X, Case.LineX);
    ASSERT_NE(Sizing.SizingLine(), nullptr) << "the line is an overlay window";
    EXPECT_TRUE(Sizing.SizingLine()->Visible());
    EXPECT_EQ(Sizing.SizingLine()->BoundsRect().Left, F.List->ClientToScreen(TPoint{Case.LineX - 1, 0}).X);
    EXPECT_TRUE(Element.Deltas.empty()) << "without dynamic update nothing applies while dragging";
    Sizing.BeforeEndDragAndDrop();
    EXPECT_EQ(Sizing.SizingLine(), nullptr);
    EXPECT_EQ(Element.Deltas, Case.Applied ? std::vector<Integer>{Case.Applied} : std::vector<Integer>{});
  }

  // Esc during the drag applies nothing.
  TTestSizing Element;
  TcxSizingDragAndDropObject Sizing(F.List);
  Sizing.BeginSizing(&Element, cxsdHorizontal, TPoint{40, 10});
  bool Accepted = true;
  Sizing.DragAndDrop(TPoint{70, 10}, Accepted);
  Sizing.SetCancelled(true);
  Sizing.BeforeEndDragAndDrop();
  EXPECT_TRUE(Element.Deltas.empty());
}

TEST(EditingControl, LiveSizingFollowsTheSnappedPosition) {
  TListFixture F;
  // A slow drag, one pixel per move, from 40 to 75: the element grows by a
  // step each time the mouse passes the next half increment, 3 in all -
  // never more than the mouse has travelled.
  TTestSizing Element;
  Element.Dynamic = true;
  TcxSizingDragAndDropObject Sizing(F.List);
  Sizing.BeginSizing(&Element, cxsdHorizontal, TPoint{40, 10});
  bool Accepted = true;
  for (Integer X = 41; X <= 75; ++X) Sizing.DragAndDrop(TPoint{X, 10}, Accepted);
  EXPECT_EQ(Element.Deltas, (std::vector<Integer>{1, 1, 1}));
  EXPECT_EQ(Sizing.DragPos().X, 70);
  EXPECT_EQ(Sizing.SizingLine(), nullptr) << "live sizing shows no line";
  // Back to the start: three steps back, one by one.
  for (Integer X = 74; X >= 40; --X) Sizing.DragAndDrop(TPoint{X, 10}, Accepted);
  EXPECT_EQ(Element.Deltas, (std::vector<Integer>{1, 1, 1, -1, -1, -1}));
  Sizing.BeforeEndDragAndDrop();
  EXPECT_EQ(Element.Deltas.size(), 6u) << "nothing more at the end";
}

TEST(EditingControl, AutoScrollStepsWhileTheMouseRestsInTheArea) {
  TListFixture F;
  TTestClock Clock;
  TcxScrollBar* Bar = F.List->VScrollBar();
  ASSERT_NE(Bar, nullptr);
  Bar->SetScrollValues(0, 10, false, 3, 5);
  Bar->Show();
  auto* Controller = static_cast<TTestController*>(F.List->Controller());
  struct TCase {
    bool ToEnd;
    std::vector<Integer> Positions;  // after 4 steps from 5
  };
  const TCase Cases[] = {{true, {6, 7, 8}}, {false, {4, 3, 2, 1}}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.ToEnd);
    Bar->SetPosition(5);
    Controller->Scrolls.clear();
    TcxControllerAutoScrollingObject Scroller(Controller);
    Scroller.SetParams(TRect{0, 0, 100, 10}, sbVertical, 1, Case.ToEnd);
    EXPECT_FALSE(Scroller.CheckPoint(TPoint{50, 20}));
    Clock.Advance(cxAutoScrollInterval);
    EXPECT_TRUE(Controller->Scrolls.empty()) << "outside the area nothing scrolls";
    EXPECT_TRUE(Scroller.CheckPoint(TPoint{50, 5}));
    Clock.Advance(4 * cxAutoScrollInterval);
    // Towards the end the last position is Max - PageSize + 1.
    EXPECT_EQ(Controller->Scrolls, Case.Positions);
    EXPECT_FALSE(Scroller.CheckPoint(TPoint{50, 20}));
    EXPECT_FALSE(Scroller.Active());
  }
}

// In bounds mode one step scrolls in every direction of the set, each bar
// within its range; without the mode only the area's own bar moves.
TEST(EditingControl, BoundsModeAutoScrollMovesEachBarOfItsDirections) {
  TListFixture F;
  TTestClock Clock;
  TcxScrollBar* VBar = F.List->VScrollBar();
  TcxScrollBar* HBar = F.List->HScrollBar();
  ASSERT_NE(VBar, nullptr);
  ASSERT_NE(HBar, nullptr);
  for (TcxScrollBar* Bar : {VBar, HBar}) {
    Bar->SetScrollValues(0, 10, false, 3, 5);
    Bar->Show();
  }
  auto* Controller = static_cast<TTestController*>(F.List->Controller());
  struct TCase {
    TcxAutoScrollDirections Directions;
    Integer Vert, Horz;  // after 2 steps from 5 by 2
  };
  const TCase Cases[] = {{cxAutoScrollDirection(asdDown) | cxAutoScrollDirection(asdRight), 8, 8},
                         {cxAutoScrollDirection(asdUp), 1, 5},
                         {cxAutoScrollDirection(asdLeft) | cxAutoScrollDirection(asdDown), 8, 1},
                         {0, 5, 5}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Directions);
    VBar->SetPosition(5);
    HBar->SetPosition(5);
    TcxControllerAutoScrollingObject Scroller(Controller);
    Scroller.SetParams(TRect{0, 0, 100, 10}, sbVertical, 2, true);
    Scroller.SetBoundsMode(true);
    Scroller.SetDirections(Case.Directions);
    ASSERT_TRUE(Scroller.CheckPoint(TPoint{50, 5}));
    Clock.Advance(2 * cxAutoScrollInterval);
    EXPECT_EQ(VBar->Position(), Case.Vert);
    EXPECT_EQ(HBar->Position(), Case.Horz);
  }
}

namespace {

// Drags the rectangle (10, 10, 50, 30) of the list, painted red.
class TTestControlDrag : public TcxCustomControlDragAndDropObject {
public:
  using TcxCustomControlDragAndDropObject::TcxCustomControlDragAndDropObject;
  TRect GetDragItemBounds() override { return TRect{10, 10, 50, 30}; }
  void PaintDragImage(TcxCanvas* ACanvas) override {
    ACanvas->Canvas()->Brush()->SetColor(clRed);
    ACanvas->Canvas()->FillRect(TRect{10, 10, 50, 30});
    ++Paints;
  }
  Integer Paints = 0;
};

}  // namespace

// The picture of the dragged element follows the mouse with the grab point
// kept; the areas scroll while the mouse rests in them and stop at the end;
// the cursor tells whether the place takes a drop.
TEST(EditingControl, ControlDragObjectMovesItsPictureAndScrolls) {
  TListFixture F;
  TTestClock Clock;
  TcxScrollBar* Bar = F.List->VScrollBar();
  Bar->SetScrollValues(0, 10, false, 3, 5);
  Bar->Show();
  Bar->SetPosition(5);
  TestMouseMove(F.List->Handle(), TPoint{20, 15});
  TTestControlDrag Drag(F.List);
  TcxAutoScrollingObject* Down = Drag.AddAutoScrollingObject(TRect{0, 60, 100, 70}, sbVertical, true);
  Drag.DoBeginDragAndDrop();
  EXPECT_EQ(Drag.Paints, 1);
  EXPECT_EQ(Drag.HotSpot(), (TPoint{-10, -5}));
  ASSERT_NE(Drag.DragImage(), nullptr);
  EXPECT_EQ(Drag.DragImage()->Alpha(), cxDragImageAlpha);
  bool Accepted = true;
  Drag.DoDragAndDrop(TPoint{40, 65}, Accepted);
  EXPECT_TRUE(Drag.DragImage()->Visible());
  EXPECT_EQ(Drag.DragImage()->BoundsRect().Left, F.List->ClientToScreen(TPoint{30, 60}).X);
  EXPECT_EQ(Drag.DragImage()->BoundsRect().Width(), 40);
  // What shows is the painted element, semi-transparent (not a blank box).
  for (TPoint P : {TPoint{0, 0}, TPoint{20, 10}, TPoint{39, 19}})
    EXPECT_EQ(Drag.DragImage()->PixelAt(P.X, P.Y), (Cardinal(cxDragImageAlpha) << 24) | 0xFF0000u);
  EXPECT_TRUE(Down->Active());
  Clock.Advance(cxAutoScrollInterval);
  EXPECT_EQ(Bar->Position(), 6);
  EXPECT_EQ(Drag.GetCursor(true), crDefault);
  EXPECT_EQ(Drag.GetCursor(false), crcxNoDrop);
  Drag.DoEndDragAndDrop(true);
  EXPECT_FALSE(Down->Active());
  EXPECT_FALSE(Drag.DragImage()->Visible());
  Clock.Advance(cxAutoScrollInterval);
  EXPECT_EQ(Bar->Position(), 6);
  // The base object shows the control's own drag cursor where a drop is taken.
  TcxBaseDragAndDropObject Base(F.List);
  F.List->SetDragCursor(crMultiDrag);
  EXPECT_EQ(Base.GetCursor(true), crMultiDrag);
  EXPECT_EQ(Base.GetCursor(false), crNoDrop);
}

TEST(EditingControl, DragPictureIsASemiTransparentOverlay) {
  TListFixture F;
  F.List->OptionsBehavior()->DragDropText = true;
  TestMousePress(F.List->Handle(), TPoint{20, 15});
  Application->ProcessMessages();
  F.List->BeginDragImage();
  ASSERT_NE(F.List->DragImage(), nullptr);
  const TPoint Screen = F.List->ClientToScreen(TPoint{30, 25});
  F.List->DragImage()->MoveTo(Screen);
  const TOverlayWindow* Window = F.List->DragImage()->Window();
  ASSERT_NE(Window, nullptr);
  EXPECT_TRUE(Window->Visible());
  EXPECT_EQ(Window->Alpha(), cxDragImageAlpha);
  // The picture keeps its place relative to the cursor: its top-left was
  // (10, 10) with the press at (20, 15).
  EXPECT_EQ(Window->BoundsRect().Left, Screen.X - 10);
  EXPECT_EQ(Window->BoundsRect().Top, Screen.Y - 5);
  EXPECT_EQ(Window->BoundsRect().Width(), 40);
  // It shows what the control drew, semi-transparent (not a blank box).
  for (TPoint P : {TPoint{0, 0}, TPoint{20, 8}, TPoint{39, 15}})
    EXPECT_EQ(Window->PixelAt(P.X, P.Y), (Cardinal(cxDragImageAlpha) << 24) | 0xFF0000u);
  // The drag mouse hook moves it with the mouse and ends it at the release.
  EXPECT_EQ(DragMouseHookControl(), F.List);
  TestMouseMove(F.List->Handle(), TPoint{60, 45});
  Application->ProcessMessages();
  ASSERT_NE(F.List->DragImage(), nullptr);
  EXPECT_EQ(F.List->DragImage()->Window()->BoundsRect().Left, F.List->ClientToScreen(TPoint{50, 40}).X);
  TestMouseRelease(F.List->Handle(), TPoint{60, 45});
  Application->ProcessMessages();
  EXPECT_EQ(F.List->DragImage(), nullptr);
  EXPECT_EQ(DragMouseHookControl(), nullptr);
}

// Actions go to the data controller while the control or its editor has
// the focus; an unfocused control leaves them to the others.
TEST(EditingControl, ActionsGoToTheDataControllerOfTheFocusedControl) {
  TListFixture F;
  auto* DC = static_cast<TActionDataController*>(F.List->DataController());
  TAction Action(nullptr);
  Action.SetName(u"Save");
  struct TCase {
    const char* Name;
    std::vector<std::string> Steps;
    bool Offered;
  };
  const TCase Cases[] = {
      {"the control focused", {}, true},
      {"its editor focused", {"click:1,0"}, true},
      {"another control focused", {"leave"}, false},
  };
  for (const TCase& Case : Cases) {
    F.Run(Case.Steps);
    for (bool Handles : {false, true}) {
      SCOPED_TRACE(std::string(Case.Name) + (Handles ? ", handled" : ", not handled"));
      DC->Offered.clear();
      DC->Handles = Handles;
      // The control answers what the data controller answers.
      EXPECT_EQ(F.List->ExecuteAction(&Action), Handles && Case.Offered);
      EXPECT_EQ(F.List->UpdateAction(&Action), Handles && Case.Offered);
      EXPECT_EQ(DC->Offered, Case.Offered ? (std::vector<std::string>{"execute Save", "update Save"})
                                          : std::vector<std::string>{});
    }
  }
}

// ---- Painting ---------------------------------------------------------------------------------

std::string Hex(TColor C) { return Narrow(IntToHex(Integer(C), 6)); }

// The list as it paints itself.
std::unique_ptr<TBitmap> Shot(TTestList* AList) {
  auto Picture = std::make_unique<TBitmap>(AList->ClientWidth(), AList->ClientHeight(), pf32bit);
  AList->PaintTo(Picture->Canvas()->Handle(), 0, 0);
  return Picture;
}

// A point of the cell's background, away from its text.
TPoint Background(Integer ARecord, Integer AItem) {
  return TPoint{(AItem + 1) * kColumnWidth - 6, ARecord * kRowHeight + 3};
}

struct TStyledFixture : TListFixture {
  TStyledFixture() {
    const std::pair<TcxStyle**, TColor> Looks[] = {
        {&Content, clYellow}, {&Selection, clNavy}, {&Inactive, clGray}};
    for (const auto& [Style, Color] : Looks) {
      *Style = new TcxStyle(Form);
      (*Style)->SetColor(Color);
    }
    List->Styles()->SetContent(Content);
    List->Styles()->SetSelection(Selection);
    List->Styles()->SetInactive(Inactive);
    Application->ProcessMessages();
  }
  TcxStyle* Content = nullptr;
  TcxStyle* Selection = nullptr;
  TcxStyle* Inactive = nullptr;
};

TEST(EditingControlPainting, CellsTakeContentSelectionAndInactiveStyles) {
  TStyledFixture F;
  struct Case {
    const char* Name;
    bool Focused;
    TPoint At;
    TColor Expected;
  };
  const Case Cases[] = {
      {"other row, focused", true, Background(1, 1), clYellow},
      {"selected row, focused", true, Background(0, 1), clNavy},
      {"other row, focus elsewhere", false, Background(2, 0), clYellow},
      {"selected row, focus elsewhere", false, Background(0, 1), clGray},
  };
  for (const Case& C : Cases) {
    if (C.Focused)
      F.List->SetFocus();
    else
      F.Other->SetFocus();
    Application->ProcessMessages();
    const TColor Found = Shot(F.List)->PixelColor(C.At.X, C.At.Y);
    EXPECT_EQ(Found, C.Expected) << C.Name << ": found " << Hex(Found) << ", wanted " << Hex(C.Expected);
  }
}

// The selected cells take the Selection look while the controller counts
// the control as focused, and the Inactive look as soon as it does not:
// also when the focus leaves from an always shown editor to another
// control, and comes back straight into that editor (the control itself
// holds the focus neither time).
TEST(EditingControlPainting, TheSelectionLookFollowsTheControllersFocus) {
  TStyledFixture F;
  F.List->OptionsBehavior()->AlwaysShowEditor = true;
  F.Click(0, 0);
  ASSERT_NE(F.Editor(), nullptr);
  F.Other->SetFocus();
  Application->ProcessMessages();
  ASSERT_NE(F.Editor(), nullptr) << "an always shown editor stays open";
  EXPECT_FALSE(F.List->Controller()->IsControlFocused());
  EXPECT_EQ(Shot(F.List)->PixelColor(Background(0, 1).X, Background(0, 1).Y), clGray);
  F.Editor()->SetFocus();
  Application->ProcessMessages();
  ASSERT_TRUE(F.List->Controller()->IsControlFocused());
  const TColor Found = Shot(F.List)->PixelColor(Background(0, 1).X, Background(0, 1).Y);
  EXPECT_EQ(Found, clNavy) << "found " << Hex(Found);
  // The controller's word is enough, whoever holds the focus.
  F.Other->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(F.List->Styles()->GetSelectionParams().Color, clGray);
  F.List->Controller()->SetControlFocused(true);
  EXPECT_EQ(F.List->Styles()->GetSelectionParams().Color, clNavy);
}

// The content-style handler's style stands over Content for the cell it
// was asked about.
TEST(EditingControlPainting, TheContentStyleHandlerColoursItsCell) {
  TStyledFixture F;
  TcxStyle* Green = new TcxStyle(F.Form);
  Green->SetColor(clLime);
  std::vector<std::pair<Integer, Integer>> Asked;
  F.List->Styles()->OnGetContentStyle = TcxOnGetContentStyleEvent(
      F.Form, [&Asked, Green](TcxEditingControl*, TcxCustomInplaceEditContainer* AItem, Integer ARecord,
                              TcxStyle*& AStyle) {
        Asked.emplace_back(AItem->ItemIndex(), ARecord);
        if (AItem->ItemIndex() == 1 && ARecord == 2) AStyle = Green;
      });
  F.List->LayoutChangedWithStyles();
  F.Other->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(Shot(F.List)->PixelColor(Background(2, 1).X, Background(2, 1).Y), clLime);
  EXPECT_EQ(Shot(F.List)->PixelColor(Background(2, 0).X, Background(2, 0).Y), clYellow);
  EXPECT_NE(std::find(Asked.begin(), Asked.end(), std::make_pair(Integer(1), Integer(2))), Asked.end());
  F.List->Styles()->OnGetContentStyle = TcxOnGetContentStyleEvent();
  // The table's own default style assigns nothing.
  ASSERT_NE(F.List->Styles()->DefaultStyle(), nullptr);
  EXPECT_EQ(F.List->Styles()->DefaultStyle()->AssignedValues(), 0);
}

TEST(EditingControlPainting, UnassignedStylesFollowTheLookAndFeel) {
  TListFixture F;
  const TcxCustomLookAndFeelPainter* Painter = PainterOf(F.List->LookAndFeel()->Painter());
  ASSERT_NE(Painter, nullptr);
  const auto Picture = Shot(F.List);
  const std::pair<TPoint, TColor> Probes[] = {{Background(1, 0), ColorToRGB(Painter->ContentColor())},
                                              {Background(0, 1), ColorToRGB(Painter->SelectionColor())}};
  for (const auto& [At, Wanted] : Probes) {
    const TColor Found = Picture->PixelColor(At.X, At.Y);
    EXPECT_EQ(Found, Wanted) << "at " << At.X << "," << At.Y << " found " << Hex(Found);
  }
  // Outside every cell only the background shows.
  const TColor Outside = Picture->PixelColor(2 * kColumnWidth + 10, 3 * kRowHeight + 10);
  EXPECT_EQ(Outside, ColorToRGB(Painter->ContentColor())) << "found " << Hex(Outside);
}

// A view info draws with a painter the control makes, keeps brushes of its
// background and selection colours (the selection's follows the focus) and
// starts with only its styles to take.
TEST(EditingControlPainting, TheViewInfoKeepsThePaintersAndTheBrushesOfItsLook) {
  TStyledFixture F;
  const Integer Made = F.List->PaintersMade;
  F.List->RecreateViewInfo();
  F.List->LayoutChanged();
  EXPECT_EQ(F.List->PaintersMade, Made + 1);
  TcxCustomControlViewInfo Fresh(F.List);
  EXPECT_EQ(Fresh.State(), cvisStylesChanged);
  EXPECT_NE(Fresh.Painter(), nullptr);
  EXPECT_EQ(F.List->PaintersMade, Made + 2);
  for (const bool Focused : {true, false}) {
    SCOPED_TRACE(Focused);
    if (Focused)
      F.List->SetFocus();
    else
      F.Other->SetFocus();
    Application->ProcessMessages();
    TcxCustomControlViewInfo* ViewInfo = F.List->ViewInfo();
    EXPECT_EQ(ViewInfo->SelectionBrush()->Color(), Focused ? clNavy : clGray);
    EXPECT_EQ(ViewInfo->BackgroundBrush()->Color(), ViewInfo->BackgroundParams().Color);
  }
}

TEST(EditingControlPainting, WithoutItemsOnlyTheBackgroundShows) {
  TStyledFixture F;
  auto* Back = new TcxStyle(F.Form);
  Back->SetColor(clTeal);
  F.List->Styles()->SetBackground(Back);
  for (auto& Column : F.Columns) Column->SetEditingControl(nullptr);
  Application->ProcessMessages();
  const auto Picture = Shot(F.List);
  Integer Other = 0;
  for (Integer Y = 0; Y < Picture->Height(); ++Y)
    for (Integer X = 0; X < Picture->Width(); ++X) Other += Picture->PixelColor(X, Y) != clTeal;
  EXPECT_EQ(Other, 0) << "pixels other than the background";
}

TEST(EditingControlPainting, BufferedPaintingDrawsTheSamePicture) {
  TStyledFixture F;
  const auto Direct = Shot(F.List);
  F.List->SetBufferedPaint(true);
  ASSERT_TRUE(F.List->BufferedPaint());
  Application->ProcessMessages();
  const auto Buffered = Shot(F.List);
  F.List->SetBufferedPaint(false);
  Application->ProcessMessages();
  const auto DirectAgain = Shot(F.List);
  Integer Differ = 0, DifferAgain = 0;
  for (Integer Y = 0; Y < Direct->Height(); ++Y)
    for (Integer X = 0; X < Direct->Width(); ++X) {
      Differ += Direct->PixelColor(X, Y) != Buffered->PixelColor(X, Y);
      DifferAgain += Direct->PixelColor(X, Y) != DirectAgain->PixelColor(X, Y);
    }
  EXPECT_EQ(Differ, 0);
  EXPECT_EQ(DifferAgain, 0);
  // Not an empty picture twice: the selected row is there.
  EXPECT_EQ(Buffered->PixelColor(Background(0, 1).X, Background(0, 1).Y), clNavy);
}

// Pixels of the cell's left part in AColor.
Integer CountInCell(const TBitmap& APicture, Integer ARecord, Integer AItem, TColor AColor) {
  Integer Count = 0;
  for (Integer Y = ARecord * kRowHeight; Y < (ARecord + 1) * kRowHeight; ++Y)
    for (Integer X = AItem * kColumnWidth; X < AItem * kColumnWidth + kColumnWidth / 2; ++X)
      Count += APicture.PixelColor(X, Y) == AColor;
  return Count;
}

TEST(EditingControlPainting, IncrementalSearchHighlightsTheFoundText) {
  TListFixture F;
  F.List->OptionsBehavior()->SetIncSearch(true);
  // The selection colour of the look-and-feel may be a system colour: the
  // highlight inverts the colour it stands for.
  const TColor Highlight = cxInvertedColor(F.List->Styles()->GetSelectionParams().Color);
  EXPECT_EQ(CountInCell(*Shot(F.List), 1, 0, Highlight), 0) << "highlight before any search";
  F.List->Controller()->IncSearch(u"b");
  Application->ProcessMessages();
  ASSERT_EQ(F.List->Controller()->GetFocusedRecordIndex(), 1);
  auto Picture = Shot(F.List);
  Picture->SaveToFile(u"/tmp/korvane_editing_control_search.png");
  EXPECT_GT(CountInCell(*Picture, 1, 0, Highlight), 10) << "no highlight in " << Hex(Highlight);
  // Only the search column's cell shows it.
  EXPECT_EQ(CountInCell(*Picture, 1, 1, Highlight), 0);
  F.List->Controller()->CancelIncSearch();
  Application->ProcessMessages();
  EXPECT_EQ(CountInCell(*Shot(F.List), 1, 0, Highlight), 0) << "highlight after the search ended";
}

// The list with the focus and a selected row, first with a search
// highlight, then with an open editor (opening it ends the search); both
// saved for a look.
TEST(EditingControlPainting, PicturesOfTheListWithSearchAndEditor) {
  TListFixture F;
  F.List->OptionsBehavior()->SetIncSearch(true);
  const TColor Selected = ColorToRGB(F.List->Styles()->GetSelectionParams().Color);
  F.List->Controller()->IncSearch(u"c");
  Application->ProcessMessages();
  TBitmap Picture(F.Form->ClientWidth(), F.Form->ClientHeight(), pf32bit);
  F.Form->PaintTo(Picture.Canvas()->Handle(), 0, 0);
  Picture.SaveToFile(u"/tmp/korvane_editing_control_1.png");
  // The list lies at (10, 10) in the form.
  const TPoint Row2 = Background(2, 1);
  EXPECT_EQ(Picture.PixelColor(10 + Row2.X, 10 + Row2.Y), Selected);
  auto Inside = std::make_unique<TBitmap>(F.List->ClientWidth(), F.List->ClientHeight(), pf32bit);
  Inside->Canvas()->CopyRect(TRect{0, 0, Inside->Width(), Inside->Height()}, Picture.Canvas(),
                             TRect{10, 10, 10 + Inside->Width(), 10 + Inside->Height()});
  EXPECT_GT(CountInCell(*Inside, 2, 0, cxInvertedColor(Selected)), 10);

  F.List->EditingController()->ActivateCellEditor(F.Columns[1].get());
  Application->ProcessMessages();
  ASSERT_NE(F.Editor(), nullptr);
  EXPECT_TRUE(F.List->Controller()->IncSearchText().empty());
  F.Form->PaintTo(Picture.Canvas()->Handle(), 0, 0);
  Picture.SaveToFile(u"/tmp/korvane_editing_control_2.png");
  // The editor covers its cell; the row keeps the selection look.
  EXPECT_EQ(F.Editor()->BoundsRect().TopLeft(), (TPoint{kColumnWidth + 1, 2 * kRowHeight + 1}));
  const TPoint Row2Left = Background(2, 0);
  EXPECT_EQ(Picture.PixelColor(10 + Row2Left.X, 10 + Row2Left.Y), Selected);
}

TEST(EditingControlPainting, CustomDrawReplacesTheCellsPainting) {
  TStyledFixture F;
  F.List->OnCustomDrawCell = TcxEditingControlCustomDrawCellEvent(
      &F, [](TcxEditingControl*, TcxCanvas* ACanvas, TcxEditCellViewInfo* ACell, bool& ADone) {
        if (ACell->GetItem()->ItemIndex() != 1) return;
        ACanvas->SetBrushColor(clRed);
        ACanvas->FillRectOrTileBitmap(ACell->ClipRect(), nullptr);
        ADone = true;
      });
  F.List->Invalidate();
  Application->ProcessMessages();
  const auto Picture = Shot(F.List);
  EXPECT_EQ(Picture->PixelColor(Background(2, 1).X, Background(2, 1).Y), clRed);
  // The background fill does not overdraw the custom-drawn cell.
  EXPECT_EQ(Picture->PixelColor(2 * kColumnWidth - 1, 2 * kRowHeight + 5), clRed);
  EXPECT_EQ(Picture->PixelColor(Background(2, 0).X, Background(2, 0).Y), clYellow);
}

// ---- Measuring --------------------------------------------------------------------------------

// Which cells show their editor buttons: the item's own choice, else the
// control's (always, the focused cell only, never).
TEST(EditingControlPainting, EditorButtonsShowByTheItemsOrTheControlsChoice) {
  struct TCase {
    const char* Name;
    TcxEditItemShowEditButtons Item;
    TcxEditingControlEditShowButtons Control;
    bool Focused;  // the focused cell shows buttons
    bool Other;    // another cell of the column does
  };
  const TCase Cases[] = {
      {"control: never (the default)", eisbDefault, ecsbNever, false, false},
      {"control: focused cell", eisbDefault, ecsbFocused, true, false},
      {"control: always", eisbDefault, ecsbAlways, true, true},
      {"item: always beats the control's never", eisbAlways, ecsbNever, true, true},
      {"item: never beats the control's always", eisbNever, ecsbAlways, false, false},
  };
  for (const TCase& C : Cases) {
    TListFixture F;
    F.Columns[1]->SetPropertiesClass(TcxButtonEditProperties::StaticClass());
    F.Columns[1]->Options()->SetShowEditButtons(C.Item);
    F.List->OptionsView()->SetShowEditButtons(C.Control);
    F.List->Controller()->FocusRecordAndItem(1, F.Columns[1].get());
    F.List->LayoutChanged();
    Application->ProcessMessages();
    ASSERT_EQ(F.Editor(), nullptr) << C.Name;
    auto Shows = [&](Integer ARecord) {
      return F.List->ListViewInfo()->Cell(ARecord, 1)->EditViewInfo()->ButtonCount() > 0;
    };
    EXPECT_EQ(Shows(1), C.Focused) << C.Name;
    EXPECT_EQ(Shows(2), C.Other) << C.Name;
  }
}

// A cell's editor button lights up under the mouse in a look that
// hot-tracks buttons, and only its button is repainted; a look that does
// not, or a property set without buttons, stays as it is.
TEST(EditingControlPainting, ACellsEditorButtonFollowsTheMouse) {
  TListFixture F;
  F.Columns[1]->SetPropertiesClass(TcxButtonEditProperties::StaticClass());
  F.List->OptionsView()->SetShowEditButtons(ecsbAlways);
  F.List->LookAndFeel()->SetNativeStyle(false);
  F.List->LookAndFeel()->SetKind(lfUltraFlat);
  F.List->LayoutChanged();
  Application->ProcessMessages();
  TTestCell* Cell = F.List->ListViewInfo()->Cell(2, 1);
  ASSERT_TRUE(Cell && Cell->EditViewInfo());
  ASSERT_EQ(Cell->EditViewInfo()->ButtonCount(), 1);
  auto ButtonCentre = [&] {
    TRect B = Cell->EditViewInfo()->Button(0)->Bounds;
    OffsetRect(B, Cell->EditViewInfo()->Left, Cell->EditViewInfo()->Top);
    return TPoint{(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2};
  };
  auto Hover = [&](const TPoint& P) {
    TestMouseMove(F.List->Handle(), P);
    Application->ProcessMessages();
  };
  const TPoint Text = TPoint{Cell->ContentRect().Left + 3, ButtonCentre().Y};
  const TPoint Button = ButtonCentre();
  const TColor Normal = Shot(F.List)->PixelColor(Button.X, Button.Y - 3);
  Hover(Button);
  EXPECT_EQ(Cell->EditViewInfo()->HotButton, 0);
  EXPECT_TRUE(Cell->EditViewInfo()->Button(0)->Data.Hot);
  EXPECT_NE(Shot(F.List)->PixelColor(Button.X, Button.Y - 3), Normal) << "the hot button is drawn hot";
  Hover(Text);
  EXPECT_EQ(Cell->EditViewInfo()->HotButton, -1) << "off the button";
  Hover(Button);
  Hover(F.List->CellCenter(2, 0));
  EXPECT_EQ(Cell->EditViewInfo()->HotButton, -1) << "the mouse left the cell";
  EXPECT_EQ(Shot(F.List)->PixelColor(Button.X, Button.Y - 3), Normal);
  // The flat look does not hot-track buttons.
  F.List->LookAndFeel()->SetKind(lfFlat);
  F.List->LayoutChanged();
  Application->ProcessMessages();
  Cell = F.List->ListViewInfo()->Cell(2, 1);
  Hover(F.List->CellCenter(2, 0));
  Hover(ButtonCentre());
  EXPECT_EQ(Cell->EditViewInfo()->HotButton, -1);
}

// The cells are measured by the text editor of the column: its text in
// the cell's font, wrapped to the cell's content width, at most the
// control's line count rows.
TEST(EditingControlMeasuring, CellSizesFollowTextRowsAndFont) {
  TListFixture F;
  F.Columns[0]->SetPropertiesClass(TcxTextEditProperties::StaticClass());
  // The text's room left and right inside an in-place text editor.
  constexpr Integer TextMarginX = 3;
  struct Case {
    const char* Name;
    const char* Text;
    Integer FontSize;  // 0: the control's font
    bool AutoHeight;
    Integer MaxLines;
    Integer Rows;  // the rows the text takes in the 57-pixel text width
  };
  const Case Cases[] = {
      {"single line", "a0", 0, false, 0, 1},
      // Measured within the width, but the cell keeps the default height.
      {"long text without auto height", "aaa bbb ccc ddd eee", 0, false, 0, 3},
      {"long text broken into rows", "aaa bbb ccc ddd eee", 0, true, 0, 3},
      {"rows limited", "aaa bbb ccc ddd eee", 0, true, 2, 2},
      {"line breaks", "a\nb", 0, true, 0, 2},
      {"empty text takes a row", "", 0, true, 0, 1},
      {"larger font", "a0", 20, false, 0, 1},
  };
  TcxStyle* Style = new TcxStyle(F.Form);
  TCanvas* Canvas = F.List->Canvas();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFont Font;
    Font.Assign(F.List->Font());
    if (C.FontSize) Font.SetSize(C.FontSize);
    Style->SetFont(&Font);
    F.List->Styles()->SetContent(Style);
    F.List->OptionsView()->SetCellAutoHeight(C.AutoHeight);
    F.List->OptionsView()->SetCellTextMaxLineCount(C.MaxLines);
    F.List->DataController()->SetValue(2, 0, Variant(UTF8ToString(C.Text)));
    F.List->LayoutChanged();
    TTestCell* Cell = F.List->ListViewInfo()->Cell(2, 0);
    ASSERT_NE(Cell, nullptr);
    // One row of the font, and the text's width, as the canvas measures them.
    Canvas->Font()->Assign(&Font);
    const Integer Row = Canvas->TextHeight(u"Qq");
    const Integer TextWidth = Canvas->TextWidth(UTF8ToString(C.Text));
    TcxCustomInplaceEditContainer* Item = F.Columns[0].get();
    const Integer OneRow = Item->GetDefaultEditHeight(&Font);
    EXPECT_GE(OneRow, Row);
    // Content offsets (1 + 1) and the bottom border.
    EXPECT_EQ(Item->CalcCellHeight(Cell), OneRow + (C.Rows - 1) * Row + 3);
    if (!C.AutoHeight) {
      EXPECT_EQ(Item->CalcCellWidth(Cell), TextMarginX + TextWidth + 2);
    }
    // An auto-height cell keeps the measured height; others the default.
    Cell->RefreshCellParams(true);
    EXPECT_EQ(Cell->CellHeight(), C.AutoHeight ? Item->CalcCellHeight(Cell) : F.List->ViewInfo()->DefaultEditHeight());
  }
}

// The rows are as high as an open editor of the column: a glyph button
// taller than the text raises them, so the editor does not cut it.
TEST(EditingControlMeasuring, ATallGlyphButtonRaisesTheDefaultRowHeight) {
  TListFixture F;
  constexpr Integer GlyphHeight = 40;
  F.Columns[1]->SetPropertiesClass(TcxTextEditProperties::StaticClass());
  const Integer TextRow = F.Columns[1]->GetDefaultEditHeight();
  F.Columns[0]->SetPropertiesClass(TcxButtonEditProperties::StaticClass());
  TcxEditButton* Button = F.Columns[0]->Properties()->Buttons()->GetButton(0);
  EXPECT_EQ(F.Columns[0]->GetDefaultEditHeight(), TextRow) << "an ellipsis button keeps the text's height";
  TBitmap Glyph(16, GlyphHeight, pf24bit);
  Button->SetKind(bkGlyph);
  Button->Glyph()->Assign(&Glyph);
  EXPECT_LT(TextRow, GlyphHeight);
  EXPECT_GT(F.Columns[0]->GetDefaultEditHeight(), GlyphHeight);
  F.List->LayoutChanged();
  EXPECT_GT(F.List->ViewInfo()->DefaultEditHeight(), GlyphHeight);
}

// Cells showing the column's own properties share its view data; a record
// with other properties has its own. A new property class gives a new
// shared view data, which the cells take at the next layout.
TEST(EditingControlMeasuring, CellsShareTheColumnsViewData) {
  TListFixture F;
  TTestEditProperties Other(nullptr);
  TTestColumn* Column = F.Columns[0].get();
  Column->OnGetEditProperties = TcxGetEditPropertiesEvent(
      &F, [&Other](TcxCustomInplaceEditContainer*, Integer ARecord, TcxCustomEditProperties*& AProperties) {
        if (ARecord == 2) AProperties = &Other;
      });
  F.List->LayoutChanged();
  TTestListViewInfo* ViewInfo = F.List->ListViewInfo();
  ASSERT_NE(Column->EditViewData(), nullptr);
  EXPECT_EQ(ViewInfo->Cell(0, 0)->ViewData(), Column->EditViewData());
  EXPECT_EQ(ViewInfo->Cell(1, 0)->ViewData(), Column->EditViewData());
  ASSERT_NE(ViewInfo->Cell(2, 0)->ViewData(), nullptr);
  EXPECT_NE(ViewInfo->Cell(2, 0)->ViewData(), Column->EditViewData());
  EXPECT_EQ(ViewInfo->Cell(2, 0)->ViewData()->Properties(), &Other);

  Column->SetPropertiesClass(nullptr);
  Column->SetPropertiesClass(TTestEditProperties::StaticClass());
  Application->ProcessMessages();
  ASSERT_NE(Column->EditViewData(), nullptr);
  EXPECT_EQ(Column->EditViewData()->Properties(), Column->Properties());
  EXPECT_EQ(ViewInfo->Cell(0, 0)->ViewData(), Column->EditViewData());
  // Painting reaches every cell's view data.
  Shot(F.List);
  // The cells let go of the other property set before it goes.
  Column->OnGetEditProperties = TcxGetEditPropertiesEvent();
  F.List->LayoutChanged();
}

}  // namespace

TEST(EditingControl, ALookAndFeelChangeStoresTheEditorAndOpensItAgainInTheNewLook) {
  TListFixture F;
  F.Run({"click:0,0", "t:q"});
  ASSERT_NE(F.Editor(), nullptr);
  F.List->LookAndFeel()->SetKind(lfFlat);
  Application->ProcessMessages();
  // The typed value was kept and the editor is open again on the same cell.
  EXPECT_EQ(Narrow(F.Cell(0, 0)), "q");
  ASSERT_NE(F.Editor(), nullptr);
  EXPECT_TRUE(F.Editor()->Visible());
  EXPECT_EQ(F.List->Controller()->FocusedItem(), F.List->Items(0));
  // A value the editor refuses is reported to the caller and keeps the editor open with the user's text.
  F.Run({"t:!"});
  const String Text = F.Editor()->Text;
  EXPECT_ANY_THROW(F.List->LookAndFeel()->SetKind(lfStandard));
  Application->ProcessMessages();
  ASSERT_NE(F.Editor(), nullptr);
  EXPECT_EQ(F.Editor()->Text, Text);
  EXPECT_EQ(Narrow(F.Cell(0, 0)), "q");
}

// While the control updates, the data controller holds its notices: the
// values set meanwhile reach the control as one notice at the end.
TEST(EditingControl, TheControlsUpdateHoldsTheDataNoticesUntilItEnds) {
  TListFixture F;
  TcxCustomDataController* DC = F.List->DataController();
  F.List->Notices.clear();
  F.List->BeginUpdate();
  DC->SetValue(1, 1, Variant(String(u"y")));
  DC->SetValue(2, 1, Variant(String(u"z")));
  EXPECT_TRUE(F.List->Notices.empty());
  F.List->EndUpdate();
  EXPECT_EQ(std::count(F.List->Notices.begin(), F.List->Notices.end(), "TcxDataChangedInfo"), 1);
  EXPECT_EQ(Narrow(F.List->ListViewInfo()->Cell(2, 1)->GetDisplayText()), "z");
}

// Each notice of the data controller reaches its own hook of the control.
// Each move of the focus reaches the controller once, naming the record
// left and the record focused.
TEST(EditingControl, TheControllerHearsTheRecordLeftAndTheRecordFocused) {
  TListFixture F;
  auto& Moves = static_cast<TTestController*>(F.List->Controller())->FocusMoves;
  Moves.clear();
  F.Run({"click:2,0", "click:1,1"});
  const std::vector<std::pair<Integer, Integer>> Expected{{0, 2}, {2, 1}};
  EXPECT_EQ(Moves, Expected);
}

TEST(EditingControl, SelectionAndRecordUpdateNoticesReachTheirHooks) {
  TListFixture F;
  TcxCustomDataController* DC = F.List->DataController();
  DC->SetMultiSelect(true);
  const Integer Before = F.List->Selections;
  DC->ChangeRowSelection(1, true);
  EXPECT_EQ(F.List->Selections, Before + 1);
  auto& Updated = static_cast<TTestController*>(F.List->Controller())->UpdatedRecords;
  Updated.clear();
  // Typing starts the editing of the record: the record is updated.
  F.Run({"click:2,0", "t:x"});
  ASSERT_FALSE(Updated.empty());
  EXPECT_EQ(Updated.back(), 2);
}

// When an editor closes, its cell takes its value anew; the rows are laid
// out again only when the cell's height changed meanwhile.
TEST(EditingControl, AClosedEditorsCellLaysTheRowsOutWhenItsHeightChanged) {
  for (const Integer Grow : {0, 10}) {
    SCOPED_TRACE(Grow);
    TListFixture F;
    F.List->OptionsView()->SetCellAutoHeight(true);
    F.Columns[0]->CellHeight = 30;
    F.List->LayoutChanged();
    F.Run({"click:1,0", "t:x"});
    ASSERT_NE(F.Editor(), nullptr);
    const Integer Layouts = F.List->Layouts;
    F.Columns[0]->CellHeight += Grow;
    F.Run({"esc"});
    EXPECT_EQ(F.Editor(), nullptr);
    EXPECT_EQ(F.List->Layouts - Layouts, Grow ? 1 : 0);
  }
}

// Only the focused row's cells are taken anew; the others wait for the
// next layout.
TEST(EditingControl, RefreshingTheFocusedCellsTakesTheirValuesAnew) {
  TListFixture F;
  TcxCustomDataController* DC = F.List->DataController();
  F.List->BeginUpdate();
  DC->SetValue(0, 1, Variant(String(u"new focused")));
  DC->SetValue(1, 1, Variant(String(u"new other")));
  F.List->Controller()->RefreshFocusedCells();
  EXPECT_EQ(Narrow(F.List->ListViewInfo()->Cell(0, 1)->GetDisplayText()), "new focused");
  EXPECT_EQ(Narrow(F.List->ListViewInfo()->Cell(1, 1)->GetDisplayText()), "b1");
  F.List->EndUpdate();
  EXPECT_EQ(Narrow(F.List->ListViewInfo()->Cell(1, 1)->GetDisplayText()), "new other");
}

// What an item's editor kept between activations goes when the item's
// properties change, but never under its open editor.
TEST(EditingControl, AnItemsEditDataGoesWithItsPropertiesButNotUnderItsEditor) {
  TListFixture F;
  TcxEditingController* Editing = F.List->EditingController();
  F.Run({"click:1,1", "enter", "click:1,0"});
  ASSERT_NE(Editing->ItemEditData(F.Columns[1].get()), nullptr);
  ASSERT_NE(F.Editor(), nullptr);
  TcxCustomEditData* Open = Editing->ItemEditData(F.Columns[0].get());
  ASSERT_NE(Open, nullptr);
  // The open editor's item keeps its data; another item's goes.
  F.Columns[0]->PropertiesChanged();
  F.Columns[1]->PropertiesChanged();
  EXPECT_EQ(Editing->ItemEditData(F.Columns[0].get()), Open);
  EXPECT_EQ(F.Editor()->EditData(), Open);
  EXPECT_EQ(Editing->ItemEditData(F.Columns[1].get()), nullptr);
  F.Run({"esc"});
  // A new kind of editor for the item: the old kind's data goes.
  F.Columns[0]->SetPropertiesClass(TcxTextEditProperties::StaticClass());
  EXPECT_EQ(Editing->ItemEditData(F.Columns[0].get()), nullptr);
}

// The cells' editor views draw in the control's look and feel.
TEST(EditingControl, TheCellsFollowTheControlsLookAndFeel) {
  TListFixture F;
  for (TcxLookAndFeelKind Kind : {lfFlat, lfOffice11, lfStandard}) {
    F.List->LookAndFeel()->SetKind(Kind);
    Application->ProcessMessages();
    F.List->LayoutChanged();
    EXPECT_EQ(F.List->EditStyle()->LookAndFeel()->Kind(), Kind);
    EXPECT_EQ(F.List->ListViewInfo()->Cell(1, 1)->ViewData()->LookAndFeelKind(), Kind);
  }
}

// A drag over the control ends the editor with its value kept; at the end
// of the drag the editor opens again only when one was open at the press.
TEST(EditingControl, ADragEndsTheEditorAndItsEndOpensItAgainWhenOneWasOpen) {
  TListFixture F;
  TcxCustomControlController* Controller = F.List->Controller();
  struct TCase {
    const char* Name;
    std::vector<std::string> Steps;  // the last press starts the drag
    bool Reopens;
  };
  const TCase Cases[] = {
      {"editor open at the press", {"click:1,1", "click:1,1", "t:q"}, true},
      {"no editor at the press", {"click:2,1", "enter", "click:2,1", "t:q"}, false},
  };
  for (const TCase& C : Cases) {
    F.Run(C.Steps);
    ASSERT_NE(F.Editor(), nullptr) << C.Name;
    Controller->DragOver();
    EXPECT_EQ(F.Editor(), nullptr) << C.Name;
    const Integer Record = Controller->GetFocusedRecordIndex();
    EXPECT_EQ(Narrow(F.Cell(Record, 1)).back(), 'q') << C.Name << ": the typed value was kept";
    const TPoint P = F.List->CellCenter(Record, 1);
    Controller->EndDrag(P.X, P.Y);
    EXPECT_EQ(F.Editor() != nullptr, C.Reopens) << C.Name;
    F.Run({"esc"});
  }
}

// A drag the program starts from a press ends with the release, which the
// drag takes: afterwards no button counts as held, so cell hints show again.
TEST(EditingControl, AProgramStartedDragLeavesNoButtonHeld) {
  TListFixture F;
  F.List->OptionsBehavior()->CellHints = true;
  F.List->OnMouseDown = TMouseEvent(F.Form, [&](TObject*, TMouseButton, TShiftState, Integer, Integer) {
    F.List->BeginDrag(false, 3);
  });
  const TPoint P = F.List->CellCenter(1, 1);
  const TPoint Moved{P.X + 10, P.Y + 5};
  TestMousePress(F.List->Handle(), P);
  Application->ProcessMessages();
  EXPECT_TRUE(F.List->MouseButtonPressed());
  TestMouseMove(F.List->Handle(), Moved);
  Application->ProcessMessages();
  ASSERT_TRUE(F.List->Dragging());
  TestMouseRelease(F.List->Handle(), Moved);
  Application->ProcessMessages();
  EXPECT_FALSE(F.List->Dragging());
  EXPECT_FALSE(F.List->MouseButtonPressed());
  F.List->OnMouseDown = TMouseEvent();
  TestMouseMove(F.List->Handle(), F.List->CellCenter(2, 1));
  Application->ProcessMessages();
  EXPECT_TRUE(F.List->Controller()->HotTrackController()->HintVisible());
}

// Leaving the editor with a value the record or the editor itself refuses
// keeps it, marked as an error on exit until the edit ends; only leaving
// (the focus going elsewhere, a press on the control) sets the mark.
TEST(EditingControl, ARefusedExitIsMarkedUntilTheEditEnds) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Steps;
    bool Marked;
    bool EditorOpen;
  };
  const TCase Cases[] = {
      {"leaving with a failed store", {"fail", "t:q", "leave"}, true, true},
      {"leaving with an invalid value", {"t:q!", "leave"}, true, true},
      {"pressing another cell with an invalid value", {"t:q!", "click:1,1"}, true, true},
      {"leaving with a valid value", {"t:q", "leave"}, false, false},
      {"Enter refusing the store", {"fail", "t:q", "enter"}, false, true},
      {"Enter refusing an invalid value", {"t:q!", "enter"}, false, true},
      {"Esc after a refused exit", {"fail", "t:q", "leave", "esc"}, false, false},
      {"Esc after an exit refused by the editor", {"t:q!", "leave", "esc"}, false, false},
      {"Enter after the store heals", {"fail", "t:q", "leave", "heal", "enter"}, false, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TListFixture F;
    F.Run(Case.Steps);
    EXPECT_EQ(F.List->EditingController()->ErrorOnEditorExit(), Case.Marked);
    EXPECT_EQ(F.Editor() != nullptr, Case.EditorOpen);
  }
}

// The element under the mouse is found again when the mouse comes back into
// the control, and follows the mouse while a drag-and-drop of the control runs.
TEST(EditingControl, TheHitTestFollowsTheMouseOnEnteringAndDuringADragAndDrop) {
  TListFixture F;
  TcxCustomHitTestController* HitTest = F.List->Controller()->HitTestController();
  const auto HitAt = [&]() -> std::string {
    TcxEditCellViewInfo* Cell = HitTest->HitEditCell();
    return Cell ? std::to_string(Cell->GetRecordIndex()) + "," + std::to_string(Cell->GetItem()->ItemIndex())
                : "none";
  };
  TestMouseMove(F.List->Handle(), F.List->CellCenter(1, 1));
  Application->ProcessMessages();
  EXPECT_EQ(HitAt(), "1,1");
  TestMouseLeave(F.List->Handle());
  Application->ProcessMessages();
  EXPECT_EQ(HitAt(), "none");
  F.List->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(HitAt(), "1,1");

  F.List->OptionsBehavior()->ImmediateEditor = false;
  F.List->DragsFromPress = true;
  TestMousePress(F.List->Handle(), F.List->CellCenter(0, 1));
  Application->ProcessMessages();
  for (const auto& [Record, Item] : {std::pair{2, 0}, std::pair{1, 1}}) {
    TestMouseMove(F.List->Handle(), F.List->CellCenter(Record, Item));
    Application->ProcessMessages();
    ASSERT_EQ(F.List->DragAndDropState(), ddsInProcess);
    EXPECT_EQ(HitAt(), std::to_string(Record) + "," + std::to_string(Item));
  }
  TestMouseRelease(F.List->Handle(), F.List->CellCenter(1, 1));
  Application->ProcessMessages();
  EXPECT_EQ(F.List->DragAndDropState(), ddsNone);
}

// A platform drag of the control: the hit test goes back to the press point
// before the controller's start hooks run around the drag object's making;
// a drop reaches the controller before the control's OnDragDrop.
TEST(EditingControl, ThePlatformDragRunsTheControllersStartAndDropHooks) {
  TListFixture F;
  auto* Controller = static_cast<TTestController*>(F.List->Controller());
  F.List->OnMouseDown = TMouseEvent(F.Form, [&](TObject*, TMouseButton, TShiftState, Integer, Integer) {
    F.List->BeginDrag(false, 3);
  });
  F.List->OnDragOver = TDragOverEvent(F.Form, [](TObject*, TObject*, Integer, Integer, TDragState, bool& Accept) {
    Accept = true;
  });
  F.List->OnDragDrop = TDragDropEvent(F.Form, [&](TObject*, TObject*, Integer, Integer) {
    Controller->DragCalls.push_back("OnDragDrop");
  });
  TestMousePress(F.List->Handle(), F.List->CellCenter(1, 1));
  Application->ProcessMessages();
  TestMouseMove(F.List->Handle(), F.List->CellCenter(2, 0));
  Application->ProcessMessages();
  ASSERT_TRUE(F.List->Dragging());
  TestMouseRelease(F.List->Handle(), F.List->CellCenter(2, 0));
  Application->ProcessMessages();
  F.List->OnMouseDown = TMouseEvent();
  EXPECT_EQ(Controller->DragCalls,
            (std::vector<std::string>{"before start at 1,1", "start", "after start", "drop", "OnDragDrop"}));
}

// With automatic dragging the controller decides whether a press may start
// the drag; a drag that went ahead tells it after its start.
TEST(EditingControl, TheControllerDecidesWhetherAPressStartsTheAutomaticDrag) {
  for (const bool Allowed : {false, true}) {
    SCOPED_TRACE(Allowed);
    TListFixture F;
    auto* Controller = static_cast<TTestController*>(F.List->Controller());
    Controller->AutoDrag = Allowed;
    F.List->SetDragMode(dmAutomatic);
    const HWND Handle = F.List->Handle();
    const TPoint From = F.List->CellCenter(1, 1);
    // The drag detection sees the mouse leave the drag threshold.
    F.List->OnMouseDown = TMouseEvent(F.Form, [Handle, From](TObject*, TMouseButton, TShiftState, Integer, Integer) {
      PostMessage(Handle, WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(TPoint{From.X + 20, From.Y + 20}));
    });
    TestMousePress(Handle, From);
    F.List->OnMouseDown = TMouseEvent();
    Application->ProcessMessages();
    EXPECT_EQ(F.List->Dragging(), Allowed);
    const std::vector<std::string> Expected =
        Allowed ? std::vector<std::string>{"can auto drag", "before start at 1,1", "start", "after start"}
                : std::vector<std::string>{"can auto drag"};
    EXPECT_EQ(Controller->DragCalls, Expected);
    CancelDrag();
    TestMouseRelease(Handle, From);
    Application->ProcessMessages();
  }
}

// The automatic drag ends an open editor, its value kept, before the drag
// begins (with AlwaysShowEditor the press has opened one on its cell).
TEST(EditingControl, TheAutomaticDragEndsTheEditorFirst) {
  TListFixture F;
  auto* Controller = static_cast<TTestController*>(F.List->Controller());
  F.List->OptionsBehavior()->AlwaysShowEditor = true;
  F.Run({"click:1,1", "t:q"});
  ASSERT_NE(F.Editor(), nullptr);
  Controller->AutoDrag = true;
  F.List->SetDragMode(dmAutomatic);
  const HWND Handle = F.List->Handle();
  const TPoint From = F.List->CellCenter(2, 0);
  F.List->OnMouseDown = TMouseEvent(F.Form, [Handle, From](TObject*, TMouseButton, TShiftState, Integer, Integer) {
    PostMessage(Handle, WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(TPoint{From.X + 20, From.Y + 20}));
  });
  TestMousePress(Handle, From);
  F.List->OnMouseDown = TMouseEvent();
  Application->ProcessMessages();
  EXPECT_TRUE(F.List->Dragging());
  EXPECT_EQ(Narrow(F.Cell(1, 1)), "q");
  // The editor was closed before the drag's own hooks ran.
  const std::vector<std::string> Expected{"can auto drag", "before start at 2,0", "start", "after start"};
  EXPECT_EQ(Controller->DragCalls, Expected);
  CancelDrag();
  TestMouseRelease(Handle, From);
  Application->ProcessMessages();
}

// A cell view info copies another; the view info lays the control out or
// only repaints it; a view info made anew holds no edited cell and no hit.
TEST(EditingControl, CellViewInfosCopyAndTheViewInfoIsMadeAnew) {
  TListFixture F;
  TTestListViewInfo* ViewInfo = F.List->ListViewInfo();
  TTestCell* Source = ViewInfo->Cell(1, 1);
  ASSERT_NE(Source, nullptr);
  {
    TTestCell Copy(ViewInfo, F.Columns[0].get(), 0);
    Copy.Assign(Source);
    EXPECT_EQ(Copy.DisplayRect(), Source->DisplayRect());
    EXPECT_EQ(Copy.ClipRect(), Source->ClipRect());
    EXPECT_EQ(Copy.Visible(), Source->Visible());
    EXPECT_EQ(Copy.ContentRect(), Source->ContentRect());
    EXPECT_EQ(Copy.EditRect(), Source->EditRect());
    EXPECT_EQ(Copy.TextRect(), Source->TextRect());
    EXPECT_EQ(Copy.Borders(), Source->Borders());
    EXPECT_EQ(Copy.ViewParams().Color, Source->ViewParams().Color);
    EXPECT_EQ(Copy.ViewParams().TextColor, Source->ViewParams().TextColor);
    EXPECT_EQ(Copy.ViewParams().Font, Source->ViewParams().Font);
  }

  ViewInfo->SetDirty();
  ViewInfo->InvalidateOrRecalc(false);
  EXPECT_TRUE(ViewInfo->IsDirty());
  ViewInfo->InvalidateOrRecalc(true);
  EXPECT_FALSE(ViewInfo->IsDirty());

  F.List->SetBufferedPaint(true);
  F.Run({"t:q"});
  ASSERT_NE(F.Editor(), nullptr);
  F.List->Controller()->HitTestController()->HitTest(F.List->CellCenter(1, 1));
  F.List->RecreateViewInfo();
  EXPECT_EQ(F.Editor(), nullptr);
  EXPECT_EQ(F.List->Controller()->HitTestController()->HitEditCell(), nullptr);
  EXPECT_TRUE(F.List->ViewInfo()->EditCells().empty());
  EXPECT_TRUE(F.List->BufferedPaint());
  F.List->LayoutChanged();
  EXPECT_NE(F.List->ListViewInfo()->Cell(1, 1), nullptr);
}

// A background picture in a cell's look shows through the cell's editor view.
TEST(EditingControl, ACellsEditorViewIsTransparentOverABackgroundPicture) {
  TListFixture F;
  TBitmap Picture;
  Picture.SetSize(4, 4);
  TcxStyle Content(nullptr);
  Content.SetBitmap(&Picture);
  F.List->Styles()->SetContent(&Content);
  // Record 0 is focused and shows the selection's look, which has no picture.
  struct TCase {
    Integer Record;
    bool Transparent;
  };
  for (const TCase& Case : {TCase{1, true}, TCase{2, true}, TCase{0, false}}) {
    SCOPED_TRACE(Case.Record);
    TTestCell* Cell = F.List->ListViewInfo()->Cell(Case.Record, 0);
    ASSERT_NE(Cell, nullptr);
    ASSERT_NE(Cell->EditViewInfo(), nullptr);
    EXPECT_EQ(Cell->HasBackgroundBitmap(), Case.Transparent);
    EXPECT_EQ(Cell->EditViewInfo()->Transparent, Case.Transparent);
    // Refreshing the look hands the transparency over again.
    Cell->EditViewInfo()->Transparent = !Case.Transparent;
    Cell->RefreshCellParams(false);
    EXPECT_EQ(Cell->EditViewInfo()->Transparent, Case.Transparent);
  }
  F.List->Styles()->SetContent(nullptr);
  EXPECT_FALSE(F.List->ListViewInfo()->Cell(1, 0)->EditViewInfo()->Transparent);
}

// Any view info item carries a look: whether it has a background picture,
// and a copy takes it along with the rectangles and the visibility.
class TPlainViewInfoItem : public TcxCustomViewInfoItem {
  KORVANE_CLASS(TPlainViewInfoItem, TcxCustomViewInfoItem)
  using TcxCustomViewInfoItem::TcxCustomViewInfoItem;
  void Calculate() override {}
  void SetLook(const TcxViewParams& AParams) { FViewParams = AParams; }
};

TEST(EditingControl, AViewInfoItemCarriesItsLookAndCopiesIt) {
  TListFixture F;
  TBitmap Picture;
  TBitmap Empty;
  Picture.SetSize(4, 4);
  struct TCase {
    const char* Name;
    TBitmap* Bitmap;
    bool HasBitmap;
  };
  for (const TCase& Case : {TCase{"picture", &Picture, true}, TCase{"empty picture", &Empty, false},
                            TCase{"none", nullptr, false}}) {
    SCOPED_TRACE(Case.Name);
    TPlainViewInfoItem Item(F.List->ViewInfo());
    TcxViewParams Look;
    Look.Bitmap = Case.Bitmap;
    Look.Color = clRed;
    Item.SetLook(Look);
    Item.SetBoundsInClient(TRect{-5, 2, 20, 12});
    EXPECT_EQ(Item.HasBackgroundBitmap(), Case.HasBitmap);
    TPlainViewInfoItem Copy(F.List->ViewInfo());
    Copy.Assign(&Item);
    EXPECT_EQ(Copy.HasBackgroundBitmap(), Case.HasBitmap);
    EXPECT_EQ(Copy.ViewParams().Color, clRed);
    EXPECT_EQ(Copy.DisplayRect(), (TRect{-5, 2, 20, 12}));
    EXPECT_EQ(Copy.ClipRect(), (TRect{0, 2, 20, 12}));
    EXPECT_TRUE(Copy.Visible());
    EXPECT_EQ(Copy.GetControl(), F.List);
  }
}

// A layout waits while the control is updating, loading or without a window
// (the view info is only marked) and is computed once that ends; each
// layout recalculates the scroll bars.
TEST(EditingControl, ALayoutWaitsForAnUnlockedControlWithAWindow) {
  TListFixture F;
  TcxCustomControlViewInfo* ViewInfo = F.List->ViewInfo();
  struct TCase {
    const char* Name;
    std::function<void()> Lock, Unlock;
  };
  const TCase Cases[] = {
      {"an update", [&] { F.List->BeginUpdate(); }, [&] { F.List->EndUpdate(); }},
      {"loading", [&] { F.List->SetLoading(true); }, [&] { F.List->SetLoading(false); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Case.Lock();
    EXPECT_TRUE(F.List->IsUpdateLocked());
    const Integer Bars = F.List->BarComputations;
    F.List->LayoutChanged();
    EXPECT_TRUE(ViewInfo->IsDirty());
    EXPECT_EQ(F.List->BarComputations, Bars);
    Case.Unlock();
    EXPECT_FALSE(F.List->IsUpdateLocked());
    EXPECT_FALSE(ViewInfo->IsDirty());
    EXPECT_GT(F.List->BarComputations, Bars);
  }
  TTestList Loose(nullptr);
  EXPECT_TRUE(Loose.IsUpdateLocked());
  Loose.LayoutChanged();
  EXPECT_TRUE(Loose.ViewInfo()->IsDirty());
}

// A layout calculates the view info inside the control's own update: a
// layout asked for meanwhile only marks the view info (nothing calculates
// again from inside), the data controller's notices wait until the view
// info stands (what they mark is calculated before the hit test that ends
// the layout), and the update ends with the calculation, also when it fails.
TEST(EditingControl, ALayoutCalculatesInsideTheControlsOwnUpdate) {
  TListFixture F;
  TTestListViewInfo* ViewInfo = F.List->ListViewInfo();
  std::vector<std::string> Log;
  Integer Depth = 0;
  // The first calculation asks for a layout and changes a value.
  ViewInfo->OnCalculated = [&] {
    if (!Log.empty()) return;
    ++Depth;
    Log.push_back("calculated, depth " + std::to_string(Depth) + ", update count " +
                  std::to_string(F.List->LockCount()) + (F.List->IsUpdateLocked() ? ", locked" : ""));
    const size_t Notices = F.List->Notices.size();
    F.List->LayoutChanged();
    F.List->DataController()->SetValue(2, 1, Variant(String(u"z")));
    Log.push_back(F.List->Notices.size() == Notices ? "no notice yet" : "notice during the calculation");
    --Depth;
  };
  const size_t Notices = F.List->Notices.size();
  F.List->LayoutChanged();
  ViewInfo->OnCalculated = nullptr;
  EXPECT_EQ(Log, (std::vector<std::string>{"calculated, depth 1, update count 1, locked", "no notice yet"}));
  EXPECT_GT(F.List->Notices.size(), Notices) << "told once the view info stood";
  EXPECT_EQ(F.List->LockCount(), 0);
  EXPECT_FALSE(F.List->IsUpdateLocked());
  EXPECT_FALSE(ViewInfo->IsDirty());
  EXPECT_EQ(Narrow(F.Cell(2, 1)), "z");

  // A failing calculation ends the update too: the next change is told at once.
  bool Fail = true;
  ViewInfo->OnCalculated = [&] {
    if (std::exchange(Fail, false)) throw Exception(u"calculation failed");
  };
  EXPECT_THROW(F.List->LayoutChanged(), Exception);
  ViewInfo->OnCalculated = nullptr;
  EXPECT_EQ(F.List->LockCount(), 0);
  EXPECT_FALSE(ViewInfo->IsDirty());
  const size_t Before = F.List->Notices.size();
  F.List->DataController()->SetValue(1, 1, Variant(String(u"y")));
  EXPECT_GT(F.List->Notices.size(), Before);
}

namespace {

// Edits its value as text (as a lookup whose key is its own text does).
class TTextKindProperties : public TTestEditProperties {
  KORVANE_CLASS(TTextKindProperties, TTestEditProperties)
  using TTestEditProperties::TTestEditProperties;
  Integer GetValueKind(bool AIsEditing) const override {
    return AIsEditing ? cxEditValueKindText : cxEditValueKindValue;
  }
};

}  // namespace

// The editor of a record works on the value kind of that record's own
// properties (chosen per record by the column's handler), not on the
// column's, however it opens.
TEST(EditingControl, TheEditedValueKindIsThatOfTheRecordsProperties) {
  struct TCase {
    const char* Name;
    Integer Record;
    std::vector<std::string> Steps;  // after the cell is focused
    Integer Kind;
  };
  const TCase Cases[] = {
      {"click on the text record", 1, {"click:1,0"}, cxEditValueKindText},
      {"Enter on the text record", 1, {"enter"}, cxEditValueKindText},
      {"typing on the text record", 1, {"t:x"}, cxEditValueKindText},
      {"click on a value record", 2, {"click:2,0"}, cxEditValueKindValue},
      {"Enter on a value record", 2, {"enter"}, cxEditValueKindValue},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TListFixture F;
    TTextKindProperties Text(nullptr);
    TTestColumn* Column = F.Columns[0].get();
    Column->OnGetEditProperties = TcxGetEditPropertiesEvent(
        &F, [&Text](TcxCustomInplaceEditContainer*, Integer ARecord, TcxCustomEditProperties*& AProperties) {
          if (ARecord == 1) AProperties = &Text;
        });
    // The column's own value kind was taken last on the text record.
    F.Run({"click:1,0", "esc"});
    F.List->Controller()->FocusRecordAndItem(Case.Record, Column);
    Application->ProcessMessages();
    F.Run(Case.Steps);
    ASSERT_NE(F.Editor(), nullptr);
    EXPECT_EQ(Column->EditValueKind(), Case.Kind);
    F.Run({"esc", "esc"});
    Column->OnGetEditProperties = TcxGetEditPropertiesEvent();
    F.List->LayoutChanged();
  }
}

// A double click in the open editor is the control's double click: its
// controller hears of it, then its OnDblClick.
TEST(EditingControl, ADoubleClickInTheEditorIsTheControls) {
  TListFixture F;
  // Opened by a key: no click of the editor's opening counts towards a
  // double click.
  F.Run({"enter"});
  ASSERT_NE(F.Editor(), nullptr);
  auto* Controller = static_cast<TTestController*>(F.List->Controller());
  std::vector<Integer> ControllerCountsInHandler;
  F.List->OnDblClick = TNotifyEvent(nullptr, [&](TObject*) { ControllerCountsInHandler.push_back(Controller->DblClicks); });
  TestDoubleClick(F.Editor()->Handle(), TPoint{5, 5});
  Application->ProcessMessages();
  EXPECT_EQ(Controller->DblClicks, 1);
  EXPECT_EQ(ControllerCountsInHandler, std::vector<Integer>{1});
  F.List->OnDblClick = TNotifyEvent();
}

// A drag and drop of the control's own (a header, a sizing edge) ends the
// open editor with its value kept before it starts; a value the editor
// refuses keeps the editor, is shown, and starts nothing. (An editor that
// is always shown keeps the focus when the control is pressed.)
TEST(EditingControl, ADragAndDropOfTheControlEndsTheEditorFirst) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Steps;
    const char* Cell01;  // record 0, item 1 afterwards
    bool Started;
  };
  const TCase Cases[] = {
      {"a valid value", {"click:0,1", "t:q"}, "q", true},
      {"an invalid value", {"click:0,1", "t:q!"}, "a1", false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TListFixture F;
    F.List->OptionsBehavior()->AlwaysShowEditor = true;
    F.Run(Case.Steps);
    ASSERT_NE(F.Editor(), nullptr);
    F.List->DragsFromPress = true;
    // Below the rows: the press itself leaves the editor alone.
    const TPoint Free{10, 3 * kRowHeight + 20};
    TestMousePress(F.List->Handle(), Free);
    Application->ProcessMessages();
    ASSERT_NE(F.Editor(), nullptr) << "the press alone keeps the editor";
    TestMouseMove(F.List->Handle(), TPoint{Free.X + 20, Free.Y + 10});
    Application->ProcessMessages();
    EXPECT_EQ(F.List->DragAndDropState() == ddsInProcess, Case.Started);
    EXPECT_EQ(F.Editor() == nullptr, Case.Started);
    EXPECT_EQ(Narrow(F.Cell(0, 1)), Case.Cell01);
    EXPECT_EQ(F.Dialogs.Texts.size(), Case.Started ? 0u : 1u);
    TestMouseRelease(F.List->Handle(), TPoint{Free.X + 20, Free.Y + 10});
    Application->ProcessMessages();
    EXPECT_EQ(F.List->DragAndDropState(), ddsNone);
  }
}

// Esc and a cancel-mode message are handled with the controller's Esc flag
// set (a drag or sizing they end counts as cancelled); other keys without.
TEST(EditingControl, EscAndCancelModeRunWithTheControllersEscFlag) {
  TListFixture F;
  auto* Controller = static_cast<TTestController*>(F.List->Controller());
  std::vector<std::string>& Seen = Controller->EscSeen;
  F.List->OnKeyDown = TKeyEvent(F.Form, [&Seen, Controller](TObject*, Word&, TShiftState) {
    Seen.push_back(std::string("handler ") + (Controller->EscapePressed() ? "esc" : "-"));
  });
  F.List->DragsFromPress = true;
  const TPoint Free{10, 3 * kRowHeight + 20};
  const auto StartDrag = [&] {
    TestMousePress(F.List->Handle(), Free);
    TestMouseMove(F.List->Handle(), TPoint{Free.X + 20, Free.Y + 10});
    Application->ProcessMessages();
    ASSERT_EQ(F.List->DragAndDropState(), ddsInProcess);
  };
  Seen.clear();
  F.Run({"down"});
  StartDrag();
  F.Run({"esc"});
  StartDrag();
  F.List->Perform(WM_CANCELMODE);
  const std::vector<std::string> Expected{"handler -",        "controller -", "drag end esc", "handler esc",
                                          "controller esc",   "drag end esc"};
  EXPECT_EQ(Seen, Expected);
  EXPECT_FALSE(Controller->EscapePressed());
  TestMouseRelease(F.List->Handle(), Free);
  Application->ProcessMessages();
}

// The controller names the cursor over the control where it has one, and
// the bar the wheel scrolls when the control itself has none to offer.
TEST(EditingControl, TheControllerNamesTheCursorAndTheWheelsBar) {
  TListFixture F;
  auto* Controller = static_cast<TTestController*>(F.List->Controller());
  F.List->SetCursor(crIBeam);
  EXPECT_EQ(F.List->CursorAt(5, 5), crHandPoint);
  EXPECT_EQ(F.List->CursorAt(kColumnWidth + 5, 5), crIBeam);
  ASSERT_FALSE(F.List->VScrollBar()->Visible());
  EXPECT_EQ(F.List->WheelScrollBarKind(), cxWheelScrollNone);
  Controller->WheelKind = cxWheelScrollHorizontal;
  EXPECT_EQ(F.List->WheelScrollBarKind(), cxWheelScrollHorizontal);
}

// Moving the editing to another item while the open editor's value cannot
// be stored keeps the editor and its text where they are.
TEST(EditingControl, AnEditorThatCannotStoreKeepsItsTextWhenAnotherItemIsEdited) {
  for (const char* Text : {"q", "q!"}) {
    SCOPED_TRACE(Text);
    TListFixture F;
    F.Run({"fail", std::string("t:") + Text});
    ASSERT_NE(F.Editor(), nullptr);
    try {
      F.Columns[1]->SetItemFocused(true);
    } catch (const Exception&) {
      // A refused value may be raised to the program that moved the focus.
    }
    Application->ProcessMessages();
    ASSERT_NE(F.Editor(), nullptr);
    EXPECT_EQ(F.List->EditingController()->EditingItem(), F.Columns[0].get());
    EXPECT_EQ(Narrow(F.Editor()->Text), Text);
    EXPECT_EQ(F.List->Controller()->FocusedItem(), F.Columns[0].get());
  }
}

// A press on a cell's editor button opens the editor and is replayed into
// it: the button is clicked once, at the first press; a press on the text
// of the cell only opens the editor.
TEST(EditingControl, APressOnACellsEditorButtonClicksItInTheOpenedEditor) {
  for (bool OnButton : {true, false}) {
    SCOPED_TRACE(OnButton ? "on the button" : "on the text");
    TListFixture F;
    F.Columns[1]->SetPropertiesClass(TcxButtonEditProperties::StaticClass());
    Integer Clicks = 0;
    F.Columns[1]->Properties()->OnButtonClick =
        TcxEditButtonClickEvent(&F, [&Clicks](TObject*, Integer) { ++Clicks; });
    F.List->OptionsView()->SetShowEditButtons(ecsbAlways);
    F.List->LayoutChanged();
    Application->ProcessMessages();
    TTestCell* Cell = F.List->ListViewInfo()->Cell(2, 1);
    ASSERT_TRUE(Cell && Cell->EditViewInfo());
    ASSERT_EQ(Cell->EditViewInfo()->ButtonCount(), 1);
    TRect B = Cell->EditViewInfo()->Button(0)->Bounds;
    OffsetRect(B, Cell->EditViewInfo()->Left, Cell->EditViewInfo()->Top);
    const TPoint At = OnButton ? TPoint{(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2}
                               : TPoint{Cell->ContentRect().Left + 3, (B.Top + B.Bottom) / 2};
    TestMouseMove(F.List->Handle(), At);
    Application->ProcessMessages();
    TestMousePress(F.List->Handle(), At);
    Application->ProcessMessages();
    ASSERT_NE(F.List->EditingController()->Edit(), nullptr);
    TWinControl* Editor = F.List->EditingController()->Edit();
    // The release goes to the editor, which holds the mouse after the replay.
    const TPoint InEditor = Editor->ScreenToClient(F.List->ClientToScreen(At));
    TestMouseRelease(GetCapture() ? GetCapture() : Editor->Handle(), GetCapture() == F.List->Handle() ? At : InEditor);
    Application->ProcessMessages();
    EXPECT_EQ(Clicks, OnButton ? 1 : 0);
    EXPECT_EQ(F.List->Controller()->GetFocusedRecordIndex(), 2);
  }
}

// Collecting a look from a list of styles: each value from the first style
// that assigns it, none skipped over; what no style assigns is the index's
// default (the selection colours of the look and feel, the control's font).
TEST(EditingControlPainting, ALookIsCollectedFromTheFirstStylesThatAssignEachValue) {
  TListFixture F;
  TcxStyle Yellow(nullptr), RedText(nullptr), Blue(nullptr);
  Yellow.SetColor(clYellow);
  RedText.SetTextColor(clRed);
  Blue.SetColor(clBlue);
  Blue.SetTextColor(clGreen);
  TcxCustomControlStyles* Styles = F.List->Styles();
  TcxViewParams Defaults;
  Styles->GetDefaultStyleParams(TcxCustomControlStyles::SelectionIndex, nullptr, Defaults);
  const TcxViewParams P = Styles->CollectViewParams(TcxCustomControlStyles::SelectionIndex, nullptr,
                                                    {nullptr, &Yellow, &RedText, &Blue});
  EXPECT_EQ(P.Color, clYellow);
  EXPECT_EQ(P.TextColor, clRed);
  EXPECT_EQ(P.Font, F.List->Font());
  EXPECT_EQ(P.Bitmap, nullptr);
  const TcxViewParams None = Styles->CollectViewParams(TcxCustomControlStyles::SelectionIndex, nullptr, {});
  EXPECT_EQ(None.Color, Defaults.Color);
  EXPECT_EQ(None.TextColor, Defaults.TextColor);
}

// The hooks come first in the press, move and release handling; the
// search finds its records through the controller's own locate steps.
TEST(EditingControl, MouseHooksAndLocateStepsAreTheControllers) {
  TListFixture F;
  auto* Controller = static_cast<TTestController*>(F.List->Controller());
  const TPoint P = F.List->CellCenter(1, 0);
  TestMouseMove(F.List->Handle(), P);
  Application->ProcessMessages();
  EXPECT_EQ(Controller->Hooks, std::vector<std::string>({"move hook"}));
  Controller->Hooks.clear();
  TestMousePress(F.List->Handle(), P);
  TestMouseRelease(F.List->Handle(), P);
  Application->ProcessMessages();
  EXPECT_EQ(Controller->Hooks, std::vector<std::string>({"down", "down hook", "cell", "up hook"}));
  F.List->Controller()->EditingController()->EndCellEdit(true);
  F.List->SetFocus();
  Application->ProcessMessages();

  F.List->OptionsBehavior()->SetIncSearch(true);
  Controller->Hooks.clear();
  F.List->Controller()->IncSearch(u"a");
  EXPECT_EQ(Controller->Hooks, std::vector<std::string>({"locate a"}));
  ASSERT_TRUE(F.List->Controller()->IsIncSearching());
  Word Key = VK_DOWN;
  F.List->Controller()->KeyDown(Key, ssCtrl);
  Key = VK_UP;
  F.List->Controller()->KeyDown(Key, ssCtrl);
  EXPECT_EQ(Controller->Hooks, std::vector<std::string>({"locate a", "next", "previous"}));
}
