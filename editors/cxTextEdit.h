#pragma once
// The single-line text editor (unit cxTextEdit): its property set, the
// lookup data that completes typed text from a list of items and steps
// through them, and the edit model that every text-like editor types into.
//
// The edit model (TcxTextEditModel) is the editor's text with its caret and
// selection and the whole keyboard behaviour: typing, Backspace and Delete,
// caret keys, clipboard, an input-method commit, the maximum length, the
// character case, thousand regrouping of numeric editors and completion
// from the lookup items. It needs no window, so the rules can be checked
// key by key; the masked editor (cxMaskEdit.h) routes the same keys through
// its mask first.
//
// Text is UTF-16. Lengths and limits count code units, but no operation
// ever splits a surrogate pair: a pair is typed, deleted, stepped over and
// cut to a maximum length as one character.
#include <bitset>
#include <memory>

#include "editors/cxEdit.h"
#include "editors/cxEditProperties.h"
#include "editors/cxEditTextUtils.h"
#include "editors/cxEditViewInfo.h"
#include "editors/cxFormats.h"
#include "foundation/cxContainerPopup.h"
#include "platform/gui/controls.h"
#include "platform/gui/stdctrls.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/resstr.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/variant.h"

inline constexpr TResourceString cxSEditNumericValueConvertError{65076, u"Could not convert to numeric value"};
inline constexpr TResourceString cxSEditValueOutOfBounds{65077, u"Value out of bounds"};

enum TcxEditEchoMode : Integer { eemNormal, eemPassword };
enum TcxTextEditViewStyle : Integer { vsNormal, vsHideCursor, vsButtonsOnly, vsButtonsAutoWidth };

// Editing styles asked of the properties (EditingStyle).
enum TcxEditEditingStyle : Integer {
  esEditing = 0,       // free editing (typed prefixes still completed from the items)
  esEditList = 1,      // completed from the list; only a list item is a value
  esFixedList = 2,     // typing only selects list items
  esNoEdit = 3,        // the text cannot be edited
};

// Steps through the lookup items (StepLookupItem).
enum TcxLookupStep : Integer { lsFirst, lsLast, lsNext, lsPrevious, lsPageBack, lsPageForward };
// The step a list key takes: Up and Down one item, PageUp and PageDown a page
// (with Ctrl the first or last item), Home and End the first and last item.
// False for any other key.
bool LookupStepOfKey(Word AKey, TShiftState AShift, TcxLookupStep& AStep);

// The echo character used when PasswordChar is #0.
inline constexpr Char cxDefaultPasswordChar = u'*';
// Rows a page step of the lookup items moves for plain text editors.
inline constexpr Integer cxTextEditLookupPageSize = 8;
// Significant digits of a numeric edit text when the data gives no precision.
inline constexpr Integer cxTextEditDefaultPrecision = 15;

// How a numeric editor shows a number while it is edited.
enum TcxEditFormatKind {
  efkGeneral,   // general notation at the provider's precision
  efkFormat,    // formatted with the format text
  efkCurrency,  // a fixed-point amount with the locale's currency decimals
};
struct TcxEditFormatInfo {
  TcxEditFormatKind Kind = efkGeneral;
  String Format;  // the format text of efkFormat
};

// A set of the 256 character codes of one byte.
using TcxEditCharSet = std::bitset<256>;

// Whether AChar is a character the user types as text: any printable
// character of any script (not a control character).
bool cxIsTextInputChar(Char AChar);

// ---------------------------------------------------------------------------
// TcxTextEditPropertiesValues: which of DisplayFormat, EditFormat,
// MaxLength, MaxValue and MinValue a text property set assigned itself (an
// unassigned one comes from the default values provider), beside the
// inherited flags.

class TcxTextEditPropertiesValues : public TcxCustomEditPropertiesValues {
  KORVANE_CLASS(TcxTextEditPropertiesValues, TcxCustomEditPropertiesValues)
  using TcxCustomEditPropertiesValues::TcxCustomEditPropertiesValues;
  // The flags, with the inherited ones, inside one update of the owner.
  void Assign(TPersistent* Source) override;
  // Clears every flag inside one update of the owner.
  void RestoreDefaults() override;

  bool DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(bool Value) { SetFlag(FDisplayFormat, Value); }
  bool EditFormat() const { return FEditFormat; }
  void SetEditFormat(bool Value) { SetFlag(FEditFormat, Value); }
  bool MaxLength() const { return FMaxLength; }
  void SetMaxLength(bool Value) { SetFlag(FMaxLength, Value); }
  bool MaxValue() const { return FMaxValue; }
  void SetMaxValue(bool Value) { SetFlag(FMaxValue, Value); }
  bool MinValue() const { return FMinValue; }
  void SetMinValue(bool Value) { SetFlag(FMinValue, Value); }

private:
  // A new value notifies the owner.
  void SetFlag(bool& AFlag, bool Value);

  bool FDisplayFormat = false;
  bool FEditFormat = false;
  bool FMaxLength = false;
  bool FMaxValue = false;
  bool FMinValue = false;
};

class TcxCustomTextEdit;
class TcxCustomTextEditProperties;
class TcxCustomTextEditLookupData;
class TcxTextEditLookupDataMetaClass;
// The class of an editor's lookup data (see TcxTextEditLookupDataMetaClass).
using TcxCustomTextEditLookupDataClass = const TcxTextEditLookupDataMetaClass*;
using TcxNewLookupDisplayTextEvent = TEvent<void(TObject* Sender, const String& AText)>;

// ---------------------------------------------------------------------------
// TcxCustomTextEditProperties

// Listens to the format controller: a change of the regional formats
// re-applies the properties.
class TcxCustomTextEditProperties : public TcxCustomEditProperties, public IcxFormatControllerListener {
  KORVANE_CLASS(TcxCustomTextEditProperties, TcxCustomEditProperties)
  explicit TcxCustomTextEditProperties(TPersistent* AOwner);
  ~TcxCustomTextEditProperties() override;
  void FormatsChanged() override { NotifyChanged(); }

  void Assign(TPersistent* Source) override;

  TEditCharCase CharCase() const { return FCharCase; }
  virtual void SetCharCase(TEditCharCase Value);
  TcxEditEchoMode EchoMode() const { return FEchoMode; }
  void SetEchoMode(TcxEditEchoMode Value) { SetValue(FEchoMode, Value); }
  // #0 means "*".
  Char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(Char Value) { SetValue(FPasswordChar, Value); }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { SetValue(FHideSelection, Value); }
  bool HideCursor() const { return FHideCursor; }
  void SetHideCursor(bool Value) { SetValue(FHideCursor, Value); }
  bool UseDisplayFormatWhenEditing() const { return FUseDisplayFormatWhenEditing; }
  void SetUseDisplayFormatWhenEditing(bool Value) { SetValue(FUseDisplayFormatWhenEditing, Value); }

  // Own value when assigned, else GetDefaultMaxLength.
  Integer MaxLength() const;
  // The default values provider's maximum length, else 0.
  virtual Integer GetDefaultMaxLength() const;
  // A negative value is stored as 0; marks it assigned, then MaxLengthChanged.
  void SetMaxLength(Integer Value);
  // Told after SetMaxLength: the change is announced.
  virtual void MaxLengthChanged() { NotifyChanged(); }
  String DisplayFormat() const;
  void SetDisplayFormat(const String& Value);
  const String& EditFormat() const { return FEditFormat; }
  void SetEditFormat(const String& Value);
  double MinValue() const;
  // Lowered to MaxValue when MaxValue is assigned.
  void SetMinValue(double Value);
  double MaxValue() const;
  // Raised to MinValue when MinValue is assigned.
  void SetMaxValue(double Value);
  bool IsMaxLengthAssigned() const { return TextAssignedValues()->MaxLength(); }
  bool IsMinValueAssigned() const { return TextAssignedValues()->MinValue(); }
  bool IsMaxValueAssigned() const { return TextAssignedValues()->MaxValue(); }
  // Forgets every assigned value (they fall back to the provider).
  void RestoreAssignedValues();
  // The AssignedValues object: every text kind's flags class derives from
  // TcxTextEditPropertiesValues (EInvalidCast when one does not).
  TcxTextEditPropertiesValues* TextAssignedValues() const;
  TcxCustomEditPropertiesValuesClass GetAssignedValuesClass() const override;

  // Input-method settings, passed to the inner edit: imDisable switches
  // the input method off there, the other modes leave it on. The name has
  // no counterpart (the desktop session chooses the input method), nor
  // has OEMConvert (a legacy code-page round trip); both are stored and
  // copied. Setting one to a new value notifies.
  TImeMode ImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value) { SetValue(FImeMode, Value); }
  const String& ImeName() const { return FImeName; }
  void SetImeName(const String& Value) { SetValue(FImeName, Value); }
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool Value) { SetValue(FOEMConvert, Value); }

  // Stepping the lookup items writes the item's text into the editor even
  // while the list is shown (otherwise only the list's selection moves).
  bool UpdateTextWhileListShown() const { return FUpdateTextWhileListShown; }
  void SetUpdateTextWhileListShown(bool Value) { FUpdateTextWhileListShown = Value; }

  // Told (Sender: the editor) when the editor takes, in the free editing
  // style, a text that is no lookup item; the own set's first, then the
  // repository item's. Copied by Assign.
  TcxNewLookupDisplayTextEvent OnNewLookupDisplayText;

  // Any change of the list re-applies the properties.
  TStringList* LookupItems() const { return FLookupItems.get(); }
  void SetLookupItems(TStrings* Value) { FLookupItems->Assign(Value); }
  bool LookupItemsSorted() const { return FLookupItems->Sorted(); }
  void SetLookupItemsSorted(bool Value) { FLookupItems->SetSorted(Value); }
  bool ExactLookupMatch() const { return FExactLookupMatch; }
  void SetExactLookupMatch(bool Value) { FExactLookupMatch = Value; }
  bool FixedListSelectMode() const { return FFixedListSelectMode; }
  void SetFixedListSelectMode(bool Value) { FFixedListSelectMode = Value; }

  // Characters the editor handles itself: a key whose code is in the set
  // counts as one of the editor's own (IsEditorKey), besides the keys it
  // always keeps, so its container leaves the key alone. Empty by default.
  const TcxEditCharSet& HandledChars() const { return FHandledChars; }
  void SetHandledChars(const TcxEditCharSet& Value) { FHandledChars = Value; }
  bool IsHandledChar(Word ACode) const { return ACode < FHandledChars.size() && FHandledChars.test(ACode); }

  // Sets the buttons view style and HideCursor together.
  void SetViewStyle(TcxTextEditViewStyle Value);
  TcxTextEditViewStyle ViewStyle() const;

  // The text shown for a display text: one echo character per character in
  // password mode (a surrogate pair is one character), else the case
  // conversion.
  String ApplyEchoAndCase(const String& AText) const;
  // The display (or, AIsEditing, the edit) text of a value. Numeric
  // properties raise EConvertError "Could not convert to numeric value" for
  // a value that is neither null, a number nor a number's text.
  String FormatEditValue(const Variant& AValue, bool AIsEditing) const;
  // The text a closed editor or a cell shows for AValue: ValueToDisplayText
  // (the value's string form when the kind works on the text, value kind
  // text) with the echo and case applied; a value that cannot be shown gives
  // an empty text (a cell is painted, never raises).
  String GetDisplayTextOfValue(const Variant& AValue) const override;
  // The same text under the name the hints and views ask for it.
  String GetWideHintText(const Variant& AValue) const { return GetDisplayTextOfValue(AValue); }
  // The value a cleared editor of this kind holds: an empty text (a stand-
  // alone editor left in a list style with a text that is no item).
  virtual Variant ClearEditValue() const { return Variant(String()); }
  // AValue as the kind shows it when not editing (the display format).
  virtual String ValueToDisplayText(const Variant& AValue) const { return FormatEditValue(AValue, false); }
  void NormalizeEditValue(const Variant& AValue, Variant& ANormalized, bool AIsEditing) const override;
  // AValue limited to MinValue..MaxValue when numeric and MaxValue > MinValue.
  Variant ClampToValueRange(const Variant& AValue) const;
  // The numeric range check of CheckDisplayValue: a number (or a number's
  // text, or a date) below MinValue or above MaxValue is refused with
  // "Value out of bounds".
  virtual void CheckValueRange(const Variant& ADisplayValue, TCaption& AErrorText, bool& AError, IcxCustomEdit* AEdit);
  // Numeric range check (when MaxValue > MinValue), then the inherited validation.
  void CheckDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError, IcxCustomEdit* AEdit) override;
  // In the list styles a kind with lookup data admits a non-empty text only
  // when it is a lookup item (any case); the item's own text is written back.
  virtual bool IsDisplayValueAcceptable(String& AText) const;
  // A whole text given from outside (Text, WM_SETTEXT): a finished text, not
  // one being typed, so kinds that let partial input pass while typing check
  // it as a whole here. The text may come back in the kind's editing form.
  virtual bool IsOutsideTextAcceptable(String& AText) const { return IsDisplayValueAcceptable(AText); }
  bool IsLookupItem(const String& AText) const;
  // Whether a text that is no lookup item is refused as the value in the
  // edit-list style (validation) and cleared when a stand-alone editor in a
  // list style is left with it. Kinds whose value is not the item's text
  // (a key looked up by it) answer false and keep their own road.
  virtual bool RefusesTextOutsideItems() const { return true; }
  bool AreEditValuesEqual(const Variant& A, const Variant& B) const override;
  bool CanValidateDisplayValue() const override { return true; }
  bool CanRevertEditValue() const override { return true; }
  static TcxCustomEditClass GetEditorClass();
  TcxEditEditorFeatures GetEditorFeatures() const override;
  // The text view data and view info.
  TcxCustomEditViewDataClass GetViewDataClass() const override;
  TcxCustomEditViewInfoClass GetViewInfoClass() const override;

  virtual TcxEditEditingStyle EditingStyle() const { return FHideCursor ? esNoEdit : esEditing; }
  // The class of the lookup data an editor of this kind owns: the plain
  // one here; nullptr for a kind without lookup data (its editors neither
  // complete nor step through items).
  virtual TcxCustomTextEditLookupDataClass GetLookupDataClass() const;
  // True when a lookup data class is given.
  bool HasLookupData() const { return GetLookupDataClass() != nullptr; }
  virtual Integer LookupPageSize() const { return cxTextEditLookupPageSize; }
  virtual bool IsNumeric() const { return false; }
  virtual bool UsesThousandSeparators() const { return false; }
  virtual String DefaultDisplayFormat() const { return String(); }
  // How an edited number is shown: only with UseDisplayFormatWhenEditing,
  // the assigned EditFormat, else the provider's, else the display format;
  // without any such text a currency field edits as a fixed-point amount.
  TcxEditFormatInfo GetEditFormatInfo() const;
  // The locale the numeric texts use (the process locale unless set).
  const TFormatSettings& Locale() const { return FLocale ? *FLocale : FormatSettings(); }
  void SetLocale(const TFormatSettings* Value) { FLocale = Value; }

private:
  void LookupItemsChanged(TObject* Sender);

  TEditCharCase FCharCase = ecNormal;
  TcxEditEchoMode FEchoMode = eemNormal;
  Char FPasswordChar = 0;
  bool FHideSelection = true;
  bool FHideCursor = false;
  bool FUseDisplayFormatWhenEditing = false;
  bool FExactLookupMatch = false;
  bool FFixedListSelectMode = true;
  bool FUpdateTextWhileListShown = false;
  bool FOEMConvert = false;
  TImeMode FImeMode = imDontCare;
  String FImeName;
  Integer FMaxLength = 0;
  String FDisplayFormat;
  String FEditFormat;
  double FMinValue = 0;
  double FMaxValue = 0;
  const TFormatSettings* FLocale = nullptr;
  std::unique_ptr<TStringList> FLookupItems;
  TcxEditCharSet FHandledChars;
};

// ---------------------------------------------------------------------------
// The text editor's view: the view data lays the display text out in the
// editor's content rectangle, measures it for automatic sizes and hints;
// the view info paints it when no inner edit shows it (an editor painted
// through a fresh view data, a closed fixed-list combo box).

// Paint options of a view data (PaintOptions).
inline constexpr Cardinal cxEditPaintEndEllipsis = 0x1;   // a cut text ends in "..."
inline constexpr Cardinal cxEditPaintAutoHeight = 0x2;    // the height follows the text
inline constexpr Cardinal cxEditPaintZeroHeight = 0x4;    // an empty text measures 0 high

class TcxCustomTextEditViewInfo : public TcxCustomEditViewInfo {
  KORVANE_CLASS(TcxCustomTextEditViewInfo, TcxCustomEditViewInfo)
  TcxCustomTextEditViewInfo() = default;

  String Text;
  TRect TextRect{};
  TcxTextLayoutFlags DrawTextFlags = 0;
  // The selection drawn (SelStart -1: none) and its colours.
  Integer SelStart = -1;
  Integer SelLength = 0;
  TColor SelTextColor = clHighlightText;
  TColor SelBackgroundColor = clHighlight;
  // The whole text on a highlight bar (a focused fixed list).
  bool DrawSelectionBar = false;
  // The view paints its text itself (no inner edit shows it).
  bool DrawsText = false;
  // The editor's popup is open (the focus is shown in the popup then).
  bool HasPopupWindow = false;
  // Rows prepared on the first paint; moved with the view info.
  TcxTextOutData TextOutData;
  bool TextOutPrepared = false;

  // Not in the native look (the theme's edit part is the background) and
  // not for a transparent view. The no-edit style paints it too: nothing
  // else fills the text area around its inner edit (the editor's window
  // erases no background, the border is only the frame, a tree list cell
  // is clipped out of the control's background fill).
  bool PaintsBackground() const override { return !NativeStyle && !Transparent; }
  // The background, then the text (DrawTextEditViewInfo).
  void Render(TcxCanvas* ACanvas) override;
  // With P over the text rectangle (and inside APart when given): true and
  // the whole text as the hint when the text does not fit (cut, a row
  // wider than the room or ending right of APart, or rows reaching below
  // the text rectangle or APart).
  bool QueryHintWithRect(const TPoint& P, String& AText, TRect& ARect, const TRect* APart = nullptr) override;
  void OffsetBy(Integer DX, Integer DY) override;
  void Assign(TObject* Source) override;
};

// Paints the background (not for a native or transparent view) and, when
// the view draws its text, the text (on a selection bar in clHighlight
// with clHighlightText, or with its selection); a focused stand-alone view
// without an inner edit and without an open popup gets a focus rectangle.
void DrawTextEditViewInfo(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);

class TcxCustomTextEditViewData : public TcxCustomEditViewData {
  KORVANE_CLASS(TcxCustomTextEditViewData, TcxCustomEditViewData)
  using TcxCustomEditViewData::TcxCustomEditViewData;
  TcxCustomTextEditProperties* TextProperties() const {
    return static_cast<TcxCustomTextEditProperties*>(Properties());
  }

  // The text the view shows, the selection to draw (from a live editor).
  Integer SelStart = -1;
  Integer SelLength = 0;
  // The value the view shows (set by the editor or the container).
  Variant EditValue = Null();

  // The display text of a value (echo and case applied).
  void EditValueToDisplayText(const Variant& AEditValue, String& AText) override;
  // AValue's display text is drawn, without the live editor's text and
  // selection.
  void TakeShownValue(const Variant& AValue) override;
  // Layout flags from the alignment: keep-left, keep-top and single-line
  // always; multi-line measuring swaps single-line for word break and
  // whole rows; the end-ellipsis paint option adds the ellipsis.
  TcxTextLayoutFlags GetDrawTextFlags(bool AMultiLine = false) const;
  // The base view, then the text rectangle, text, flags and selection.
  void ComputeViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButton AButton,
                       TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  TSize CalcTextExtent(TcxCanvas* ACanvas, const Variant& AEditValue) override;
  // The display text of AEditValue in the style's font within ALimits: a
  // width limit (the content's, margins included) wraps the text into rows,
  // and MaxLineCount (0: all) caps them. A buttons-only view measures as
  // the base does.
  TSize CalcContentExtent(TcxCanvas* ACanvas, const Variant& AEditValue,
                          const TcxEditSizeProperties& ALimits) override;
  // The size of AText in the style's font: one row unbounded, or wrapped to
  // AWidth (rows x the "Zg" height), at most AMaxLineCount rows (0: all);
  // plus one pixel in the list and no-edit styles when stand-alone, plus the
  // content margins. An empty text is 0 high when the paint options allow it.
  TSize MeasureEditText(TcxCanvas* ACanvas, const String& AText, Integer AWidth = 0, Integer AMaxLineCount = 0);
  // The alignment offsets; a stand-alone view in the fixed-list and no-edit
  // styles loses a pixel at the left (and at top and bottom when aligned top).
  void AdjustTextEditTextRect(TRect& ARect) const;
  // Explicit selection colours (clDefault: unset) or clHighlight with
  // clHighlightText (white on black when the style's colour is clHighlight);
  // one explicit colour gets the inverse of it as the other.
  void ComputeSelectionColors(TColor& ATextColor, TColor& ABackgroundColor) const;
};

class TcxTextEditProperties : public TcxCustomTextEditProperties {
  KORVANE_CLASS(TcxTextEditProperties, TcxCustomTextEditProperties)
  using TcxCustomTextEditProperties::TcxCustomTextEditProperties;
};

// Puts the locale's thousand separator before every third digit of a number
// text left of its decimal separator (keeping blanks, sign and exponent);
// false when the result, without separators, is no number.
bool cxRegroupThousands(String& AText, const TFormatSettings& ALocale);

// ---------------------------------------------------------------------------
// IcxTextEditLookupData: what a text editor asks of any lookup list (the
// items of its property set, or the rows of a lookup editor's list), in
// this order. Keys identify items: the item index for a list of strings,
// the key field's value for a lookup list.

class IcxTextEditLookupData {
public:
  virtual ~IcxTextEditLookupData() = default;
  // A requested height above 0 and below AHeight replaces it (a list may
  // snap it to whole rows); true when the drop-down may take it.
  virtual bool AdjustDropDownHeight(Integer& AHeight) = 0;
  // The drop-down showing the list has closed.
  virtual void CloseUp() = 0;
  // The control that takes the focus inside the drop-down.
  virtual TWinControl* GetActiveControl() = 0;
  // The drop-down is about to show the list.
  virtual void DropDown() = 0;
  // A request of the list's own kind, with an integer argument.
  virtual void ListRequest(Integer ARequest) = 0;
  // Whether AText is the text of an item (case-insensitive); nothing moves.
  virtual bool IsTextInList(const String& AText) = 0;
  virtual TWinControl* GetListControl() const = 0;
  virtual Variant GetCurrentKey() const = 0;
  // The text of the item AKey names (empty: none).
  virtual String GetDisplayText(const Variant& AKey) = 0;
  virtual TNotifyEvent GetOnCurrentKeyChanged() const = 0;
  virtual TNotifyEvent GetOnSelectItem() const = 0;
  // The size the drop-down would like for the list (0: no preference).
  virtual TSize GetPreferredDropDownSize() = 0;
  // Steps the current item; false when it stays.
  virtual bool MoveInList(TcxLookupStep AStep, bool AWrap) = 0;
  // The window that hosts the list (the drop-down).
  virtual void SetListParent(TWinControl* AParent) = 0;
  // No item to show.
  virtual bool IsEmpty() = 0;
  // AScreenPoint lies over a row of the shown list.
  virtual bool IsMouseOverList(const TPoint& AScreenPoint) = 0;
  // Incremental search from the first item: AText takes the item's case
  // for its characters, ATail is the rest of the item.
  virtual bool FindCompletion(String& AText, String& ATail) = 0;
  // Places the list in ABounds of its host and shows the current item.
  virtual void PositionList(const TRect& ABounds) = 0;
  // The drop-down has been hidden.
  virtual void PopupClosed() = 0;
  // The list's focused row becomes current and is reported chosen.
  virtual void SelectFocusedItem() = 0;
  // AKey becomes current and the list shows it.
  virtual void AssignCurrentKey(const Variant& AKey) = 0;
  virtual void SetOnCurrentKeyChanged(TNotifyEvent AEvent) = 0;
  virtual void SetOnSelectItem(TNotifyEvent AEvent) = 0;
  // The editor's text changed (a list that filters by it follows).
  virtual void TextChanged() = 0;
};

// ---------------------------------------------------------------------------
// TcxTextEditLookupDataMetaClass: the class reference of a lookup data, a
// persistent object implementing IcxTextEditLookupData. It builds one for
// an editor's property set and the editor that owns it (nullptr for a
// model without an editor), and answers the interface of one it built.

class TcxTextEditLookupDataMetaClass : public TMetaClass {
public:
  template <class Self>
  TcxTextEditLookupDataMetaClass(std::type_identity<Self> ASelf, const char16_t* AClassName, TClass AClassParent)
      : TMetaClass(ASelf, AClassName, AClassParent) {
    if constexpr (!std::is_abstract_v<Self> &&
                  std::is_constructible_v<Self, TcxCustomTextEditProperties*, TcxCustomTextEdit*>)
      FCreateFor = [](TcxCustomTextEditProperties* AProperties,
                      TcxCustomTextEdit* AOwnerEditor) -> TcxInterfacedPersistent* {
        return new Self(AProperties, AOwnerEditor);
      };
    if constexpr (std::is_base_of_v<IcxTextEditLookupData, Self>)
      FLookupIntf = [](TcxInterfacedPersistent* AObject) -> IcxTextEditLookupData* {
        return static_cast<Self*>(AObject);
      };
  }
  using TMetaClass::Create;
  // Raises EInvalidOperation when the class is abstract or implements no
  // lookup data.
  TcxInterfacedPersistent* Create(TcxCustomTextEditProperties* AProperties,
                                  TcxCustomTextEdit* AOwnerEditor = nullptr) const;
  // The interface of AObject, an instance of this class (nullptr for nullptr).
  IcxTextEditLookupData* LookupIntf(TcxInterfacedPersistent* AObject) const {
    return AObject && FLookupIntf ? FLookupIntf(AObject) : nullptr;
  }

private:
  TcxInterfacedPersistent* (*FCreateFor)(TcxCustomTextEditProperties*, TcxCustomTextEdit*) = nullptr;
  IcxTextEditLookupData* (*FLookupIntf)(TcxInterfacedPersistent*) = nullptr;
};

// ---------------------------------------------------------------------------
// TcxCustomTextEditLookupData: the current lookup item, incremental search
// and stepping over the items of a property set. Every change of the
// current item is told through OnCurrentKeyChanged (once per change, not
// when it stays; inside ChangeAtOnce once at the end, when the item then
// differs from the one at the start); a row chosen in the list
// (SelectItem) is told through OnSelectItem, also when it was current
// already. Sender: the lookup data.

class TcxCustomTextEditLookupData : public TcxInterfacedPersistent, public IcxTextEditLookupData {
public:
  using MetaClass = TcxTextEditLookupDataMetaClass;
  KORVANE_CLASS(TcxCustomTextEditLookupData, TcxInterfacedPersistent)
  // Owned by the property set; AOwnerEditor: see OwnerEditor.
  explicit TcxCustomTextEditLookupData(TcxCustomTextEditProperties* AProperties,
                                       TcxCustomTextEdit* AOwnerEditor = nullptr);

  TcxCustomTextEditProperties* GetEditProperties() const { return FProperties; }
  // The editor whose lookup data this is (nullptr for a model alone).
  TcxCustomTextEdit* OwnerEditor() const { return FOwnerEditor; }
  void SetOwnerEditor(TcxCustomTextEdit* Value) { FOwnerEditor = Value; }
  // The items: the properties' LookupItems.
  TStrings* GetItems() const;
  // The list shown in the editor's popup (nullptr: none, or not made yet).
  TWinControl* GetListControl() const override { return nullptr; }
  // The current item index as a value (-1: none).
  Variant GetCurrentIndexValue() const { return CurrentKey(); }
  // Before the popup opens: the current item becomes the one the owner
  // editor's text names (none when no item does); one that is current
  // already stays, so opening tells no change.
  virtual void Reset();
  // The popup showing the items has closed.
  void PopupClosed() override {}
  // The items are the properties' LookupItems.
  virtual Integer GetItemCount() const;
  // Empty outside 0..Count-1.
  virtual String GetItemText(Integer AIndex) const;
  Integer CurrentIndex() const { return FCurrentIndex; }
  // The current item index as a value (-1: none).
  Variant CurrentKey() const { return Variant(FCurrentIndex); }
  // Ignored outside -1..Count-1.
  void SelectItemIndex(Integer AIndex);
  // The user chose the row AIndex in the list: it becomes current, then
  // OnSelectItem. Ignored outside 0..Count-1.
  void SelectItem(Integer AIndex);
  // True when AText is an item (case-insensitive); it becomes current.
  bool Locate(const String& AText);
  // Incremental search (see the model's typing). On success AText takes the
  // item's case for its characters and ATail is the rest of the item.
  bool FindTextItem(String& AText, String& ATail, bool AExact, bool AFromCurrent);
  // Moves the current item; false when it stays.
  bool StepLookupItem(TcxLookupStep AStep, bool AWrap = false);

  TNotifyEvent OnCurrentKeyChanged;
  TNotifyEvent OnSelectItem;

  // ---- IcxTextEditLookupData over the items: the key is the item index ----
  // Always true; the height stays.
  bool AdjustDropDownHeight(Integer&) override { return true; }
  void CloseUp() override { PopupClosed(); }
  TWinControl* GetActiveControl() override { return GetListControl(); }
  void DropDown() override { Reset(); }
  void ListRequest(Integer) override {}
  bool IsTextInList(const String& AText) override;
  Variant GetCurrentKey() const override { return CurrentKey(); }
  String GetDisplayText(const Variant& AKey) override;
  TNotifyEvent GetOnCurrentKeyChanged() const override { return OnCurrentKeyChanged; }
  TNotifyEvent GetOnSelectItem() const override { return OnSelectItem; }
  // No preference: the drop-down sizes the list box from its rows.
  TSize GetPreferredDropDownSize() override { return TSize{0, 0}; }
  bool MoveInList(TcxLookupStep AStep, bool AWrap) override { return StepLookupItem(AStep, AWrap); }
  void SetListParent(TWinControl*) override {}
  bool IsEmpty() override { return GetItemCount() == 0; }
  bool IsMouseOverList(const TPoint&) override { return false; }
  bool FindCompletion(String& AText, String& ATail) override { return FindTextItem(AText, ATail, false, false); }
  void PositionList(const TRect&) override {}
  // The current item is reported chosen (nothing without one).
  void SelectFocusedItem() override;
  // A key that is no item index makes no item current.
  void AssignCurrentKey(const Variant& AKey) override;
  void SetOnCurrentKeyChanged(TNotifyEvent AEvent) override { OnCurrentKeyChanged = AEvent; }
  void SetOnSelectItem(TNotifyEvent AEvent) override { OnSelectItem = AEvent; }
  void TextChanged() override {}

  // Runs AChange (several moves of the current item that make one step of
  // the user's) and tells the outcome once.
  template <class TChange>
  void ChangeAtOnce(TChange AChange) {
    BeginChange();
    try {
      AChange();
    } catch (...) {
      EndChange();
      throw;
    }
    EndChange();
  }
  // The brackets of ChangeAtOnce, for a step that may run code which frees
  // the lookup data (the caller then ends no bracket).
  void BeginChange();
  void EndChange();

private:
  // The one place the current item changes; tells a change.
  void SetCurrentIndex(Integer AIndex);

  TcxCustomTextEditProperties* FProperties;
  TcxCustomTextEdit* FOwnerEditor = nullptr;
  Integer FCurrentIndex = -1;
  Integer FChangeCount = 0;
  Integer FIndexAtChangeStart = -1;
};

// ---------------------------------------------------------------------------
// TcxTextEditModel: the editor's text, caret and keyboard behaviour.

class TcxTextEditModel {
public:
  // AEditor: the editor the model works for (nullptr: none).
  explicit TcxTextEditModel(TcxCustomTextEditProperties* AProperties, TcxCustomTextEdit* AEditor = nullptr);
  virtual ~TcxTextEditModel();
  TcxTextEditModel(const TcxTextEditModel&) = delete;
  TcxTextEditModel& operator=(const TcxTextEditModel&) = delete;

  TcxCustomTextEditProperties* Properties() const { return FProperties; }
  // The lookup data, built through the properties' lookup data class for
  // the editor (nullptr: a model alone); nullptr for a kind without one.
  TcxInterfacedPersistent* LookupDataObject() const { return FLookupObject.get(); }
  // The same object as the text editor drives it.
  IcxTextEditLookupData* LookupDataIntf() const { return FLookupIntf; }
  // The same object when it is a list of the property set's items (nullptr
  // for a lookup list of another kind, such as a lookup editor's rows).
  TcxCustomTextEditLookupData* LookupData() const { return FLookupData; }
  // The lookup items there are (0 without lookup data).
  Integer LookupItemCount() const { return FLookupData ? FLookupData->GetItemCount() : 0; }

  const String& Text() const { return FText; }
  // Shows AText as set by code (no checks); the caret goes to its end.
  virtual void SetText(const String& AText);
  // What the user sees (echo and case applied).
  String DisplayText() const { return FProperties->ApplyEchoAndCase(FText); }
  Integer SelStart() const { return FSelStart; }
  Integer SelLength() const { return FSelLength; }
  String SelText() const { return FText.substr(FSelStart, FSelLength); }
  // Clamped into the text, widened so that no surrogate pair is split.
  void SetSelection(Integer AStart, Integer ALength);
  void SelectAll() { SetSelection(0, Length()); }
  Integer Length() const { return static_cast<Integer>(FText.size()); }

  // Keyboard. KeyDown handles the caret, Delete and lookup keys; KeyPress a
  // character (Backspace is #8). A handled key is set to 0.
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(Char& Key);
  // A committed input-method text: typed character by character (a
  // surrogate pair as one) through KeyPress, so each character meets the
  // same rules as a typed one; a refused character is skipped and the rest
  // is kept.
  void CommitText(const String& AText);
  // Clipboard: the text a copy gives (empty in password mode), a cut (also
  // removes the selection; nothing in password mode) and a paste.
  String CopyText() const;
  // Deletes the selection (a clear command) when the text left is one the
  // properties accept; the caret goes where the selection began. False when
  // nothing was deleted.
  virtual bool ClearSelection();
  virtual String CutText();
  virtual void PasteText(const String& AText);
  // The user placed the caret or selection with the mouse.
  virtual void SelectionMovedByUser(Integer AStart, Integer ALength) { SetSelection(AStart, ALength); }
  // Called after the program set the selection through the editor.
  virtual void SelectionSetByProgram() {}

  // A focused numeric editor regroups thousands while the user types.
  bool Focused() const { return FFocused; }
  void SetFocused(bool Value) { FFocused = Value; }
  // Whether Up/Down/PageUp/PageDown step through the lookup items (the
  // drop-down editors); off for plain text editors.
  bool AllowsLookupStepping() const { return FAllowsLookupStepping; }
  void SetAllowsLookupStepping(bool Value) { FAllowsLookupStepping = Value; }
  bool LookupPending() const { return FLookupPending; }
  // True while typing searches the items: the text follows the search.
  bool SearchingLookup() const { return FSearchingLookup; }
  // Forgets the pending completion (the text stays as it is shown).
  void CancelLookup() { FLookupPending = false; }
  // The fixed-list style's select mode: on while the user steps the items
  // (the whole text selected), off after Left, Right, Delete, a keystroke
  // that changes the text and a text set by code.
  bool SelectMode() const { return FSelectMode; }
  void EndSelectMode() { FSelectMode = false; }
  // Steps the lookup items as the keys do: the item's text, all selected.
  // True when the current item changed.
  bool StepLookupItem(TcxLookupStep AStep) { return StepLookup(AStep); }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }

  // How many times a refused key asked for a beep (with BeepOnError).
  Integer BeepCount() const { return FBeepCount; }
  // Fired after every change of the text by the user.
  TNotifyEvent OnChange;
  // Fired for every refused key that beeps (the control sounds it).
  TNotifyEvent OnBeep;

protected:
  // The text handling without mask routing: the insertion check (maximum
  // length, list acceptance), caret keys, deletions.
  bool InsertChecked(const String& AText);
  void BaseKeyPress(Char& Key);
  void BaseKeyDown(Word& Key, TShiftState Shift);
  void DeleteSelection();
  // Deletes AFrom..ATo (in the fixed-list style through the insertion check).
  void DeleteRange(Integer AFrom, Integer ATo);
  void Backspace();
  void DeleteForward();
  // A character outside the basic plane (a surrogate pair), typed as one.
  virtual void TypePair(const String& APair);
  // Replaces the text and selection by the user's change, then TextChanged.
  void ChangeText(const String& AText, Integer ACaret, Integer ASelLength = 0);
  virtual void TextChanged();
  void Beep();
  // Index of the character before / after APos, never inside a pair.
  Integer PrevCharPos(Integer APos) const;
  Integer NextCharPos(Integer APos) const;

private:
  // The incremental search from the first item, told as typing's own.
  bool SearchLookup(String& AText, String& ATail, bool AExact);
  bool TypeLookupChar(Char AChar);
  bool LookupBackspace();
  // Through the lookup data's MoveInList; true when the current item changed.
  bool StepLookup(TcxLookupStep AStep);
  String ConvertCase(const String& AText) const;

  TcxCustomTextEditProperties* FProperties;
  std::unique_ptr<TcxInterfacedPersistent> FLookupObject;
  IcxTextEditLookupData* FLookupIntf = nullptr;
  TcxCustomTextEditLookupData* FLookupData = nullptr;
  String FText;
  Integer FSelStart = 0;
  Integer FSelLength = 0;
  bool FFocused = true;
  bool FAllowsLookupStepping = false;
  bool FLookupPending = false;
  bool FSearchingLookup = false;
  bool FSelectMode = false;
  bool FReadOnly = false;
  Integer FBeepCount = 0;
};

// ---------------------------------------------------------------------------
// The text editor control: a native single-line edit inside the editor's
// container shows the edit model; every key, character, input-method
// character and clipboard command that reaches the inner edit goes through
// the editor's key handling and then the model, and the inner edit is given
// the model's text and selection back.

class TcxCustomTextEdit;

// What the text editor asks of and tells its inner edit: the text (as a
// value and as a string), the selection, read-only, character case, echo
// mode, maximum length, alignment and the input-method settings.
class IcxInnerTextEdit {
public:
  virtual ~IcxInnerTextEdit() = default;
  virtual TWinControl* GetControl() = 0;
  virtual Variant GetEditValue() = 0;
  // The value as a string.
  virtual void SetEditValue(const Variant& Value) = 0;
  virtual String GetText() = 0;
  virtual void SetText(const String& Value) = 0;
  virtual Integer GetSelStart() = 0;
  virtual void SetSelStart(Integer Value) = 0;
  virtual Integer GetSelLength() = 0;
  virtual void SetSelLength(Integer Value) = 0;
  virtual String GetSelText() = 0;
  virtual void SetSelText(const String& Value) = 0;
  // Only when the inner edit has a window.
  virtual void SelectAll() = 0;
  virtual TAlignment GetAlignment() = 0;
  virtual void SetAlignment(TAlignment Value) = 0;
  virtual bool GetReadOnly() = 0;
  virtual void SetReadOnly(bool Value) = 0;
  virtual TEditCharCase GetCharCase() = 0;
  virtual void SetCharCase(TEditCharCase Value) = 0;
  virtual TcxEditEchoMode GetEchoMode() = 0;
  virtual void SetEchoMode(TcxEditEchoMode Value) = 0;
  virtual Integer GetMaxLength() = 0;
  virtual void SetMaxLength(Integer Value) = 0;
  virtual TImeMode GetImeMode() = 0;
  virtual void SetImeMode(TImeMode Value) = 0;
  virtual String GetImeName() = 0;
  virtual void SetImeName(const String& Value) = 0;
};

// TcxCustomInnerTextEditHelper: the companion of an inner edit (the single-
// line one or a memo's) that answers IcxInnerTextEdit for it.
class TcxCustomInnerTextEditHelper : public TObject, public IcxInnerTextEdit {
  KORVANE_CLASS(TcxCustomInnerTextEditHelper, TObject)
  TcxCustomInnerTextEditHelper(TCustomEdit* AInnerEdit, TcxCustomTextEdit* AEdit)
      : FInnerEdit(AInnerEdit), FEdit(AEdit) {}
  TCustomEdit* InnerEdit() const { return FInnerEdit; }

  TWinControl* GetControl() override { return FInnerEdit; }
  Variant GetEditValue() override { return Variant(GetText()); }
  void SetEditValue(const Variant& Value) override;
  String GetText() override { return FInnerEdit->Text(); }
  void SetText(const String& Value) override { FInnerEdit->SetText(Value); }
  Integer GetSelStart() override { return FInnerEdit->SelStart(); }
  void SetSelStart(Integer Value) override { FInnerEdit->SetSelStart(Value); }
  Integer GetSelLength() override { return FInnerEdit->SelLength(); }
  void SetSelLength(Integer Value) override { FInnerEdit->SetSelLength(Value); }
  String GetSelText() override { return FInnerEdit->SelText(); }
  void SetSelText(const String& Value) override { FInnerEdit->SetSelText(Value); }
  void SelectAll() override;
  // The alignment asked for; an in-place editor whose properties use left
  // alignment on editing shows its text left aligned meanwhile.
  TAlignment GetAlignment() override { return FAlignment; }
  void SetAlignment(TAlignment Value) override;
  bool GetReadOnly() override { return FInnerEdit->ReadOnly(); }
  void SetReadOnly(bool Value) override { FInnerEdit->SetReadOnly(Value); }
  TEditCharCase GetCharCase() override { return FInnerEdit->CharCase(); }
  void SetCharCase(TEditCharCase Value) override { FInnerEdit->SetCharCase(Value); }
  TcxEditEchoMode GetEchoMode() override { return FEchoMode; }
  // eemPassword shows the properties' PasswordChar ("*" for #0), eemNormal
  // no password character.
  void SetEchoMode(TcxEditEchoMode Value) override;
  Integer GetMaxLength() override { return FInnerEdit->MaxLength(); }
  void SetMaxLength(Integer Value) override { FInnerEdit->SetMaxLength(Value); }
  TImeMode GetImeMode() override { return FInnerEdit->ImeMode(); }
  void SetImeMode(TImeMode Value) override { FInnerEdit->SetImeMode(Value); }
  String GetImeName() override { return FInnerEdit->ImeName(); }
  void SetImeName(const String& Value) override { FInnerEdit->SetImeName(Value); }

private:
  TCustomEdit* FInnerEdit;
  TcxCustomTextEdit* FEdit;
  TAlignment FAlignment = taLeftJustify;
  TcxEditEchoMode FEchoMode = eemNormal;
};

// The inner edits of the text editors hand out their companion helper.
class IcxInnerTextEditHelperOwner {
public:
  virtual ~IcxInnerTextEditHelperOwner() = default;
  virtual TcxCustomInnerTextEditHelper* Helper() = 0;
};

// What an inner edit showed before a keystroke: whether the text was
// saved, the text, the selection length and start.
struct TcxCustomInnerTextEditPrevState {
  bool IsPrevTextSaved = false;
  String PrevText;
  Integer PrevSelLength = 0;
  Integer PrevSelStart = 0;
};

// Saves what AInnerEdit shows (the text only with ASaveText).
void SaveTextEditState(IcxInnerTextEdit* AInnerEdit, bool ASaveText, TcxCustomInnerTextEditPrevState& AState);
// Whether the keystroke since the save changed anything: true when the
// inner edit has no window, the selection start or length differ, or the
// saved text differs (compared without regard to case).
bool CheckTextEditState(IcxInnerTextEdit* AInnerEdit, const TcxCustomInnerTextEditPrevState& AState);

class TcxCustomInnerTextEdit : public TCustomEdit,
                               public IcxContainerInnerControl,
                               public IcxInnerTextEditHelperOwner {
  KORVANE_CLASS(TcxCustomInnerTextEdit, TCustomEdit)
  explicit TcxCustomInnerTextEdit(TcxCustomTextEdit* AEdit);
  ~TcxCustomInnerTextEdit() override;
  TWinControl* GetControl() override { return this; }
  TcxContainer* GetControlContainer() override;
  TcxCustomInnerTextEditHelper* Helper() override { return FHelper.get(); }
  // WM_GETDLGCODE adds the characters, Tab unless Ctrl is down, and every
  // key when the editor is in place or its popup is open. A press of the
  // left button, or a move with it held, is told to the editor after the
  // native handling placed the caret (InnerMouseSelected); every mouse
  // press, release and move goes on to the editor after the native
  // handling too (TcxCustomTextEdit::InnerMouseMessage).
  void WndProc(TMessage& Message) override;
  // A drag over the text and a drop on it are the editor's, at points in
  // the editor (TcxCustomTextEdit::InnerDragOver, DragDrop).
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;

private:
  TcxCustomTextEdit* FEdit;
  std::unique_ptr<TcxCustomInnerTextEditHelper> FHelper;
};

class TcxCustomTextEdit : public TcxCustomEdit {
public:
  KORVANE_CLASS(TcxCustomTextEdit, TcxCustomEdit)
  explicit TcxCustomTextEdit(TComponent* AOwner) : TcxCustomTextEdit(AOwner, false) {}
  TcxCustomTextEdit(TComponent* AOwner, bool AIsInplace);
  ~TcxCustomTextEdit() override;

  static TcxCustomEditPropertiesClass GetPropertiesClass() { return TcxTextEditProperties::StaticClass(); }
  TcxCustomTextEditProperties* ActiveTextProperties();
  // The native edit inside the container (InnerEdit is the same).
  TCustomEdit* GetInnerTextEdit() const { return FInnerEdit; }
  TCustomEdit* InnerEdit() const { return GetInnerTextEdit(); }
  // The inner edit as the editor talks to it (its companion helper).
  IcxInnerTextEdit* InnerTextEdit() const { return FInnerTextEdit; }
  // The model of the active property set (made again when that changes).
  TcxTextEditModel* Model();
  // The model when one was made (nullptr before; never makes one).
  TcxTextEditModel* MadeModel() const { return FModel.get(); }

  // The editor's text: the shown text here (a masked editor reports the
  // value its shown text stands for).
  virtual String Text() { return Model()->Text(); }
  // The selection as the editor reports it: none in the no-edit style, and
  // none in the fixed-list style outside its select mode.
  Integer GetSelStart();
  Integer GetSelLength();
  Integer SelStart() { return GetSelStart(); }
  Integer SelLength() { return GetSelLength(); }
  // Selects ALength characters from AStart (both clamped into the text); a
  // masked editor's mode is told the caret moved.
  void SetSelection(Integer AStart, Integer ALength);
  // The caret to Value with nothing selected, as SetSelection(Value, 0).
  void SetSelStart(Integer Value) { SetSelection(Value, 0); }
  // Value characters selected from the selection's start.
  void SetSelLength(Integer Value);
  // The selected text as the editor reports the selection (GetSelStart,
  // GetSelLength).
  String SelText() { return Model()->Text().substr(GetSelStart(), GetSelLength()); }
  void SelectWholeText() { SetSelection(0, Model()->Length()); }
  // The lookup data the editor drives its items through (nullptr for a
  // kind without lookup data).
  IcxTextEditLookupData* GetLookupDataIntf() { return Model()->LookupDataIntf(); }
  // The lookup data's current item changed: unless the editor made the
  // change itself (its text already names the item) or its list is open,
  // the item's text becomes the editor's, as the user's change (after the
  // editing permission), with the whole text selected.
  virtual void LookupCurrentKeyChanged(TObject* Sender);
  // The mouse messages the inner edit passes on to the editor (presses,
  // double clicks and releases of any button, moves).
  static bool IsForwardedMouseMessage(UINT AMsg);
  // The inner edit (the single-line one or a memo's, placed at AInnerPos in
  // the editor) has done its own part with a mouse message (the caret
  // placed, a word selected): the editor hears it as on its own window, at
  // the point shifted by AInnerPos. A press reaches MouseDown; a double
  // click DblClick and then MouseDown with ssDouble, so what the editor
  // does with it (a combo box's step) is what stays shown; a release
  // MouseUp, after Click when the left button went down on the text
  // (without a double click since) and came up over the editor, for a kind
  // with click events (csClickEvents); a move
  // MouseMove. Each happens once per message; the editor may go with any
  // of its handlers.
  void InnerMouseMessage(const TMessage& Message, const TPoint& AInnerPos);
  // A drag over the inner edit, at P in the editor: the editor's DragOver
  // answers whether a drop is accepted there.
  void InnerDragOver(TObject* Source, const TPoint& P, TDragState State, bool& Accept) {
    DragOver(Source, P.X, P.Y, State, Accept);
  }
  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;

  String GetCurrentDisplayText() override { return Model()->Text(); }
  // Shows the edit value as its display text (ShowEditValue is the same).
  void UpdateDisplayValue() override;
  virtual void ShowEditValue() { UpdateDisplayValue(); }
  void SetDisplayValue(const Variant& Value) override;
  // Not focused and not modified: the value's display text is shown again.
  void UpdateDrawValue() override;
  // The shown text becomes the edit value (through the kind's conversion);
  // the change notices fire when the kind sees a change.
  void UpdateEditValueFromDisplay();
  // A text set by code (Text, WM_SETTEXT to the editor or its inner edit):
  // in the character case, and only when the properties accept it; it then
  // becomes the shown text and the edit value. False when refused.
  bool SetTextByCode(const String& AText);
  // A text set on the user's behalf (a command of the program acting for
  // the user): when editing may start and the properties accept the text,
  // it is shown, the editor is marked modified and the change is told.
  // False when refused.
  bool ChangeTextByUser(const String& AText);
  void SelectAllText() override { SelectWholeText(); }
  // The shown text and its selection go to the text view data.
  void PrepareViewData(TcxCustomEditViewData* AViewData) override;
  bool KeepsNavigationKeys() const override { return true; }
  // Backspace and Delete; with lookup stepping over lookup items and the
  // popup closed also PageUp and PageDown, and Up and Down without Alt;
  // and every key whose code is in the properties' HandledChars.
  bool IsEditorKey(Word Key, TShiftState Shift) override;
  // The class of the native edit the constructor made (the single-line
  // one while none is made yet).
  TClass GetInnerEditClass() const override;
  // The inner edit shows the text while it is visible.
  bool IsInnerEditVisible() override { return FInnerEdit && FInnerEdit->Visible(); }
  // Typing in a read-only inner edit changes nothing (the model refuses it).
  void SetInnerEditReadOnly(bool Value) override;
  void PropertiesChanged(TObject* Sender) override;
  // With a view: ApplyViewToInnerEdit; before it, the container's colours.
  void SyncInnerControl() override;
  // On for every text editor from its creation. The setting is kept for the
  // forms and editors that publish it; Enter in a single-line editor makes
  // no sound on this platform either way.
  bool BeepOnEnter() const { return FBeepOnEnter; }
  void SetBeepOnEnter(bool Value) { FBeepOnEnter = Value; }

protected:
  // Editors with another inner window (a multi-line one) pass its maker.
  using TInnerEditFactory = TCustomEdit* (*)(TcxCustomTextEdit* AEdit);
  TcxCustomTextEdit(TComponent* AOwner, bool AIsInplace, TInnerEditFactory ACreateInner);
  // The constructor's steps: the native edit made by ACreateInner (owned by
  // the editor), then linked to the editor as its inner control (its
  // messages and changes reach the editor first; hints over it are the
  // editor's).
  void CreateInnerEdit(TInnerEditFactory ACreateInner);
  void InitInnerEdit();
  virtual std::unique_ptr<TcxTextEditModel> CreateModel(TcxCustomTextEditProperties* AProperties);
  // The inner window's text and caret positions for the model's, and back;
  // the same unless the inner window writes line breaks differently.
  virtual String InnerTextOf(const String& AModelText) const { return AModelText; }
  virtual Integer InnerPosOf(Integer AModelPos) { return AModelPos; }
  virtual Integer ModelPosOf(Integer AInnerPos) { return AInnerPos; }
  // A text taken in the free style that is no lookup item is told through
  // OnNewLookupDisplayText.
  void InternalSetDisplayValue(const Variant& Value) override;
  bool PreviewInnerMessage(TMessage& Message) override;
  // A stand-alone editor bound to no data, left in a list style with a text
  // that is no item, clears its value (an empty text); in place and bound
  // editors leave that to validation, which refuses such a text.
  void HandleExit() override;
  // With lookup stepping by the wheel (LookupWheelAllowed), the popup closed
  // and editing allowed, a notch up steps to the previous item, down to the
  // next, with the change events and ImmediatePost of a key step.
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;
  // Whether the wheel steps through the lookup items (the drop-down editors
  // answer; a plain text editor does not step).
  virtual bool LookupWheelAllowed() { return false; }
  // A step by the user from the item the editor shows: the text follows, the
  // change events fire once and ImmediatePost posts. False when it stays.
  bool StepLookupByUser(TcxLookupStep AStep);
  // The lookup's current item becomes the one whose text is the editor's
  // (none when no item is), so a step starts from what the editor shows.
  void LocateTextItem();
  // The client rectangle less the buttons at either side. The inner edit
  // is moved only when its bounds change; a call made while it is being
  // moved (from its resize handling) is ignored.
  void PlaceInnerControl() override;
  void HandleStateChange(const TPoint& P, Integer AButton, bool ARefresh, TShiftState AShift) override;
  // False without a window or while being destroyed; otherwise the
  // inherited refresh, and when the view changed the inner edit takes its
  // look (ApplyViewToInnerEdit). The editor is double-buffered exactly when
  // no inner edit shows its text (the flag changes nothing on this
  // platform, where every window paints into its own back buffer).
  bool RefreshViewState(const TPoint& P, TShiftState Shift, TcxMouseButton AButton, bool AKeepOld) override;
  // The inner edit takes the view's background colour, font and text
  // colour, its repaint suspended meanwhile.
  virtual void ApplyViewToInnerEdit();
  void DoEnter() override;
  // The text of the editor is the shown text: the Text setter takes the
  // road of SetTextByCode; WM_GETTEXT and WM_GETTEXTLENGTH answer it.
  String GetText() const override { return FModel ? FModel->Text() : String(); }
  void SetTextBuf(const String& Value) override;
  // The shown text is the model's: the platform does not write the control's
  // caption over it.
  void CMTextChanged(TMessage& Message) override { TControl::CMTextChanged(Message); }
  void Dispatch(TMessage& Message) override;
  // The shown text changed (typed, pasted, stepped, regrouped): the inner
  // edit shows it and the editor hears of the change.
  virtual void TextChanged();
  // After the inherited handling, a key typed into the inner edit edits the
  // text: Shift+Delete cuts, Shift+Insert pastes, Ctrl+Insert copies, Delete
  // asks leave to edit, then the edit model takes the caret, deletion and
  // lookup keys (a key it takes is 0 afterwards).
  void EditKeyDown(Word& Key, TShiftState Shift) override;
  // Gives the inner edit the model's text and selection.
  void SyncInnerEdit();
  // Takes a selection the user made in the inner edit (mouse) into the model.
  void PullInnerSelection();
  // The inner edit has handled a mouse message of the left button (a press,
  // or a move with the button held): the text editor takes the selection on
  // the next key; a kind that shows its caret otherwise takes it now.
  virtual void InnerMouseSelected(const TMessage& Message) { (void)Message; }
  friend class TcxCustomInnerTextEdit;
  // Whether the editor is writing its own text into the inner edit.
  bool IsSyncingInnerEdit() const { return FSyncing; }

private:
  friend class TcxCustomTextEditLookupData;
  void ModelChanged(TObject*) { TextChanged(); }
  void HandleInnerChar(Char AChar);

  std::unique_ptr<TcxTextEditModel> FModel;
  TCustomEdit* FInnerEdit = nullptr;  // owned by this component
  IcxInnerTextEdit* FInnerTextEdit = nullptr;  // the inner edit's helper
  Char FPendingHighSurrogate = 0;
  bool FSyncing = false;
  // Set while PlaceInnerControl moves the inner edit.
  bool FPlacingInnerEdit = false;
  bool FBeepOnEnter = true;
  bool FSettingText = false;
  bool FInnerEditReadOnly = false;
  // Set while the inner edit handles the user's keys and clipboard
  // commands: a text set by message then must be allowed to start editing.
  bool FUserActing = false;
  // Set while a key typed into the inner edit goes through KeyDown: only
  // such a key reaches the edit model in EditKeyDown.
  bool FInnerKeyDown = false;
  // The left button went down on the inner edit: its release is a click.
  bool FInnerClickPending = false;
  // The key as it reached the edit model in EditKeyDown (0: it did not).
  Word FKeyReachingText = 0;
  // WM_SETTEXT to the editor or its inner edit: 1 when the text was taken.
  LRESULT SetTextByMessage(const TMessage& Message);
  // WM_CLEAR to the editor or its inner edit: the selection deleted when the
  // value may change and the text left is accepted.
  void ClearByMessage();
};

class TcxTextEdit : public TcxCustomTextEdit {
  KORVANE_CLASS(TcxTextEdit, TcxCustomTextEdit)
  using TcxCustomTextEdit::TcxCustomTextEdit;
};

// ---------------------------------------------------------------------------
// TcxCustomEditListBox: the list an editor shows its lookup items in (inside
// its popup). Owner-drawn with a height per row, no border; the rows are
// as many as the lookup items and their texts are read from the lookup
// data, so the list never keeps a copy of them. Hot tracking: a mouse
// move over a row selects it unless the list holds the mouse capture.
// The list never takes the focus from its editor; a click on a row or
// SelectItem tells the owner through OnSelectItem.

// The sample text whose height is the list's default row height.
inline constexpr const Char* cxEditListBoxSampleText = u"Wg";
// The room between a row's text and the row's edge on the reading side.
inline constexpr Integer cxEditListBoxTextIndent = 2;

class TcxCustomEditListBox : public TcxCustomInnerListBox {
  KORVANE_CLASS(TcxCustomEditListBox, TcxCustomInnerListBox)
  // Owner-drawn, variable row heights, the default row height; not a tab
  // stop (the editor keeps the focus).
  explicit TcxCustomEditListBox(TComponent* AOwner);

  // The editor whose lookup items the list shows (nullptr: none).
  virtual TcxCustomTextEdit* GetEdit() const { return nullptr; }
  // The editor's lookup data (nullptr without an editor).
  TcxCustomTextEditLookupData* GetLookupData() const;

  // The text of a row: the lookup item's (empty outside the items).
  String GetItemText(Integer AIndex) const;
  // The height of the sample text "Wg" in the list's font.
  Integer GetDefaultItemHeight() const;
  // The height of a row (default: the default row height); the list asks
  // it for every row.
  virtual Integer GetItemHeight(Integer AIndex) const;
  // The width of a row's text in the list's font.
  virtual Integer GetItemWidth(Integer AIndex) const;
  // The height of ARowCount rows of the default height.
  Integer GetHeight(Integer ARowCount) const { return ARowCount * GetDefaultItemHeight(); }
  // Adds empty rows or deletes rows from the end, in one update of the
  // rows list, until there are as many rows as lookup items.
  void SyncItemCount();

  // Code moves the selection (the list follows its editor): the next mouse
  // move does not hot-track, so a pointer resting over another row does not
  // take the selection back. The owner is not told.
  void SetItemIndexByCode(Integer AIndex);
  // Selects a row as the user's choice and tells the owner (OnSelectItem),
  // even when it was selected already.
  void SelectItem(Integer AIndex);
  // The owner's select-item hook (Sender: the list).
  TNotifyEvent OnSelectItem;

  // The popup holding the list was shown: the list's window hears
  // WM_SETFOCUS directly, so it draws as the active list while the editor
  // keeps the focus.
  void ListShown();
  // Whether the list last heard WM_SETFOCUS (and no WM_KILLFOCUS since).
  bool HasFocusLook() const { return FFocusLook; }
  // Re-creates the list's window (when it has one).
  virtual void RecreateWindow();

  // Right-to-left reading puts the text's indent on the right.
  bool ReadingRightToLeft() const { return FReadingRightToLeft; }
  void SetReadingRightToLeft(bool Value);

  // The hook (DoDrawItem) first; when it declines, DrawItem.
  // The row filled, the text single-line, vertically centred, indented on
  // the reading side.
  void DrawItem(Integer Index, const TRect& ARect, TOwnerDrawState AState) override;
  void MeasureItem(Integer Index, Integer& AHeight) const override;

protected:
  // A press selects without focusing the list; a release over a row
  // releases the capture and selects it (SelectItem).
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  // The mouse rests on another row: it becomes the selected one.
  virtual void HotTrack(Integer AIndex) { SetItemIndex(AIndex); }
  // The system's wheel line count, one WM_VSCROLL line step per line.
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;
  void CMFontChanged(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  // The text of a row drawn in ARect (the brush and font set).
  void DrawItemText(Integer AIndex, const TRect& ARect);

private:
  bool FSkipHotTrack = false;
  bool FFocusLook = false;
  bool FReadingRightToLeft = false;
};
