/*
 * Sets up the editor library and tears it down again. cxEditorsInitialize routes filter texts
 * through the resource text loader, registers the cursors, initialises or registers each editor
 * kind, and then registers the repository item classes. cxEditorsFinalize undoes these steps in
 * reverse order: first the repository items, then each kind, and last the properties registry.
 */
#include "editors/cxEditorsStartup.h"

#include "data/cxFilterConsts.h"
#include "editors/cxBlobEdit.h"
#include "editors/cxCalc.h"
#include "editors/cxCheckBox.h"
#include "editors/cxCurrencyEdit.h"
#include "editors/cxDateEdit.h"
#include "editors/cxDBLookupComboBox.h"
#include "editors/cxDropDownEdit.h"
#include "editors/cxEditProperties.h"
#include "editors/cxEditRepository.h"
#include "editors/cxEditRepositoryItems.h"
#include "editors/cxHyperLinkEdit.h"
#include "editors/cxImage.h"
#include "editors/cxImageComboBox.h"
#include "editors/cxMaskEdit.h"
#include "editors/cxMemo.h"
#include "editors/cxMRUEdit.h"
#include "editors/cxRadioGroup.h"
#include "editors/cxSpinEdit.h"
#include "editors/cxTimeEdit.h"
#include "foundation/cxClasses.h"

void cxEditorsInitialize() {
  // The filter's captions and texts are read as the library's other texts,
  // so one text replacement covers both.
  SetFilterTextHook(&LoadResourceText);
  // The cursors get no matching step in cxEditorsFinalize.
  cxEditRegisterCursors();
  cxTextAndMaskEditInitialize();
  cxDropDownEditInitialize();
  cxSpinEditInitialize();
  cxTimeEditInitialize();
  cxCurrencyEditInitialize();
  cxCalcEditInitialize();
  cxDateEditInitialize();
  cxMemoRegister();
  cxImageRegister();
  cxImageComboBoxInitialize();
  cxBlobEditRegister();
  cxCheckBoxRegister();
  cxRadioGroupRegister();
  cxMRUEditInitialize();
  cxHyperLinkEditInitialize();
  cxDBLookupComboBoxInitialize();
  // The repository item classes are registered only after every editor kind is set up.
  RegisterRepositoryItemClasses();
  RegisterDataRepositoryItems();
  RegisterDBRepositoryItems();
}

void cxEditorsFinalize() {
  // Clearing the hook first undoes the first step of cxEditorsInitialize, matching the reverse
  // order of the remaining steps.
  SetFilterTextHook(nullptr);
  UnregisterDBRepositoryItems();
  UnregisterDataRepositoryItems();
  UnregisterRepositoryItemClasses();
  cxEditRepositoryFinalize();
  cxDBLookupComboBoxFinalize();
  cxHyperLinkEditFinalize();
  cxMRUEditFinalize();
  cxRadioGroupUnregister();
  cxCheckBoxUnregister();
  cxBlobEditFinalize();
  cxImageComboBoxFinalize();
  // The image menu glyphs are freed here, after the image combo box kind is finalised.
  cxImageMenuGlyphsFree();
  cxDateEditFinalize();
  cxCalcEditFinalize();
  cxCurrencyEditFinalize();
  cxTimeEditFinalize();
  cxSpinEditFinalize();
  cxDropDownEditFinalize();
  cxTextAndMaskEditFinalize();
  // The memo and image kinds have no finaliser of their own: the registry
  // goes with them.
  cxEditPropertiesFinalize();
}
