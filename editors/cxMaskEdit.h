#pragma once
// The masked editor (unit cxMaskEdit): a text editor whose every key, paste
// and caret move goes through a mask mode first.
//
// Mask kinds:
//   emkStandard   the fixed-length picture mask (cxStandardMask.h), edited
//                 in overwrite mode; the caret is shown as the one selected
//                 character.
//   emkRegExpr    a regular expression (cxRegExpr.h), edited in insert mode;
//                 the text is always a beginning the pattern can complete.
//   emkRegExprEx  the same, and the characters the pattern leaves no choice
//                 about are typed by the editor and removed again together
//                 with the character before them.
//
// Keys the mask refuses are swallowed and, in every mode alike, beep when
// BeepOnError is set. Pasted and input-method text is typed character by
// character through the mode, so each character meets the mask and a
// refused one is dropped while the rest is kept; in emkRegExprEx a pasted
// character that spells out a forced one the editor has just typed stands
// for it instead of meeting the pattern again. A mask position holds one
// UTF-16 unit, so a character outside the basic plane (a surrogate pair) is
// refused whole, never split.
#include <memory>

#include "editors/cxRegExpr.h"
#include "editors/cxStandardMask.h"
#include "editors/cxTextEdit.h"

inline constexpr TResourceString cxSMaskEditRegExprError{65009, u"Regular expression errors:"};
inline constexpr TResourceString cxSMaskEditInvalidEditValue{65010, u"The edit value is invalid"};

KORVANE_EXCEPTION(EcxMaskEditError, Exception);

enum TcxEditMaskKind : Integer { emkStandard, emkRegExpr, emkRegExprEx };

class TcxCustomMaskEditProperties;
class TcxMaskEditModel;

// ---------------------------------------------------------------------------
// Mask modes. Key operations answer true when the text editor's own
// handling is to run afterwards, false when the mode did the work.

class TcxMaskEditCustomMode {
public:
  // AEdit may be nullptr: a mode that only formats and checks texts.
  TcxMaskEditCustomMode(TcxMaskEditModel* AEdit, TcxCustomMaskEditProperties* AProperties);
  virtual ~TcxMaskEditCustomMode() = default;
  TcxMaskEditCustomMode(const TcxMaskEditCustomMode&) = delete;
  TcxMaskEditCustomMode& operator=(const TcxMaskEditCustomMode&) = delete;

  virtual TcxEditMaskKind Kind() const = 0;
  // Raises EcxMaskEditError for a mask that cannot be used.
  virtual void ApplyMask(const String& AMask) = 0;
  const String& Mask() const { return FMask; }
  // The text an empty editor shows.
  virtual String EmptyText() = 0;
  // A value's text as the editor shows it.
  virtual String FormatText(const String& AText) = 0;
  // The value a shown text stands for.
  virtual String ValueFromText(const String& AText) = 0;
  virtual bool IsValidText(const String& AText) = 0;
  virtual bool CaretAtStart() = 0;
  virtual bool CaretAtEnd();
  virtual void CaretMoved() {}
  virtual bool TypeChar(Char& AChar) = 0;
  virtual bool Backspace() = 0;
  virtual bool Delete() = 0;
  virtual bool Home(bool AShift) = 0;
  virtual bool End(bool AShift) = 0;
  virtual bool Left(bool AShift) = 0;
  virtual bool Right(bool AShift) = 0;
  // Around a clipboard paste of ClipboardTextLength characters.
  virtual void BeforePaste() {}
  virtual void AfterPaste() {}
  // The editor is entered with AutoSelect, or double-clicked.
  virtual void SelectForEntry() {}
  // The editor's text was replaced by AText from outside the keys.
  virtual void ReplaceText(const String&) {}
  // The editor shows its value formatted by the mask.
  virtual void ShowValue();
  // When a refresh is due (a new mask) and the editor's text holds no
  // value, true: the edit value is to become the mode's EmptyText.
  virtual bool ApplyEmptyValue();
  // The properties the mode works for: the editor's active ones, or
  // without an editor the ones it was made for.
  TcxCustomMaskEditProperties* GetProperties() const;
  Integer ClipboardTextLength() const { return FClipboardTextLength; }
  void SetClipboardTextLength(Integer Value) { FClipboardTextLength = Value; }
  bool NeedUpdateEditValue() const { return FNeedUpdateEditValue; }

protected:
  TcxCustomMaskEditProperties* Properties() const { return GetProperties(); }
  TcxMaskEditModel* Edit() const { return FEdit; }
  // A refused key: beeps when BeepOnError is set.
  void Refuse();

  String FMask;
  Integer FClipboardTextLength = 0;
  // Set by a new mask: the empty value an empty editor holds is the new
  // mask's (ApplyEmptyValue).
  bool FNeedUpdateEditValue = false;

private:
  TcxMaskEditModel* FEdit;
  TcxCustomMaskEditProperties* FProperties;
};

class TcxMaskEditStandardMode : public TcxMaskEditCustomMode {
public:
  using TcxMaskEditCustomMode::TcxMaskEditCustomMode;
  TcxEditMaskKind Kind() const override { return emkStandard; }
  void ApplyMask(const String& AMask) override;
  // The mask's empty value: blanks in the editable places, the literals kept
  // as the mask keeps them.
  String EmptyText() override { return FStandardMask.EmptyValue(); }
  String FormatText(const String& AText) override;
  String ValueFromText(const String& AText) override;
  bool IsValidText(const String& AText) override;
  bool CaretAtStart() override;
  void CaretMoved() override;
  bool TypeChar(Char& AChar) override;
  bool Backspace() override;
  bool Delete() override;
  bool Home(bool AShift) override;
  bool End(bool AShift) override;
  bool Left(bool AShift) override;
  bool Right(bool AShift) override;
  const TcxStandardMask& StandardMask() const { return FStandardMask; }
  // The character a deleted place at APos gets: the mask's blank; 0 for a
  // place that keeps its character.
  virtual Char BlankCharAt(Integer) const { return BlankChar(); }
  // The mask's blank character.
  Char BlankChar() const { return FStandardMask.Blank(); }
  // Selects as many characters from the caret as the pasted text has.
  void BeforePaste() override;
  // The caret after the pasted characters, inside the text and off a literal.
  void AfterPaste() override;
  // Selects the character at the caret.
  void ReplaceText(const String& AText) override;

private:
  bool IsLiteral(Integer APos) const;
  // The text with every editable place of the selection (at least the
  // character at the caret) blanked.
  String BlankedSelection() const;
  // The first editable position at or after APos (Count when none).
  Integer NextEditable(Integer APos) const;
  // Selects the one character at APos (nothing at the end).
  void PlaceCaret(Integer APos);

  TcxStandardMask FStandardMask;
};

class TcxMaskEditRegExprMode : public TcxMaskEditCustomMode {
public:
  TcxMaskEditRegExprMode(TcxMaskEditModel* AEdit, TcxCustomMaskEditProperties* AProperties);
  TcxEditMaskKind Kind() const override { return emkRegExpr; }
  void ApplyMask(const String& AMask) override;
  String EmptyText() override { return String(); }
  String FormatText(const String& AText) override;
  String ValueFromText(const String& AText) override { return AText; }
  bool IsValidText(const String& AText) override;
  bool CaretAtStart() override;
  bool TypeChar(Char& AChar) override;
  bool Backspace() override;
  bool Delete() override;
  bool Home(bool AShift) override;
  bool End(bool AShift) override;
  bool Left(bool AShift) override;
  bool Right(bool AShift) override;
  // The engine consumes the tail: head = the whole text.
  void SelectForEntry() override;
  // Re-splits the new text at the caret (after a paste, at the caret plus
  // the pasted length).
  void ReplaceText(const String& AText) override;
  // Shows the value with the caret at the end, the engine fed with it.
  void ShowValue() override;
  // An empty editor keeps no value of its own here.
  bool ApplyEmptyValue() override { return false; }
  // Takes the selection out of the text: one that begins at the caret from
  // the front of the tail, one that ends at the caret from the end of the
  // head (the engine stepping back over it). False: nothing selected.
  virtual bool TakeSelection();
  // Puts a taken selection back where it came from (onto the head with the
  // engine advanced over it again).
  virtual void PutBackSelection();
  // The text split at the caret: the head is what the engine has consumed.
  const String& Head() const { return FHead; }
  const String& Tail() const { return FTail; }
  const String& Selection() const { return FSelection; }
  bool SelectionAtCaret() const { return FSelectionAtCaret; }
  const TcxRegExpr& RegExpr() const { return FRegExpr; }

protected:
  // Splits the editor's text at the caret: the engine fed with the head.
  void Split();
  // Restarts the engine and feeds AText; false when a character does not fit.
  bool Feed(const String& AText);
  // Shows AHead + ATail with the caret after AHead; a tail that no longer
  // fits after the head is cut off.
  void ShowSplit(const String& AHead, const String& ATail);
  // The forced characters the pattern adds at the engine's state (the
  // engine advances over them).
  String TakeForced();
  // The text with the selection taken out; the caret at its start.
  void SplitAtSelection(String& AHead, String& ATail) const;
  virtual bool TypeInto(String& AHead, String& ATail, Char& AChar);

  TcxRegExpr FRegExpr;
  String FHead;
  String FTail;
  String FSelection;
  bool FSelectionAtCaret = false;
};

class TcxMaskEditRegExprExMode : public TcxMaskEditRegExprMode {
public:
  using TcxMaskEditRegExprMode::TcxMaskEditRegExprMode;
  TcxEditMaskKind Kind() const override { return emkRegExprEx; }
  String EmptyText() override;
  String FormatText(const String& AText) override;
  bool IsValidText(const String& AText) override;
  bool CaretAtStart() override;
  bool Backspace() override;
  bool Delete() override;
  bool Left(bool AShift) override;
  bool Right(bool AShift) override;
  // As the parent, the engine then stepping back over forced characters
  // that the put-back selection brought in.
  void PutBackSelection() override;
  // An empty editor takes the forced prefix as its value.
  bool ApplyEmptyValue() override { return TcxMaskEditCustomMode::ApplyEmptyValue(); }
  // A paste starts from a fresh split, with no forced text of its own yet.
  void BeforePaste() override;
  void AfterPaste() override { FForcedText.clear(); }

protected:
  // While pasting, a character equal to the next forced character the last
  // step typed stands for it: the pasted text spells out what the editor
  // typed already, so nothing is added and nothing refused.
  bool TypeInto(String& AHead, String& ATail, Char& AChar) override;

private:
  // For each character of AText: whether the pattern forced it there.
  std::vector<bool> ForcedChars(const String& AText);

  // The forced characters the last step typed that the pasted text has not
  // given yet.
  String FForcedText;
};

// ---------------------------------------------------------------------------
// TcxCustomMaskEditProperties

class TcxCustomMaskEditProperties : public TcxCustomTextEditProperties {
  KORVANE_CLASS(TcxCustomMaskEditProperties, TcxCustomTextEditProperties)
  explicit TcxCustomMaskEditProperties(TPersistent* AOwner);
  ~TcxCustomMaskEditProperties() override;

  void Assign(TPersistent* Source) override;
  // The locale's separators in the mask are read again.
  void FormatsChanged() override;

  TcxEditMaskKind MaskKind() const { return FMaskKind; }
  void SetMaskKind(TcxEditMaskKind Value);
  // The effective mask: for a standard kind with a blank own mask, the
  // data binding's; otherwise the own mask.
  String EditMask() const;
  // Raises EcxMaskEditError for a mask that does not compile; the old mask
  // stays in force.
  void SetEditMask(const String& Value);
  bool IsMasked() const;
  // Forced on while CharCase is not normal.
  bool CaseInsensitive() const { return FCaseInsensitive; }
  void SetCaseInsensitive(bool Value);
  void SetCharCase(TEditCharCase Value) override;
  bool IgnoreMaskBlank() const { return FIgnoreMaskBlank; }
  void SetIgnoreMaskBlank(bool Value) { SetValue(FIgnoreMaskBlank, Value); }
  bool AlwaysShowBlanksAndLiterals() const { return FAlwaysShowBlanksAndLiterals; }
  void SetAlwaysShowBlanksAndLiterals(bool Value) { SetValue(FAlwaysShowBlanksAndLiterals, Value); }
  static TcxCustomEditClass GetEditorClass();

  // A new mode of the current kind with the effective mask applied.
  std::unique_ptr<TcxMaskEditCustomMode> CreateMode(TcxMaskEditModel* AEdit);
  // The mode object for the current kind, before its mask is applied (the
  // mode class of the kind: a kind of editor may put its own in place).
  virtual std::unique_ptr<TcxMaskEditCustomMode> CreateModeOfKind(TcxMaskEditModel* AEdit);
  // The shown text of a value (AFocused: as while editing).
  String FormatText(const String& AText, bool AFocused) const;
  // With a mask, the value's text through the cached mode (FormatText while
  // editing, for a regular-expression kind or with
  // AlwaysShowBlanksAndLiterals; else ValueFromText); without one, the text
  // editor's conversion. A kind with its own conversion of values overrides
  // it again.
  void NormalizeEditValue(const Variant& AValue, Variant& ANormalized, bool AIsEditing) const override;
  // The display text of a value (a cell's text): NormalizeEditValue as for
  // display.
  String ValueToDisplayText(const Variant& AValue) const override;
  // With a mask the text must satisfy it ("The edit value is invalid"),
  // then the text editor's checks run.
  void CheckDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError, IcxCustomEdit* AEdit) override;
  // The empty text of the mode the last editor made from these properties
  // (kept when an editor is made or its kind or mask changes).
  String GetModeText() const { return FModeText; }
  void SetModeText(const String& Value) { FModeText = Value; }
  // A masked object has no maximum length: every change resets it to 0.
  void NotifyChanged() override;

private:
  // Made on demand for the current kind and mask (also for a const query).
  TcxMaskEditCustomMode* CachedMode() const;

  TcxEditMaskKind FMaskKind = emkStandard;
  String FEditMask;
  bool FCaseInsensitive = true;
  bool FIgnoreMaskBlank = false;
  bool FAlwaysShowBlanksAndLiterals = false;
  mutable std::unique_ptr<TcxMaskEditCustomMode> FCachedMode;
  String FModeText;
  bool FResettingMaxLength = false;
};

class TcxMaskEditProperties : public TcxCustomMaskEditProperties {
  KORVANE_CLASS(TcxMaskEditProperties, TcxCustomMaskEditProperties)
  using TcxCustomMaskEditProperties::TcxCustomMaskEditProperties;
};

// ---------------------------------------------------------------------------
// TcxMaskEditModel: the edit model with the mask routing.

class TcxMaskEditModel : public TcxTextEditModel {
public:
  // AEditor: the editor the model works for (nullptr: none).
  explicit TcxMaskEditModel(TcxCustomMaskEditProperties* AProperties, TcxCustomTextEdit* AEditor = nullptr);
  ~TcxMaskEditModel() override;

  TcxCustomMaskEditProperties* MaskProperties() const;
  TcxMaskEditCustomMode* Mode() const { return FMode.get(); }
  // Re-creates the mode after a change of kind or mask; shows the text again.
  void PropertiesChanged();

  // Shows a value's text formatted by the mask.
  void SetText(const String& AText) override;
  // With a mask: the value the shown text stands for (ValueFromText), kept
  // after every change of the shown text; without one, the shown text.
  const String& ValueText() const { return FMode ? FValueText : Text(); }
  // The mode is told (the standard mode selects the character at the caret).
  void SelectionMovedByUser(Integer AStart, Integer ALength) override;
  // The program's selection goes through the mode as a caret move.
  void SelectionSetByProgram() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  String CutText() override;
  // Through the mask, as Delete over the selection.
  bool ClearSelection() override;
  void PasteText(const String& AText) override;
  // Whether the shown text satisfies the mask.
  bool IsTextValid();
  // The value the shown text stands for.
  String Value();

  // Per-character veto the standard mode asks before writing.
  virtual bool CanInsertChar(Char, Integer) { return true; }

  // ---- What the modes use ----
  // Shows AText as it stands, not formatted by the mask (the unfocused
  // display of a value).
  void ShowUnformatted(const String& AText);
  // Shows AText as the user's change with the given selection.
  void ShowUserText(const String& AText, Integer ASelStart, Integer ASelLength = 0);
  using TcxTextEditModel::Beep;

  // Takes the value text of the shown text again.
  void KeepValueText();

protected:
  void TypePair(const String& APair) override;
  // The value text follows the user's change.
  void TextChanged() override;

private:
  std::unique_ptr<TcxMaskEditCustomMode> FMode;
  String FValueText;
  // What the mode was made for: a change of any of these makes it again.
  TEditCharCase FModeCharCase = ecNormal;
  bool FModeCaseInsensitive = true;
};

// ---------------------------------------------------------------------------
// The masked editor control. Its edit value is the mask's value of the
// shown text (ValueFromText); an unmasked one behaves as the text editor.

class TcxCustomMaskEdit : public TcxCustomTextEdit {
public:
  KORVANE_CLASS(TcxCustomMaskEdit, TcxCustomTextEdit)
  explicit TcxCustomMaskEdit(TComponent* AOwner) : TcxCustomMaskEdit(AOwner, false) {}
  TcxCustomMaskEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomTextEdit(AOwner, AIsInplace) {}

  static TcxCustomEditPropertiesClass GetPropertiesClass() { return TcxMaskEditProperties::StaticClass(); }
  TcxMaskEditModel* MaskModel() { return static_cast<TcxMaskEditModel*>(Model()); }
  void PropertiesChanged(TObject* Sender) override;
  // Unfocused, a standard mask shows the value (the picture only with
  // AlwaysShowBlanksAndLiterals); focused, the picture.
  void UpdateDisplayValue() override;
  // The text editor's showing of the edit value, then the mode is given the
  // shown text (ReplaceText).
  void ShowEditValue() override;
  // Shows a display value through SetDisplayValueInternal.
  void SetDisplayValue(const Variant& Value) override;
  // With a mask, the value the shown text stands for (the picture "12:3_"
  // of the mask "00:00;0;_" reports "123 "); without one, the shown text.
  // The shown text itself is GetCurrentDisplayText.
  String Text() override { return MaskModel()->ValueText(); }

protected:
  // After loading, a masked editor shows the text it was given while
  // loading (or, bound, its binding's value) again as display value, now by
  // the mask's rule, with change events locked.
  void Loaded() override;
  // A kind with another inner edit passes its maker.
  TcxCustomMaskEdit(TComponent* AOwner, bool AIsInplace, TInnerEditFactory ACreateInner)
      : TcxCustomTextEdit(AOwner, AIsInplace, ACreateInner) {}
  std::unique_ptr<TcxTextEditModel> CreateModel(TcxCustomTextEditProperties* AProperties) override;
  void InternalSetDisplayValue(const Variant& Value) override;
  // With a mask (and not while loading) the value is shown as the display
  // text rule has it (focused or a regular-expression kind: formatted;
  // unfocused standard: formatted with AlwaysShowBlanksAndLiterals, else
  // the value's text), and the mode is given the shown text (ReplaceText).
  // Without a mask, or while loading, the text editor's showing.
  void SetDisplayValueInternal(const Variant& Value);
  // The value text is kept (the model keeps it with every change of the
  // shown text), then the text editor's handling.
  void TextChanged() override;
  // With a mask and a value, the mode's ApplyEmptyValue; a changed text
  // becomes the edit value.
  void ApplyEmptyValue();
  void DoEnter() override;
  void DblClick() override;
  // Entering with AutoSelect and a double click: the mode's SelectForEntry.
  virtual void HandleEnter();
  virtual void HandleDblClick();
  // A press without Shift, or a move with the left button held, tells the
  // mode the caret moved (a standard mask selects the character at it).
  void InnerMouseSelected(const TMessage& Message) override;
};

class TcxMaskEdit : public TcxCustomMaskEdit {
  KORVANE_CLASS(TcxMaskEdit, TcxCustomMaskEdit)
  using TcxCustomMaskEdit::TcxCustomMaskEdit;
};

// ---------------------------------------------------------------------------
// The button editor: a masked editor that starts with one ellipsis button.

class TcxCustomButtonEditProperties : public TcxCustomMaskEditProperties {
  KORVANE_CLASS(TcxCustomButtonEditProperties, TcxCustomMaskEditProperties)
  explicit TcxCustomButtonEditProperties(TPersistent* AOwner);
  static TcxCustomEditClass GetEditorClass();
};

class TcxButtonEditProperties : public TcxCustomButtonEditProperties {
  KORVANE_CLASS(TcxButtonEditProperties, TcxCustomButtonEditProperties)
  using TcxCustomButtonEditProperties::TcxCustomButtonEditProperties;
};

class TcxCustomButtonEdit : public TcxCustomMaskEdit {
public:
  KORVANE_CLASS(TcxCustomButtonEdit, TcxCustomMaskEdit)
  using TcxCustomMaskEdit::TcxCustomMaskEdit;
  static TcxCustomEditPropertiesClass GetPropertiesClass() { return TcxButtonEditProperties::StaticClass(); }
  // Buttons without a popup: only PopupBorderStyle is unused.
  TcxEditStyleValues GetIgnoredStyleValues() override { return StyleValueBit(svPopupBorderStyle); }
};

class TcxButtonEdit : public TcxCustomButtonEdit {
  KORVANE_CLASS(TcxButtonEdit, TcxCustomButtonEdit)
  using TcxCustomButtonEdit::TcxCustomButtonEdit;
};

// Registers the text, masked and button editor kinds in the editor kind registry
// (GetEditPropertiesRegistry); called once at start-up, repeated calls do
// nothing.
void cxTextAndMaskEditInitialize();
// Unregisters them (finalisation).
void cxTextAndMaskEditFinalize();
