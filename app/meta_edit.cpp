/*
 * Shows a record as an editable tree of its element rows, bound to dm->aq_metadata, with the
 * element's template description in a memo below and a context menu for inserting, deleting,
 * expanding and moving elements. Every column, repository editor, style and menu item is made in
 * code at construction; each row's tag picks its content editor, the content column shows ISO date
 * text as dates, and code-list cells show an unknown code as itself. Focus is kept in step both
 * ways between the tree and the data set, with FSyncing stopping each direction from turning back
 * into the other. The insert, delete and move commands clear FEditIdle while they run so that
 * scroll events write no description, and call RefreshDescription afterwards. The window hooks
 * dm's AfterScroll and description-refresh callback in FormCreate and unhooks them in FormClose
 * and the destructor.
 */
#include "app/meta_edit.h"

#include <cmath>
#include <functional>
#include <utility>

#include "app/main.h"
#include "editors/cxBlobEdit.h"
#include "editors/cxDBLookupComboBox.h"
#include "editors/cxDateEdit.h"
#include "editors/cxDropDownEdit.h"
#include "editors/cxEditRepositoryItems.h"
#include "editors/cxLookupGrid.h"
#include "editors/cxMaskEdit.h"
#include "platform/gui/forms.h"
#include "platform/rtl/datetime.h"
#include "treelist/cxTLViewInfo.h"
#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "store/dmlist.h"
#include "store/dmunit.h"
#include "store/pubfunc.h"

// The one editing window in use: set by the constructor, cleared again by FormClose or the
// destructor; the constructor tests it to tell whether FormCreate closed the window.
Tfrm_meta_edit* frm_meta_edit = nullptr;

namespace {

// The drop-down of a code-list element. A code that its list lacks (a file
// of another tool may hold "zho" where the list has "chi") shows as itself,
// in the cell and in the drop-down's text, rather than as nothing.
class TCodeListComboBoxProperties;

// The in-place editor of such an element, so that its own copy of the
// settings shows the code too.
class TCodeListComboBox : public TcxLookupComboBox {
  KORVANE_CLASS(TCodeListComboBox, TcxLookupComboBox)
  using TcxLookupComboBox::TcxLookupComboBox;
  // Names the properties class the in-place editor creates; it is defined below, once
  // TCodeListComboBoxProperties is complete, so that the fallback to the raw code holds inside the
  // editor as well as in the cell.
  static TcxCustomEditPropertiesClass GetPropertiesClass();
};

class TCodeListComboBoxProperties : public TcxLookupComboBoxProperties {
  KORVANE_CLASS(TCodeListComboBoxProperties, TcxLookupComboBoxProperties)
  using TcxLookupComboBoxProperties::TcxLookupComboBoxProperties;
  // The editor class these properties create, closing the loop with
  // TCodeListComboBox::GetPropertiesClass.
  static TcxCustomEditClass GetEditorClass() { return TCodeListComboBox::StaticClass(); }
  // Asks the lookup for the code's name first; only when that answers empty text and the key holds
  // a value does the key itself show, so a code "abc" missing from its list displays as "abc",
  // while a null key still displays as nothing.
  String GetDisplayTextByKey(const Variant& AKey) override {
    String Text = TcxLookupComboBoxProperties::GetDisplayTextByKey(AKey);
    if (Text.empty() && !VarIsNull(AKey) && !VarIsEmpty(AKey)) Text = VarToStr(AKey);
    return Text;
  }
};

// Defined here because TCodeListComboBoxProperties must be complete before its class can be named.
TcxCustomEditPropertiesClass TCodeListComboBox::GetPropertiesClass() { return TCodeListComboBoxProperties::StaticClass(); }

// The repository item BuildEditors adds for each code list: overriding GetPropertiesClass makes
// the item's properties a TCodeListComboBoxProperties, which BuildEditors then treats as lookup
// properties to fill.
class TCodeListComboBoxItem : public TcxEditRepositoryLookupComboBoxItem {
  KORVANE_CLASS(TCodeListComboBoxItem, TcxEditRepositoryLookupComboBoxItem)
  using TcxEditRepositoryLookupComboBoxItem::TcxEditRepositoryLookupComboBoxItem;
  TcxCustomEditPropertiesClass GetPropertiesClass() const override {
    return TCodeListComboBoxProperties::StaticClass();
  }
};

constexpr Integer DescriptionHeight = 64;
constexpr Integer DescriptionBorder = 4;
constexpr Integer FontHeight = -12;
constexpr Integer TreeFontHeight = -14;
constexpr Integer TreeIndicatorWidth = 20;
// Every row of the tree has this height, whatever its editor or images.
constexpr Integer TreeRowHeight = 20;
// Design widths of the shown columns; the content column is fitted to the
// screen when the window shows.
constexpr Integer NameColumnWidth = 214;
constexpr Integer ContentColumnWidth = 559;
constexpr Integer ChoiceColumnWidth = 117;
// The record's top rows have this parent.
constexpr Integer RootParentId = -1;

// One column of the tree. Member receives the made column in the window, Component is its
// component name, Field the data set field it binds; a nullptr Caption hides it, and Width is
// applied only to shown columns.
struct TColumnDesign {
  TcxDBTreeListColumn* Tfrm_meta_edit::*Member;
  const char16_t* Component;
  const char16_t* Field;
  const char16_t* Caption;  // nullptr: hidden
  bool Editing;
  Integer Width;
};

// In creation order: the order gives each column its item index.
const TColumnDesign ColumnDesigns[] = {
    {&Tfrm_meta_edit::cxDBTreeList1cxDBTreeListColumn1, u"cxDBTreeList1cxDBTreeListColumn1", u"id", nullptr, false, 0},
    {&Tfrm_meta_edit::cxDBTreeList1cxDBTreeListColumn2, u"cxDBTreeList1cxDBTreeListColumn2", u"cname", u"名称", false,
     NameColumnWidth},
    {&Tfrm_meta_edit::cxDBTreeList1cxDBTreeListColumn6, u"cxDBTreeList1cxDBTreeListColumn6", u"content", u"内容", true,
     ContentColumnWidth},
    {&Tfrm_meta_edit::cxDBTreeList1cxDBTreeListColumn3, u"cxDBTreeList1cxDBTreeListColumn3", u"code", nullptr, true, 0},
    {&Tfrm_meta_edit::cxDBTreeList1cxDBTreeListColumn4, u"cxDBTreeList1cxDBTreeListColumn4", u"max_times", nullptr, true,
     0},
    {&Tfrm_meta_edit::cxDBTreeList1cxDBTreeListColumn5, u"cxDBTreeList1cxDBTreeListColumn5", u"parent_id", nullptr, true,
     0},
    {&Tfrm_meta_edit::cxDBTreeList1cxDBTreeListColumn7, u"cxDBTreeList1cxDBTreeListColumn7", u"ename", nullptr, true, 0},
    {&Tfrm_meta_edit::cxDBTreeList1cxDBTreeListColumn8, u"cxDBTreeList1cxDBTreeListColumn8", u"tag", nullptr, true, 0},
    {&Tfrm_meta_edit::cxDBTreeList1cxDBTreeListColumn9, u"cxDBTreeList1cxDBTreeListColumn9", u"choice_state", nullptr,
     true, 0},
    {&Tfrm_meta_edit::cxDBTreeList1cxDBTreeListColumn10, u"cxDBTreeList1cxDBTreeListColumn10", u"choice_name",
     u"相对可选性", false, ChoiceColumnWidth},
};

// The item index of the "tag" column (its place in the design order).
constexpr Integer TagItemIndex = 7;
// The content column leaves this margin at the screen's right edge.
constexpr Integer ContentColumnMargin = 50;
// The tag of date-and-time elements.
constexpr Integer DateTimeTag = 8;
// Code-list elements: tag N edits through code list N.
constexpr Integer FirstCodeListTag = 10;
constexpr Integer LastCodeListTag = 30;
// Twenty-one lookup editors, one for each tag from 10 to 30 inclusive.
constexpr Integer CodeListCount = LastCodeListTag - FirstCodeListTag + 1;
constexpr Integer ComboBoxItemHeight = 20;
// The code-list drop-down opens below its cell at the cell's left edge, as
// wide as the cell: its columns together stay narrower than the room right
// of the content column in an 800-pixel window. The codes have at most three
// characters; the names column takes the rest of the width.
constexpr Integer CodeListCodeWidth = 48;
constexpr Integer CodeListNameWidth = 300;

// Colours of the tree (blue in the high byte).
constexpr TColor BranchContentColor = TColor(15784893);
constexpr TColor LeafContentColor = TColor(16247513);
constexpr TColor BackgroundColor = TColor(15451300);
constexpr TColor BandHeaderColor = TColor(12937777);
constexpr TColor ColumnHeaderColor = TColor(15252642);
constexpr TColor ColumnHeaderTextColor = TColor(11032875);
constexpr TColor FooterColor = TColor(14811135);
constexpr TColor IncSearchColor = TColor(4707838);
constexpr TColor SelectionColor = clCream;
constexpr TColor GroupNodeColor = TColor(15253902);
constexpr TColor FixedBandColor = TColor(15322014);
constexpr const char16_t* StyleFontName = u"MS Sans Serif";
constexpr Integer StyleFontHeight = -11;

// Node images: a branch and a leaf.
constexpr Integer BranchImageIndex = 6;
constexpr Integer LeafImageIndex = 5;

// Two to four decimal digits of a date or time part at APos; false when
// a character is no digit.
bool ReadNumber(const String& AText, size_t APos, size_t ALength, Word& AValue) {
  // Starts from zero and shifts in one digit per character: "0930" read from 0 with length 2 gives
  // 9, from 2 gives 30; four digits at most stay below a Word's limit.
  AValue = 0;
  for (size_t I = APos; I < APos + ALength; ++I) {
    if (AText[I] < u'0' || AText[I] > u'9') return false;
    AValue = Word(AValue * 10 + (AText[I] - u'0'));
  }
  return true;
}

// Pads with leading zeros up to AWidth and never shortens: Padded(7, 2) is "07", Padded(12345, 4)
// stays "12345".
String Padded(Word AValue, Integer AWidth) {
  String Text = IntToStr(Integer(AValue));
  while (Integer(Text.size()) < AWidth) Text.insert(Text.begin(), u'0');
  return Text;
}

// The code column keeps its width; the names column grows to fill the
// drop-down.
void FitCodeListColumns(TcxLookupGridColumns* AColumns) {
  // With fewer than two columns (list field names not yet set) nothing is sized.
  if (AColumns->Count() < 2) return;
  AColumns->Items(0)->SetWidth(CodeListCodeWidth);
  AColumns->Items(0)->SetFixed(true);
  AColumns->Items(1)->SetWidth(CodeListNameWidth);
}

// The content column: a date-and-time element's ISO text is shown and
// edited as a date, and an edited date is stored as ISO text again. Other
// elements pass through unchanged.
class TcxContentColumn : public TcxDBTreeListColumn {
  KORVANE_CLASS(TcxContentColumn, TcxDBTreeListColumn)
  using TcxDBTreeListColumn::TcxDBTreeListColumn;
  // Whether the record is of a date-and-time element.
  std::function<bool(Integer ARecordIndex)> IsDateRecord;

  // A date row's ISO text reaches the cell as a date value, so the date editor and its display
  // apply; other rows, and text that does not convert, keep the stored value.
  Variant GetCellValue(TcxCustomEditProperties* AProperties, Integer ARecordIndex) override {
    Variant Value = TcxDBTreeListColumn::GetCellValue(AProperties, ARecordIndex);
    return IsDate(ARecordIndex) ? AsDate(Value) : Value;
  }
  // The in-place editor gets the converted date too; it works on the focused record, so that
  // record decides.
  Variant ReadEditValue() override {
    Variant Value = TcxDBTreeListColumn::ReadEditValue();
    return IsDate(FocusedRecord()) ? AsDate(Value) : Value;
  }
  bool WriteEditValue(const Variant& AValue) override {
    // Only a date value on a date row is turned back into ISO text; any other value goes to the
    // field as it is. A date at midnight is stored without its time part, as DateTimeToIsoText
    // writes it.
    if (!IsDate(FocusedRecord()) || AValue.Type() != varDate) return TcxDBTreeListColumn::WriteEditValue(AValue);
    return TcxDBTreeListColumn::WriteEditValue(Variant(DateTimeToIsoText(VarToDateTime(AValue))));
  }

private:
  // The focused record of the tree's data controller, or -1 without an editing control; -1 makes
  // IsDate false, so values then pass through.
  Integer FocusedRecord() const {
    TcxCustomDataController* Data = EditingControl() ? EditingControl()->GetControlDataController() : nullptr;
    return Data ? Data->GetFocusedRecordIndex() : -1;
  }
  // Also false before BuildTree has set IsDateRecord.
  bool IsDate(Integer ARecordIndex) const { return ARecordIndex >= 0 && IsDateRecord && IsDateRecord(ARecordIndex); }
  // ISO text as a date; anything else (an empty value, text that is no
  // ISO date) as it is.
  static Variant AsDate(const Variant& AValue) {
    TDateTime Date;
    // Only string variants are tried; a value already held as a date or number passes unchanged.
    if (VarIsStr(AValue) && IsoTextToDateTime(VarToStr(AValue), Date)) return VarFromDateTime(Date);
    return AValue;
  }
};

// The tree of elements: its content column is a TcxContentColumn.
class TcxElementTreeList : public TcxDBTreeList {
  KORVANE_CLASS(TcxElementTreeList, TcxDBTreeList)
  using TcxDBTreeList::TcxDBTreeList;
  // Raises FContentNext only around CreateDBColumn, so the NewColumn override makes just this
  // column a TcxContentColumn; the static_cast relies on CreateDBColumn making its column through
  // NewColumn.
  TcxContentColumn* CreateContentColumn(const String& AFieldName) {
    FContentNext = true;
    TcxDBTreeListColumn* Column = CreateDBColumn(AFieldName);
    FContentNext = false;
    return static_cast<TcxContentColumn*>(Column);
  }

protected:
  // Every other column is the list's ordinary kind.
  std::unique_ptr<TcxTreeListColumn> NewColumn() override {
    if (FContentNext) return std::make_unique<TcxContentColumn>(this);
    return TcxDBTreeList::NewColumn();
  }

private:
  bool FContentNext = false;
};

}  // namespace

// Takes only the two exact lengths, 10 for a date and 19 for a date with time; separators are
// checked at fixed places, digits by ReadNumber, and TryEncodeDateTime refuses impossible parts
// such as month 13, day 31 of a 30-day month or hour 24. Milliseconds are always zero.
bool IsoTextToDateTime(const String& AText, TDateTime& ADate) {
  // yyyy-mm-dd, then optionally Thh:nn:ss.
  constexpr size_t DateLength = 10;
  constexpr size_t DateTimeLength = 19;
  if (AText.size() != DateLength && AText.size() != DateTimeLength) return false;
  if (AText[4] != u'-' || AText[7] != u'-') return false;
  Word Year, Month, Day, Hour = 0, Minute = 0, Second = 0;
  if (!ReadNumber(AText, 0, 4, Year) || !ReadNumber(AText, 5, 2, Month) || !ReadNumber(AText, 8, 2, Day)) return false;
  if (AText.size() == DateTimeLength) {
    if (AText[10] != u'T' || AText[13] != u':' || AText[16] != u':') return false;
    if (!ReadNumber(AText, 11, 2, Hour) || !ReadNumber(AText, 14, 2, Minute) || !ReadNumber(AText, 17, 2, Second))
      return false;
  }
  return TryEncodeDateTime(Year, Month, Day, Hour, Minute, Second, 0, ADate);
}

// Milliseconds are dropped. A time of exactly midnight gives the 10-character date form, so text
// ending "T00:00:00" read and written back comes out as the date alone; any other time gives the
// 19-character form with zero-padded parts.
String DateTimeToIsoText(TDateTime ADate) {
  Word Year, Month, Day, Hour, Minute, Second, MSec;
  DecodeDateTime(ADate, Year, Month, Day, Hour, Minute, Second, MSec);
  String Text = Padded(Year, 4) + u"-" + Padded(Month, 2) + u"-" + Padded(Day, 2);
  if (Hour == 0 && Minute == 0 && Second == 0) return Text;
  return Text + u"T" + Padded(Hour, 2) + u":" + Padded(Minute, 2) + u":" + Padded(Second, 2);
}

// Accepts "yyyymmdd" (8 characters), "yyyymmddThhmm" (13) or "yyyymmddThhmmss" (15); any other
// length, a non-digit, a missing "T" or an impossible part answers false and leaves AStored
// untouched. Example: a valid date followed by "T0930" gives the date, then "T09:30:00"; a date
// with "T0000" gives the date alone.
bool IsoBasicTextToIsoText(const String& AText, String& AStored) {
  constexpr size_t DateLength = 8;
  const size_t Length = AText.size();
  if (Length != DateLength && Length != DateLength + 5 && Length != DateLength + 7) return false;
  Word Year, Month, Day, Hour = 0, Minute = 0, Second = 0;
  if (!ReadNumber(AText, 0, 4, Year) || !ReadNumber(AText, 4, 2, Month) || !ReadNumber(AText, 6, 2, Day)) return false;
  if (Length > DateLength) {
    // The "T" stands at 8, hours at 9-10 and minutes at 11-12; seconds, at 13-14, exist only in
    // the 15-character form.
    if (AText[DateLength] != u'T' || !ReadNumber(AText, 9, 2, Hour) || !ReadNumber(AText, 11, 2, Minute)) return false;
    if (Length == DateLength + 7 && !ReadNumber(AText, 13, 2, Second)) return false;
  }
  TDateTime Date;
  if (!TryEncodeDateTime(Year, Month, Day, Hour, Minute, Second, 0, Date)) return false;
  AStored = DateTimeToIsoText(Date);
  return true;
}

// Every control is built before FormCreate hooks the data module, because the hooks reach the tree
// and the memo at the next scroll.
Tfrm_meta_edit::Tfrm_meta_edit(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frm_meta_edit");
  // An MDI child, so it opens inside the main window's frame.
  SetFormStyle(fsMDIChild);
  SetWindowState(wsMaximized);
  SetPosition(poDesktopCenter);
  Font()->SetName(u"宋体");
  Font()->SetHeight(FontHeight);
  Font()->SetCharset(GB2312_CHARSET);
  OnClose = TCloseEvent(this, &Tfrm_meta_edit::FormClose);
  OnCloseQuery = TCloseQueryEvent(this, &Tfrm_meta_edit::FormCloseQuery);
  OnShow = TNotifyEvent(this, &Tfrm_meta_edit::FormShow);
  BuildPanels();
  frm_meta_edit = this;
  FormCreate(this);
  // FormCreate's failure path calls Close, whose FormClose clears frm_meta_edit; the window is
  // then not shown.
  if (frm_meta_edit == this) Show();  // created visible, unless it could not start
}

Tfrm_meta_edit::~Tfrm_meta_edit() {
  // Unhooks AfterScroll only while it still points at this window, so a handler set by another
  // window stays.
  if (dm && dm->aq_metadata->AfterScroll == TDataSetNotifyEvent(this, &Tfrm_meta_edit::ShowNodeDescription))
    dm->aq_metadata->AfterScroll = nullptr;
  if (dm) dm->SetDescriptionRefresh = nullptr;
  if (frm_meta_edit == this) frm_meta_edit = nullptr;
  // The tree asks this window about its nodes (editors, styles, focus) while
  // it takes itself apart: it goes while the window is still whole.
  delete cxDBTreeList1;
  // Null afterwards so that FocusRecordNode, which tests the pointer, does nothing if reached
  // during the rest of the teardown.
  cxDBTreeList1 = nullptr;
}

// Panel2 fills the window; inside it Panel3 keeps the read-only description memo at the bottom,
// and BuildTree puts the tree in the rest of Panel2 above it.
void Tfrm_meta_edit::BuildPanels() {
  Panel2 = new TPanel(this);
  Panel2->SetParent(this);
  Panel2->SetAlign(alClient);  // with a panel's raised outer bevel

  Panel3 = new TPanel(this);
  Panel3->SetParent(Panel2);
  Panel3->SetHeight(DescriptionHeight);
  Panel3->SetAlign(alBottom);
  Panel3->SetBevelOuter(bvNone);
  Panel3->SetBorderWidth(DescriptionBorder);

  m_descr = new TMemo(this);
  m_descr->SetParent(Panel3);
  m_descr->SetAlign(alClient);
  m_descr->SetReadOnly(true);
  m_descr->SetBorderStyle(bsNone);
  m_descr->SetBevelKind(bkFlat);
  m_descr->SetColor(clInfoBk);
  m_descr->SetWordWrap(true);

  // The tree brings its images, editors, styles and menu; the XML documents and data source
  // follow.
  BuildTree();
  BuildDocuments();
}

void Tfrm_meta_edit::BuildDocuments() {
  // XMLDocument1 gets node auto-creation, indenting and namespace options; XMLDocument2 keeps the
  // defaults.
  XMLDocument1 = new TXMLDocument(this);
  XMLDocument1->SetName(u"XMLDocument1");
  XMLDocument1->SetOptions({doNodeAutoCreate, doNodeAutoIndent, doAttrNull, doAutoPrefix, doNamespaceDecl});
  XMLDocument2 = new TXMLDocument(this);
  XMLDocument2->SetName(u"XMLDocument2");
  DataSource1 = new TDataSource(this);
  DataSource1->SetName(u"DataSource1");
  // Without dm the data source stays unbound.
  if (dm) DataSource1->SetDataSet(dm->aq_test);
}

namespace {

constexpr Integer ImageSide = 16;

// Image files (without ".png") by image index; "" leaves a blank place.
const char16_t* const MenuImageFiles[] = {u"insert", u"", u"", u"", u"expand", u"", u"collapse", u"", u"delete",
                                          u"",       u"", u"", u"", u"", u"",       u"", u"node_leaf", u"node_branch"};
// Places 5 and 6 hold the leaf and branch pictures that LeafImageIndex and BranchImageIndex
// expect; MenuImageFiles puts them at 16 and 17 for the insert items, and insert, expand, collapse
// and delete at 0, 4, 6 and 8. A file moved in either table must move in those constants too.
const char16_t* const NodeImageFiles[] = {u"", u"", u"", u"", u"", u"node_leaf", u"node_branch"};

// Makes a 16 x 16 list owned by AOwner and fills it in table order, so a name's place in AFiles is
// its image index.
template <size_t N>
TImageList* LoadImageList(TComponent* AOwner, const char16_t* const (&AFiles)[N]) {
  auto* List = new TImageList(AOwner);
  List->SetWidth(ImageSide);
  List->SetHeight(ImageSide);
  AddImageFiles(List, AFiles, ImageSide);
  return List;
}

}  // namespace

void Tfrm_meta_edit::BuildImages() {
  ImageList2 = LoadImageList(this, MenuImageFiles);
  ImageList2->SetName(u"ImageList2");
  ImageList3 = LoadImageList(this, NodeImageFiles);
  ImageList3->SetName(u"ImageList3");
}

void Tfrm_meta_edit::BuildTree() {
  // Made as TcxElementTreeList so that CreateContentColumn can be called below; the field keeps
  // the base type.
  auto* Tree = new TcxElementTreeList(this);
  cxDBTreeList1 = Tree;
  cxDBTreeList1->SetName(u"cxDBTreeList1");
  cxDBTreeList1->SetParent(Panel2);
  cxDBTreeList1->SetAlign(alClient);
  cxDBTreeList1->SetTabOrder(0);  // the window's first control: it has the keyboard when the window shows
  cxDBTreeList1->Font()->SetName(u"宋体");
  cxDBTreeList1->Font()->SetHeight(TreeFontHeight);
  cxDBTreeList1->Font()->SetCharset(GB2312_CHARSET);
  cxDBTreeList1->SetBufferedPaint(false);
  cxDBTreeList1->SetDefaultRowHeight(TreeRowHeight);
  // The images are loaded before the tree takes ImageList3 and before BuildMenu gives ImageList2
  // to the menu.
  BuildImages();
  cxDBTreeList1->SetImages(ImageList3);
  cxDBTreeList1->LookAndFeel()->SetNativeStyle(false);
  TcxTreeListOptionsView* View = cxDBTreeList1->OptionsView();
  View->SetShowEditButtons(ecsbFocused);
  View->SetFixedSeparatorColor(clBlack);
  View->SetGridLineColor(clWindow);
  View->SetGridLines(tlglBoth);
  View->SetIndicator(true);
  View->SetIndicatorWidth(TreeIndicatorWidth);
  View->SetTreeLineColor(clGray);
  View->SetTreeLineStyle(tllsSolid);
  // Walks ColumnDesigns in order, so each column's item index is its place there; TagItemIndex and
  // the menu's item indexes depend on that order.
  for (const TColumnDesign& D : ColumnDesigns) {
    const bool Content = D.Member == &Tfrm_meta_edit::cxDBTreeList1cxDBTreeListColumn6;
    // Only the content entry goes through CreateContentColumn.
    TcxDBTreeListColumn* Column = Content ? Tree->CreateContentColumn(D.Field) : Tree->CreateDBColumn(D.Field);
    Column->SetName(D.Component);
    Column->SetVisible(D.Caption != nullptr);
    if (D.Caption) {
      Column->Caption()->SetText(D.Caption);
      Column->Caption()->SetAlignHorz(taCenter);
      Column->SetWidth(D.Width);
    }
    Column->Options()->SetEditing(D.Editing);
    // Stores the column in the window field the design names.
    this->*D.Member = Column;
  }
  // The shown columns stand first in the band's row: name, content, choice.
  cxDBTreeList1cxDBTreeListColumn2->SetColIndex(0);
  cxDBTreeList1cxDBTreeListColumn6->SetColIndex(1);
  cxDBTreeList1cxDBTreeListColumn10->SetColIndex(2);
  // The choice column is for reading only: it takes no focus and shows no edit button.
  cxDBTreeList1cxDBTreeListColumn10->Options()->Focusing = false;
  cxDBTreeList1cxDBTreeListColumn10->Options()->SetShowEditButtons(eisbNever);
  // Rows link into the tree by id and parent_id; rows whose parent_id is RootParentId become top
  // nodes.
  cxDBTreeList1->DBDataController()->SetKeyField(u"id");
  cxDBTreeList1->DBDataController()->SetParentField(u"parent_id");
  cxDBTreeList1->SetRootValue(Variant(RootParentId));
  cxDBTreeList1->OnFocusedNodeChanged =
      TcxTreeListFocusedChangedEvent(this, &Tfrm_meta_edit::cxDBTreeList1FocusedNodeChanged);
  cxDBTreeList1->OnGetNodeImageIndex =
      TcxTreeListGetNodeImageIndexEvent(this, &Tfrm_meta_edit::cxDBTreeList1GetNodeImageIndex);
  // A row is a date row when its tag equals DateTimeTag; a null or empty tag never is.
  static_cast<TcxContentColumn*>(cxDBTreeList1cxDBTreeListColumn6)->IsDateRecord = [this](Integer ARecordIndex) {
    const Variant Tag = RecordTag(ARecordIndex);
    return !VarIsNull(Tag) && !VarIsEmpty(Tag) && VarSameValue(Tag, Variant(DateTimeTag));
  };
  cxDBTreeList1cxDBTreeListColumn6->OnGetEditProperties =
      TcxGetEditPropertiesEvent(this, &Tfrm_meta_edit::cxDBTreeList1cxDBTreeListColumn6GetEditProperties);
  // Editors, styles and menu need the tree and its columns made above.
  BuildEditors();
  BuildStyles();
  BuildMenu();
}

void Tfrm_meta_edit::BuildEditors() {
  cxEditRepository1 = new TcxEditRepository(this);
  cxEditRepository1->SetName(u"cxEditRepository1");
  // ElementEditor later finds each item by its tag, taking the first whose tag matches, so of
  // items sharing a tag only the earliest added is ever chosen.
  auto Add = [&](TcxEditRepositoryItemClass AClass, const String& AName, Integer ATag) {
    TcxEditRepositoryItem* Item = cxEditRepository1->CreateItem(AClass);
    Item->SetName(AName);
    Item->SetTag(ATag);
    return Item;
  };
  // Tag 1: text that can be read but not changed, and is not selected on entry.
  auto* Text1 = static_cast<TcxEditRepositoryTextItem*>(
      Add(TcxEditRepositoryTextItem::StaticClass(), u"cxEditRepository1TextItem1", 1));
  Text1->Properties()->SetAutoSelect(false);
  Text1->Properties()->SetReadOnly(true);
  static_cast<TcxEditRepositoryTextItem*>(Add(TcxEditRepositoryTextItem::StaticClass(), u"cxEditRepository1TextItem2", 2))
      ->Properties()
      ->SetOEMConvert(true);
  // Tags 3 and 5: mask editors with no mask set here.
  Add(TcxEditRepositoryMaskItem::StaticClass(), u"cxEditRepository1MaskItem1", 3);
  auto* Whole = static_cast<TcxEditRepositoryMaskItem*>(
      Add(TcxEditRepositoryMaskItem::StaticClass(), u"cxEditRepository1MaskItem2", 4));
  Whole->Properties()->SetMaskKind(emkRegExpr);
  // Tag 4: one or more digits only; a blank entry is allowed.
  Whole->Properties()->SetEditMask(u"\\d+");
  Whole->Properties()->SetIgnoreMaskBlank(true);
  Add(TcxEditRepositoryMaskItem::StaticClass(), u"cxEditRepository1MaskItem3", 5);
  auto* Decimal = static_cast<TcxEditRepositoryMaskItem*>(
      Add(TcxEditRepositoryMaskItem::StaticClass(), u"cxEditRepository1MaskItem4", 6));
  Decimal->Properties()->SetMaskKind(emkRegExprEx);
  // Tag 6: a number with at most four digits after an optional point: "12", "12." and "12.3456"
  // fit, "12.34567" does not.
  Decimal->Properties()->SetEditMask(u"\\d+([.])?(\\d)?(\\d)?(\\d)?(\\d)?");
  // Tag 8 (DateTimeTag): date and time, the editor fed by TcxContentColumn's converted values.
  auto* DateTime = static_cast<TcxEditRepositoryDateItem*>(
      Add(TcxEditRepositoryDateItem::StaticClass(), u"cxEditRepository1DateItem2", DateTimeTag));
  DateTime->DateProperties()->SetKind(ckDateTime);
  // Tag 9: a memo for long text.
  auto* Blob = static_cast<TcxEditRepositoryBlobItem*>(
      Add(TcxEditRepositoryBlobItem::StaticClass(), u"cxEditRepository1BlobItem1", 9));
  Blob->Properties()->SetBlobEditKind(bekMemo);
  // These plain combo boxes all carry tag 0.
  for (Integer N = 1; N <= CodeListCount; ++N) {
    auto* Combo = static_cast<TcxEditRepositoryComboBoxItem*>(
        Add(TcxEditRepositoryComboBoxItem::StaticClass(), u"cxEditRepository1ComboBoxItem" + IntToStr(N), 0));
    Combo->Properties()->SetItemHeight(ComboBoxItemHeight);
  }
  // The tag also picks the item's code list from dm_list; without dm_list the list source stays
  // empty.
  for (Integer N = 1; N <= CodeListCount; ++N) {
    const Integer Tag = FirstCodeListTag + N - 1;
    TcxEditRepositoryItem* Item = Add(TCodeListComboBoxItem::StaticClass(),
                                      u"cxEditRepository1LookupComboBoxItem" + IntToStr(N), Tag);
    auto* Lookup = static_cast<TcxLookupComboBoxProperties*>(Item->Properties());
    Lookup->BeginUpdate();
    Lookup->SetListSource(dm_list ? dm_list->ds_list(Tag) : nullptr);
    Lookup->SetKeyFieldNames(u"code");
    // The drop-down shows code and name; ListFieldIndex 1 puts the name in the edit box, while the
    // key written to the row is the code.
    Lookup->SetListFieldNames(u"code;cname");
    Lookup->SetListFieldIndex(1);
    // Run after the list field names are set, so that the two columns exist.
    FitCodeListColumns(Lookup->ListColumns());
    Lookup->EndUpdate();
  }
  // A date-only editor with tag 0: a value it cannot read becomes today, and its validate handler
  // accepts the rest.
  auto* Date = static_cast<TcxEditRepositoryDateItem*>(
      Add(TcxEditRepositoryDateItem::StaticClass(), u"cxEditRepository1DateItem1", 0));
  Date->DateProperties()->SetDateOnError(deToday);
  Date->DateProperties()->SetInputKind(ikStandard);
  Date->DateProperties()->SetSaveTime(false);
  Date->DateProperties()->SetShowTime(false);
  Date->DateProperties()->OnValidate =
      TcxEditValidateEvent(this, &Tfrm_meta_edit::cxEditRepository1DateItem1PropertiesValidate);
  // Tag 7: plain text.
  Add(TcxEditRepositoryTextItem::StaticClass(), u"cxEditRepository1TextItem3", 7);
}

void Tfrm_meta_edit::BuildStyles() {
  StyleRepository = new TcxStyleRepository(this);
  StyleRepository->SetName(u"StyleRepository");
  // Makes a style with its colour; clDefault as text colour leaves the text colour unset, and
  // AFont gives the style font, bold when ABold.
  auto Style = [&](const String& AName, TColor AColor, TColor AText, bool AFont, bool ABold) {
    auto* S = static_cast<TcxStyle*>(StyleRepository->NewStyle(TcxStyle::StaticClass()));
    S->SetName(AName);
    S->SetColor(AColor);
    if (AText != clDefault) S->SetTextColor(AText);
    if (AFont) {
      S->Font()->SetName(StyleFontName);
      S->Font()->SetHeight(StyleFontHeight);
      if (ABold) S->Font()->SetStyle(TFontStyles{fsBold});
      // The name and height may be a new font's own, which tells no change:
      // the style still gives its cells this font.
      S->SetAssignedValues(S->AssignedValues() | svFont);
    }
    return S;
  };
  TcxStyle* Background = Style(u"cxStyle5", BackgroundColor, clDefault, false, false);
  TcxStyle* BandBackground = Style(u"cxStyle6", BackgroundColor, clDefault, false, false);
  TcxStyle* BandHeader = Style(u"cxStyle7", BandHeaderColor, clWhite, true, true);
  TcxStyle* ColumnHeader = Style(u"cxStyle8", ColumnHeaderColor, ColumnHeaderTextColor, true, true);
  TcxStyle* Content = Style(u"cxStyle9", LeafContentColor, clBlack, true, false);
  // cxStyle10 and cxStyle11 are kept as fields: besides being the sheet's odd and even rows, the
  // content style handler picks them per node, branch or leaf.
  cxStyle10 = Style(u"cxStyle10", BranchContentColor, clBlack, true, false);
  cxStyle11 = Style(u"cxStyle11", LeafContentColor, clBlack, true, false);
  TcxStyle* Footer = Style(u"cxStyle12", FooterColor, clNavy, true, true);
  TcxStyle* Inactive = Style(u"cxStyle13", BackgroundColor, clDefault, false, false);
  TcxStyle* IncSearch = Style(u"cxStyle14", IncSearchColor, clBlack, false, false);
  TcxStyle* Indicator = Style(u"cxStyle15", BackgroundColor, clBlack, false, false);
  TcxStyle* Preview = Style(u"cxStyle16", FooterColor, clNavy, true, true);
  Preview->Font()->SetColor(clNavy);
  TcxStyle* Selection = Style(u"cxStyle17", SelectionColor, clBlack, false, false);
  // In the repository for the tree's group rows and fixed bands; the sheet
  // does not name them.
  stlGroupNode = Style(u"stlGroupNode", GroupNodeColor, clWhite, true, true);
  stlFixedBand = Style(u"stlFixedBand", FixedBandColor, clDefault, false, false);

  // One built-in sheet gives the tree all its area styles; it is assigned only once every style it
  // names exists.
  TreeListStyleSheetVelmora =
      static_cast<TcxTreeListStyleSheet*>(StyleRepository->NewStyleSheet(TcxTreeListStyleSheet::StaticClass()));
  TreeListStyleSheetVelmora->SetName(u"TreeListStyleSheetVelmora");
  TreeListStyleSheetVelmora->SetCaption(u"Velmora");
  TreeListStyleSheetVelmora->SetBuiltIn(true);
  TcxTreeListStyles* Sheet = TreeListStyleSheetVelmora->Styles();
  Sheet->SetBackground(Background);
  Sheet->SetContent(Content);
  Sheet->SetInactive(Inactive);
  Sheet->SetSelection(Selection);
  Sheet->SetBandBackground(BandBackground);
  Sheet->SetBandHeader(BandHeader);
  Sheet->SetColumnHeader(ColumnHeader);
  Sheet->SetContentEven(cxStyle11);
  Sheet->SetContentOdd(cxStyle10);
  Sheet->SetFooter(Footer);
  Sheet->SetIncSearch(IncSearch);
  Sheet->SetIndicator(Indicator);
  Sheet->SetPreview(Preview);
  cxDBTreeList1->Styles()->SetStyleSheet(TreeListStyleSheetVelmora);
  // The per-node handler then overrides the content style of each node.
  cxDBTreeList1->Styles()->OnGetContentStyle =
      TcxtlOnGetContentStyleEvent(this, &Tfrm_meta_edit::cxDBTreeList1StylesGetContentStyle);
}

// Reads the tag column through the data controller by data record index; the tag at item index 7
// needs at least eight columns, which the ItemCount guard checks.
Variant Tfrm_meta_edit::RecordTag(Integer ARecordIndex) const {
  // Columns leave one by one while the tree goes; it asks nothing then.
  if (ARecordIndex < 0 || cxDBTreeList1->IsDestroying() || cxDBTreeList1->ItemCount() <= TagItemIndex) return Null();
  return cxDBTreeList1->DataController()->GetValue(ARecordIndex, TagItemIndex);
}

// Answers nullptr for a null or empty tag and for a tag no item carries.
TcxEditRepositoryItem* Tfrm_meta_edit::ElementEditor(const Variant& ATag) const {
  if (VarIsNull(ATag) || VarIsEmpty(ATag)) return nullptr;
  for (Integer I = 0; I < cxEditRepository1->Count(); ++I) {
    TcxEditRepositoryItem* Item = cxEditRepository1->Items(I);
    if (VarSameValue(Variant(Integer(Item->Tag())), ATag)) return Item;
  }
  return nullptr;
}

void Tfrm_meta_edit::cxDBTreeList1cxDBTreeListColumn6GetEditProperties(TcxCustomInplaceEditContainer*,
                                                                       Integer ARecordIndex,
                                                                       TcxCustomEditProperties*& AProperties) {
  // Leaves AProperties as the list gave it when no repository item matches, so the column's own
  // editor applies.
  if (TcxEditRepositoryItem* Item = ElementEditor(RecordTag(ARecordIndex))) AProperties = Item->Properties();
}

void Tfrm_meta_edit::cxDBTreeList1StylesGetContentStyle(TcxCustomTreeListControl*, TObject*, TcxTreeListNode* ANode,
                                                        TcxStyle*& AStyle) {
  // A node with children is painted as a branch, any other as a leaf; without a node the sheet's
  // style stays.
  if (ANode) AStyle = ANode->HasChildren() ? cxStyle10 : cxStyle11;
}

void Tfrm_meta_edit::cxDBTreeList1GetNodeImageIndex(TcxCustomTreeListControl*, TcxTreeListNode* ANode,
                                                    TcxTreeListImageIndexType, Integer& AIndex) {
  // A null node gets the leaf image.
  AIndex = ANode && ANode->HasChildren() ? BranchImageIndex : LeafImageIndex;
}

// Accepts every entry of the tag-0 date editor: the error flag is always cleared.
void Tfrm_meta_edit::cxEditRepository1DateItem1PropertiesValidate(TObject*, Variant&, TCaption&, bool& Error) {
  Error = false;
}

// Sized from the screen, not the window, on every show: with a 1280-pixel screen and the design
// widths 214 and 117, the content column gets 1280 - 214 - 117 - 50 = 899 pixels.
void Tfrm_meta_edit::FitContentColumn() {
  cxDBTreeList1cxDBTreeListColumn6->SetWidth(Screen->Width() - cxDBTreeList1cxDBTreeListColumn2->Width() -
                                             cxDBTreeList1cxDBTreeListColumn10->Width() - ContentColumnMargin);
}

void Tfrm_meta_edit::FormShow(TObject*) { FitContentColumn(); }

TDataSource* Tfrm_meta_edit::TreeDataSource() const { return cxDBTreeList1->DBDataController()->DataSource(); }

// After rebinding, FocusRecordNode puts the focus on the data set's current row.
void Tfrm_meta_edit::SetTreeDataSource(TDataSource* Source) {
  cxDBTreeList1->DBDataController()->SetDataSource(Source);
  FocusRecordNode();
}

void Tfrm_meta_edit::ExpandAll() { cxDBTreeList1->ExpandAllNodes(); }

// Tree to data set: moves the data set to the newly focused node's row, posting a pending edit
// first; when the post is refused the data set stays on the edited row. FSyncing is set around
// LocateNodeRecord so the scroll it causes, through AfterScroll and FocusRecordNode, does not turn
// back to the tree; it is cleared before an exception is passed on.
void Tfrm_meta_edit::cxDBTreeList1FocusedNodeChanged(TcxCustomTreeListControl*, TcxTreeListNode*,
                                                     TcxTreeListNode* AFocusedNode) {
  auto* Node = dynamic_cast<TcxTreeListDataNode*>(AFocusedNode);
  TDataSet* Record = cxDBTreeList1->DBDataController()->DataSet();
  // Nothing happens while the tree loads, while the data set's controls are disabled, or for a
  // node that is not a data node.
  if (FSyncing || !Node || !Record || cxDBTreeList1->IsLoading() || Record->ControlsDisabled()) return;
  if (Record->State() == dsEdit || Record->State() == dsInsert) {
    if (!PostPendingEdit()) return;
  }
  FSyncing = true;
  try {
    cxDBTreeList1->LocateNodeRecord(Node);
  } catch (...) {
    FSyncing = false;
    throw;
  }
  FSyncing = false;
}

// Data set to tree: focuses the node whose key is the current row's id, making it visible first,
// under FSyncing so the focus change does not locate the row again. It returns early for a closed,
// empty or disabled data set, while loading, or when that node is missing or already focused.
void Tfrm_meta_edit::FocusRecordNode() {
  if (!cxDBTreeList1) return;
  TDataSet* Record = cxDBTreeList1->DBDataController()->DataSet();
  if (FSyncing || !Record || !Record->Active() || Record->IsEmpty() || Record->ControlsDisabled() ||
      cxDBTreeList1->IsLoading())
    return;
  TcxTreeListDataNode* Node = cxDBTreeList1->FindNodeByKeyValue(Record->FieldByName(u"id")->Value());
  if (!Node || Node->Focused()) return;
  FSyncing = true;
  Node->MakeVisible();
  cxDBTreeList1->SetFocusedNode(Node);
  FSyncing = false;
}

void Tfrm_meta_edit::FormCreate(TObject*) {
  // Every scroll of aq_metadata now runs ShowNodeDescription, and the data module switches
  // descriptions through FPostIdle.
  dm->aq_metadata->AfterScroll = TDataSetNotifyEvent(this, &Tfrm_meta_edit::ShowNodeDescription);
  dm->SetDescriptionRefresh = [this](bool Value) { FPostIdle = Value; };
  // No description is written until the record is marked ready.
  FRecordReady = false;
  FEditIdle = true;
  try {
    SetFileName(u"");
    dm_list->OpenCodeLists();
  } catch (Exception&) {
    // A failure to set up or to open the code lists warns the user and closes the window, which
    // FormClose releases.
    Application->MessageBox(u"初始化错误", Application->Title(), MB_OK | MB_ICONWARNING);
    Close();
  }
}

// Closing waits for the cell editor and a pending post: a refused value keeps the window open.
void Tfrm_meta_edit::FormCloseQuery(TObject*, bool& CanClose) { CanClose = FinishEditing(); }

void Tfrm_meta_edit::FormClose(TObject*, TCloseAction& Action) {
  // The same guarded unhooking as the destructor, done here because caFree releases the window
  // only later.
  if (dm->aq_metadata->AfterScroll == TDataSetNotifyEvent(this, &Tfrm_meta_edit::ShowNodeDescription))
    dm->aq_metadata->AfterScroll = nullptr;
  dm->SetDescriptionRefresh = nullptr;
  Action = caFree;
  frm_meta_edit = nullptr;
  // Without a record window the main window's record commands are turned off.
  if (frm_main) frm_main->DisableRecordCommands();
}

void Tfrm_meta_edit::SetFileName(const String& AName) {
  FFileName = AName;
  // Each new name clears FFileNameImported.
  FFileNameImported = false;
  SetCaption(AName.empty() ? String(UnnamedRecordCaption) : AName);
}

void Tfrm_meta_edit::ShowNodeDescription(TDataSet*) {
  FocusRecordNode();
  // Focus follows every scroll, but the description is written only when the record is ready, no
  // command runs (FEditIdle) and the data module allows it (FPostIdle).
  if (!FRecordReady || !FEditIdle || !FPostIdle) return;
  // The template's row read into aq_moreINfo gives the two texts.
  TDataSet* templateRow = dm->aq_moreINfo;
  m_descr->Clear();
  // The two captions always stand; an element the template lacks has
  // nothing after them.
  const bool described = templateRow->Active() && !templateRow->IsEmpty();
  auto field = [&](const char16_t* AName) {
    return described ? templateRow->FieldByName(AName)->AsString() : String();
  };
  m_descr->Lines()->Add(u"节点定义：" + field(u"descr"));
  m_descr->Lines()->Add(u"节点可选性（当父节点不空时）：" + field(u"choice_desc"));
}

void Tfrm_meta_edit::RefreshDescription() { ShowNodeDescription(dm->aq_metadata); }

// Ends the cell editor, accepting its value, before posting, so the typed value reaches the row
// first; either step refusing answers false.
bool Tfrm_meta_edit::FinishEditing() {
  TcxEditingController* Editing = cxDBTreeList1->EditingController();
  if (Editing->IsEditing()) {
    try {
      if (!Editing->EndCellEdit(true)) return false;  // the editor has shown why
    } catch (Exception&) {
      cxShowEditError();  // an invalid value: the editor stays open on it
      return false;
    }
  }
  return PostPendingEdit();
}

// True when there is nothing to post: an inactive data set, or one neither editing nor inserting.
bool Tfrm_meta_edit::PostPendingEdit() {
  TDataSet* record = dm->aq_metadata;
  if (!record->Active() || (record->State() != dsEdit && record->State() != dsInsert)) return true;
  try {
    record->Post();
    return true;
  } catch (Exception&) {
    // The data module's post-error handler has told the user why; the edit
    // stays in the row for the user to mend.
    return false;
  }
}

// ---- The tree's context menu ----

namespace {

// Images of the insert items: a leaf and a branch.
constexpr Integer InsertLeafImage = 16;
constexpr Integer InsertBranchImage = 17;
constexpr Integer InsertImage = 0;
constexpr Integer DeleteImage = 8;
constexpr Integer ExpandImage = 4;
constexpr Integer CollapseImage = 6;
// Tags of the two move items; N9Click reads them for the direction.
constexpr Integer MoveUpTag = 1;
constexpr Integer MoveDownTag = -1;
// Item indexes of the design columns that the menu reads.
constexpr Integer IdItemIndex = 0;
constexpr Integer NameItemIndex = 1;
constexpr Integer CodeItemIndex = 3;
constexpr Integer MaxTimesItemIndex = 4;
constexpr Integer ParentIdItemIndex = 5;

// Halves go to the even neighbour.
Integer RoundHalfEven(double AValue) { return Integer(std::nearbyint(AValue)); }

// Answers the adjacent sibling only when it has the same code compared as text, so two uncoded
// siblings count as alike; only such pairs may be moved past each other.
TcxTreeListNode* SameCodeSibling(TcxTreeListNode* ANode, bool AForward, Integer ACodeItem) {
  TcxTreeListNode* Sibling = AForward ? ANode->GetNextSibling() : ANode->GetPrevSibling();
  if (!Sibling || VarToStr(Sibling->Values(ACodeItem)) != VarToStr(ANode->Values(ACodeItem))) return nullptr;
  return Sibling;
}

// Clears a flag for the time of a command and sets it again on every path.
class TFlagCleared {
public:
  // The destructor sets the flag to true when the scope ends, exceptions included, whatever it
  // held before.
  explicit TFlagCleared(bool& AFlag) : FFlag(AFlag) { FFlag = false; }
  ~TFlagCleared() { FFlag = true; }
  TFlagCleared(const TFlagCleared&) = delete;
  TFlagCleared& operator=(const TFlagCleared&) = delete;

private:
  bool& FFlag;
};

}  // namespace

// The menu opens by itself only over the name column, as cxDBTreeList1FocusedColumnChanged
// switches AutoPopup. Its insert item has no handler: pm_operPopup fills its submenu each time.
void Tfrm_meta_edit::BuildMenu() {
  pm_oper = new TPopupMenu(this);
  pm_oper->SetName(u"pm_oper");
  pm_oper->SetAutoPopup(false);
  pm_oper->SetOwnerDraw(true);
  pm_oper->SetImages(ImageList2);
  pm_oper->OnPopup = TNotifyEvent(this, &Tfrm_meta_edit::pm_operPopup);
  auto Item = [&](const String& AName, const String& ACaption, Integer AImage, void (Tfrm_meta_edit::*AClick)(TObject*)) {
    auto* I = new TMenuItem(this);
    I->SetName(AName);
    I->SetCaption(ACaption);
    I->SetImageIndex(AImage);
    if (AClick) I->OnClick = TNotifyEvent(this, AClick);
    pm_oper->Items()->Add(I);
    return I;
  };
  N1 = Item(u"N1", u"插入", InsertImage, nullptr);
  N2 = Item(u"N2", u"删除", DeleteImage, &Tfrm_meta_edit::N2Click);
  Item(u"N5", u"-", -1, nullptr);
  N3 = Item(u"N3", u"展开", ExpandImage, &Tfrm_meta_edit::N3Click);
  N4 = Item(u"N4", u"折叠", CollapseImage, &Tfrm_meta_edit::N4Click);
  N6 = Item(u"N6", u"全部展开", ExpandImage, &Tfrm_meta_edit::N6Click);
  N7 = Item(u"N7", u"全部折叠", CollapseImage, &Tfrm_meta_edit::N7Click);
  Item(u"N8", u"-", -1, nullptr);
  // Both move items share N9Click; their tags tell the direction.
  N9 = Item(u"N9", u"上移", -1, &Tfrm_meta_edit::N9Click);
  N9->SetTag(MoveUpTag);
  N10 = Item(u"N10", u"下移", -1, &Tfrm_meta_edit::N9Click);
  N10->SetTag(MoveDownTag);
  cxDBTreeList1->SetPopupMenu(pm_oper);
  cxDBTreeList1->OnFocusedColumnChanged =
      TcxTreeListFocusedColumnChanged(this, &Tfrm_meta_edit::cxDBTreeList1FocusedColumnChanged);
}

String Tfrm_meta_edit::NodeCode(const TcxTreeListNode* ANode) const { return VarToStr(ANode->Values(CodeItemIndex)); }

// 0 for a node without an id.
Integer Tfrm_meta_edit::NodeId(const TcxTreeListNode* ANode) const {
  const Variant Id = ANode->Values(IdItemIndex);
  return VarIsNull(Id) || VarIsEmpty(Id) ? 0 : Id.AsInteger();
}

void Tfrm_meta_edit::cxDBTreeList1FocusedColumnChanged(TcxCustomTreeListControl*, TcxTreeListColumn*,
                                                       TcxTreeListColumn* AFocusedColumn) {
  pm_oper->SetAutoPopup(AFocusedColumn == cxDBTreeList1cxDBTreeListColumn2);
}

// Created without owner, the item belongs to N1's submenu, which N1->Clear empties at the next
// popup; it carries the code to insert and the parent id to insert it under.
void Tfrm_meta_edit::AddInsertItem(const String& ACaption, const String& ACode, Integer AImageIndex,
                                   Integer AParentId) {
  auto* Item = new TMyMenuItem(nullptr);
  Item->SetCaption(ACaption);
  Item->Code = ACode;
  Item->SetImageIndex(AImageIndex);
  Item->ParentId = AParentId;
  Item->OnClick = TNotifyEvent(this, &Tfrm_meta_edit::InsertItemClick);
  N1->Add(Item);
}

namespace {

// The template makes the element of that code a branch.
bool IsTemplateBranch(const String& ACode) {
  // A branch when the template has a row for the code and its isEnd is 0; an empty code, a failed
  // query or no row answers false. aq_public is closed before returning, because pm_operPopup
  // opens it again.
  String ErrorText;
  if (ACode.empty() ||
      !dm->OpenSql(ErrorText, u" select isEnd from templet where code = :code", dm->aq_public, {{u"code", Variant(ACode)}}))
    return false;
  const bool Branch = !dm->aq_public->Eof() && dm->aq_public->FieldByName(u"isEnd")->AsInteger() == 0;
  dm->aq_public->Close();
  return Branch;
}

}  // namespace

// Rebuilds the insert submenu for the focused node, and enables the move items only where a
// same-code neighbour exists.
void Tfrm_meta_edit::pm_operPopup(TObject*) {
  N1->Clear();
  TcxTreeListNode* F = cxDBTreeList1->FocusedNode();
  N9->SetEnabled(F && SameCodeSibling(F, false, CodeItemIndex));
  N10->SetEnabled(F && SameCodeSibling(F, true, CodeItemIndex));
  if (!F) return;
  // The target: the node itself when it has children or the template
  // makes it a branch (one left empty, so that its children can be added),
  // else its parent; a top-level leaf has the record's invisible root above
  // it, whose children are the template's top elements (no parent code).
  TcxTreeListNode* Root = cxDBTreeList1->Nodes()->Root();
  // Example: a focused leaf under branch B targets B; a focused leaf among the top nodes has no
  // target, and its parent id, RootParentId, becomes the parent for what can be inserted.
  TcxTreeListNode* T = F->Count() > 0 || IsTemplateBranch(NodeCode(F)) ? F : (F->Parent() != Root ? F->Parent() : nullptr);
  String TargetCode;
  Integer TargetId = 0;
  if (T) {
    TargetCode = NodeCode(T);
    TargetId = NodeId(T);
    const Variant MaxTimes = T->Values(MaxTimesItemIndex);
    // A target that may repeat (max_times above 1) offers another copy of itself, inserted under
    // its own parent.
    if (!VarIsNull(MaxTimes) && !VarIsEmpty(MaxTimes) && MaxTimes.AsInteger() > 1)
      AddInsertItem(VarToStr(T->Values(NameItemIndex)), TargetCode, InsertBranchImage,
                    T->Values(ParentIdItemIndex).AsInteger());
  } else {
    TargetId = F->Values(ParentIdItemIndex).AsInteger();
  }
  String ErrorText;
  // The rows that may be added under the target arrive in aq_public; each becomes an item with the
  // leaf or branch image by its isEnd.
  if (dm->OpenInsertableChildren(ErrorText, TargetCode, TargetId)) {
    TDataSet* Rows = dm->aq_public;
    for (Rows->First(); !Rows->Eof(); Rows->Next())
      AddInsertItem(Rows->FieldByName(u"cName")->AsString(), Rows->FieldByName(u"code")->AsString(),
                    Rows->FieldByName(u"isEnd")->AsInteger() != 0 ? InsertLeafImage : InsertBranchImage, TargetId);
    Rows->Close();
  } else {
    Application->MessageBox(u"读取可插入结点信息错误,错误信息：" + ErrorText, Application->Title(),
                            MB_OK | MB_ICONWARNING);
  }
  // "插入" keeps its state: with nothing to insert its submenu is empty.
}

// Keeps the earlier top row when the focused node still falls within one page of it, else scrolls
// it to mid-page. Example: with 20 full rows, ATop 10 and the node at 57, 57 is past 30, so the
// top becomes 47; with 21 rows, 57 - 10.5 = 46.5 rounds to 46, and the top is never below 0.
void Tfrm_meta_edit::ShowFocusedFrom(Integer ATop) {
  TcxTreeListNode* Focused = cxDBTreeList1->FocusedNode();
  const Integer Page = cxDBTreeList1->TreeListViewInfo()->FullRowCount();
  if (!Focused || Page <= 0) return;
  const Integer Index = Focused->VisibleIndex();
  if (Index < ATop || Index > ATop + Page)
    cxDBTreeList1->SetTopVisibleIndex(std::max(0, RoundHalfEven(Index - Page / 2.0)));
  else
    cxDBTreeList1->SetTopVisibleIndex(ATop);
}

void Tfrm_meta_edit::InsertItemClick(TObject* Sender) {
  auto* Item = dynamic_cast<TMyMenuItem*>(Sender);
  if (!Item) return;
  // The item goes with the submenu at the next popup: keep what it says.
  const String Code = Item->Code;
  const Integer ParentId = Item->ParentId;
  String ErrorText;
  bool Inserted;
  {
    // FEditIdle stays false while the insert moves the data set, so its scrolls write no
    // description; the message box comes after this block, with the flag set again.
    TFlagCleared Busy(FEditIdle);
    // Taken before the insert, so ShowFocusedFrom can keep the view steady.
    const Integer Top = cxDBTreeList1->TopVisibleIndex();
    Inserted = dm->InsertTemplateBranch(ErrorText, Code, IntToStr(ParentId));
    if (Inserted) {
      // Focuses the row the data set is left on after the insert.
      FocusRecordNode();
      ShowFocusedFrom(Top);
    }
  }
  if (!Inserted) Application->MessageBox(ErrorText, Application->Title(), MB_OK | MB_ICONWARNING);
  // Descriptions were held back during the command; this writes the current one.
  RefreshDescription();
}

void Tfrm_meta_edit::N2Click(TObject*) {
  TcxTreeListNode* Root = cxDBTreeList1->Nodes()->Root();
  TcxTreeListNode* F = cxDBTreeList1->FocusedNode();
  if (!F) return;
  {
    TFlagCleared Busy(FEditIdle);
    const Integer Top = cxDBTreeList1->TopVisibleIndex();
    // Climbs to the highest ancestor the delete would leave empty, stopping below the root: if F
    // is the only child of B and B one of several children of A, B is removed with F.
    TcxTreeListNode* Gone = F;
    while (Gone->Parent() != Root && Gone->Parent()->Count() == 1) Gone = Gone->Parent();
    // The node to focus afterwards is the one after the removed part, else the one after F; its id
    // is read now, before the nodes are freed.
    TcxTreeListNode* Next = Gone->GetNextSibling() ? Gone->GetNextSibling() : F->GetNext();
    const Variant NextId = Next ? Next->Values(IdItemIndex) : Variant();
    String Refused;
    try {
      cxDBTreeList1->DeleteNodes({Gone});
    } catch (const Exception& E) {
      // Nothing was deleted and the tree was read again (the nodes above
      // are gone); the user is told why, as for the other commands.
      Refused = E.Message.empty() ? String(u"数据库拒绝删除") : E.Message;
    }
    if (!Refused.empty()) {
      Application->MessageBox(u"删除失败,错误信息：" + Refused, Application->Title(), MB_OK | MB_ICONWARNING);
    } else if (!VarIsEmpty(NextId)) {
      dm->aq_metadata->Locate(u"id", NextId, TLocateOptions{});
      FocusRecordNode();
      cxDBTreeList1->SetTopVisibleIndex(Top);
    } else if (Root->Count() > 0) {
      cxDBTreeList1->SetTopVisibleIndex(Top);
    }
  }
  RefreshDescription();
}

void Tfrm_meta_edit::N3Click(TObject*) {
  // Expands the focused node and everything below it; the collapse items below work the same way.
  if (TcxTreeListNode* F = cxDBTreeList1->FocusedNode(); F && F->CanExpand()) F->Expand(true);
}

void Tfrm_meta_edit::N4Click(TObject*) {
  if (TcxTreeListNode* F = cxDBTreeList1->FocusedNode(); F && F->Count() > 0) F->Collapse(true);
}

void Tfrm_meta_edit::N6Click(TObject*) { cxDBTreeList1->ExpandAllNodes(); }

void Tfrm_meta_edit::N7Click(TObject*) { cxDBTreeList1->CollapseAllNodes(); }

// Up moves past the previous same-code sibling, down past the next.
void Tfrm_meta_edit::N9Click(TObject* Sender) {
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  TcxTreeListNode* F = cxDBTreeList1->FocusedNode();
  if (!Item || !F) return;
  const bool Up = Item->Tag() == MoveUpTag;
  TcxTreeListNode* Sibling = SameCodeSibling(F, !Up, CodeItemIndex);
  if (!Sibling) return;
  TcxTreeListNode* Upper = Up ? Sibling : F;
  TcxTreeListNode* Lower = Up ? F : Sibling;
  // The swap exchanges what the two rows hold, not the rows, so after a move the element is found
  // at the sibling's id.
  const Variant FocusId = Sibling->Values(IdItemIndex);
  const Variant OwnId = F->Values(IdItemIndex);
  String Text;
  bool Swapped;
  {
    TFlagCleared Busy(FEditIdle);
    const Integer Top = cxDBTreeList1->TopVisibleIndex();
    Swapped = SwapSiblings(Text, Upper, Lower);
    // The focus follows the moved element; a refused move keeps it.
    dm->aq_metadata->Locate(u"id", Swapped ? FocusId : OwnId, TLocateOptions{});
    FocusRecordNode();
    ShowFocusedFrom(Top);
  }
  if (!Swapped) Application->MessageBox(Text, u"移动位置", MB_OK);
  RefreshDescription();
}

// A branch and a leaf are never swapped; two branches exchange their children through dm, two
// leaves their content.
bool Tfrm_meta_edit::SwapSiblings(String& AText, TcxTreeListNode* AUpper, TcxTreeListNode* ALower) {
  const bool UpperBranch = AUpper->Count() > 0;
  const bool LowerBranch = ALower->Count() > 0;
  if (UpperBranch != LowerBranch) {
    AText = BranchLeafSwapRefusal;
    return false;
  }
  if (UpperBranch) return dm->SwapChildren(AText, NodeId(AUpper), NodeId(ALower));
  return SwapLeafContents(AText, NodeId(AUpper), NodeId(ALower));
}

// Posts any pending edit first, then reads both contents before writing either and writes them
// crosswise in one transaction; a missing row raises inside it and fails the move.
bool Tfrm_meta_edit::SwapLeafContents(String& AText, Integer AUpperId, Integer ALowerId) {
  TDataSet* Record = dm->aq_metadata;
  if (!PostPendingEdit()) {
    AText = u"内容未能保存";
    return false;
  }
  auto Content = [&](Integer AId) {
    if (!Record->Locate(u"id", Variant(AId), TLocateOptions{})) throw Exception(u"找不到要移动的节点");
    return Record->FieldByName(u"content")->Value();
  };
  auto Write = [&](Integer AId, const Variant& AValue) {
    Content(AId);
    Record->Edit();
    Record->FieldByName(u"content")->SetValue(AValue);
    Record->Post();
  };
  // A refused write fails the whole move, which says so itself.
  std::function<void(const String&)> PostErrors = std::exchange(dm->ShowPostError, nullptr);
  const bool Done = dm->RunInTransaction(AText, [&] {
    const Variant UpperContent = Content(AUpperId);
    const Variant LowerContent = Content(ALowerId);
    Write(AUpperId, LowerContent);
    Write(ALowerId, UpperContent);
    return true;
  });
  // The data module's own post-error handler is put back whichever way the transaction ended.
  dm->ShowPostError = std::move(PostErrors);
  if (!Done) {
    // The rows read again show what the rollback left: the record as it was.
    if (Record->State() == dsEdit || Record->State() == dsInsert) Record->Cancel();
    String ReloadError;
    // A failed reload adds its reason to the move's message.
    if (!dm->LoadRecord(ReloadError, dm->CurrentMetaId)) AText += u"\n" + ReloadError;
  }
  return Done;
}
