/*
 * Turns dataset commands into actions: a base action finds a target data source's dataset, and
 * each subclass supplies Run and CanRun for one command. HandlesTarget chooses the target,
 * ExecuteTarget runs the command on its dataset, and UpdateTarget enables the action only while
 * CanRun holds. A bound source is tracked through free notification, so a freed source is dropped.
 */
#include "platform/gui/dbactns.h"

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

// ---- TDataSetAction -----------------------------------------------------------------------

void TDataSetAction::SetDataSource(TDataSource* Value) {
  // Returning early for the same source skips removing and re-adding its free-notification
  // registration.
  if (Value == FDataSource) return;
  if (FDataSource) FDataSource->RemoveFreeNotification(this);
  FDataSource = Value;
  if (FDataSource) FDataSource->FreeNotification(this);
}

void TDataSetAction::Notification(TComponent* AComponent, TOperation Operation) {
  TAction::Notification(AComponent, Operation);
  // Clearing the pointer avoids holding a freed source; the action then accepts any source offered
  // to it.
  if (Operation == opRemove && AComponent == FDataSource) FDataSource = nullptr;
}

TDataSet* TDataSetAction::GetDataSet(TObject* Target) const {
  auto* Source = dynamic_cast<TDataSource*>(Target);
  return Source ? Source->DataSet() : nullptr;
}

bool TDataSetAction::HandlesTarget(TObject* Target) {
  // With a bound source, only that exact source is accepted, and only while it has a dataset.
  if (FDataSource) return Target == FDataSource && FDataSource->DataSet();
  return GetDataSet(Target) != nullptr;
}

void TDataSetAction::ExecuteTarget(TObject* Target) {
  if (TDataSet* DataSet = GetDataSet(Target)) Run(DataSet);
}

void TDataSetAction::UpdateTarget(TObject* Target) {
  TDataSet* DataSet = GetDataSet(Target);
  // A target without a dataset disables the action before CanRun is called, so CanRun overrides
  // get a non-null dataset.
  SetEnabled(DataSet && CanRun(DataSet));
}

void TDataSetAction::Run(TDataSet*) {}

bool TDataSetAction::CanRun(TDataSet* DataSet) const { return DataSet->Active(); }

// ---- The commands ---------------------------------------------------------------------------

namespace {
// Example: after Insert, the state is dsInsert, so Post and Cancel enable and Edit disables.
bool IsEditing(const TDataSet* DataSet) { return DataSet->State() == dsEdit || DataSet->State() == dsInsert; }
}  // namespace

void TDataSetFirst::Run(TDataSet* DataSet) { DataSet->First(); }
bool TDataSetFirst::CanRun(TDataSet* DataSet) const { return DataSet->Active() && !DataSet->Bof(); }

void TDataSetPrior::Run(TDataSet* DataSet) { DataSet->Prior(); }
bool TDataSetPrior::CanRun(TDataSet* DataSet) const { return DataSet->Active() && !DataSet->Bof(); }

void TDataSetNext::Run(TDataSet* DataSet) { DataSet->Next(); }
bool TDataSetNext::CanRun(TDataSet* DataSet) const { return DataSet->Active() && !DataSet->Eof(); }

void TDataSetLast::Run(TDataSet* DataSet) { DataSet->Last(); }
bool TDataSetLast::CanRun(TDataSet* DataSet) const { return DataSet->Active() && !DataSet->Eof(); }

void TDataSetInsert::Run(TDataSet* DataSet) { DataSet->Insert(); }
bool TDataSetInsert::CanRun(TDataSet* DataSet) const { return DataSet->CanModify(); }

void TDataSetDelete::Run(TDataSet* DataSet) { DataSet->Delete(); }
bool TDataSetDelete::CanRun(TDataSet* DataSet) const { return DataSet->CanModify() && !DataSet->IsEmpty(); }

void TDataSetEdit::Run(TDataSet* DataSet) { DataSet->Edit(); }
bool TDataSetEdit::CanRun(TDataSet* DataSet) const { return DataSet->CanModify() && !IsEditing(DataSet); }

void TDataSetPost::Run(TDataSet* DataSet) { DataSet->Post(); }
bool TDataSetPost::CanRun(TDataSet* DataSet) const { return IsEditing(DataSet); }

void TDataSetCancel::Run(TDataSet* DataSet) { DataSet->Cancel(); }
bool TDataSetCancel::CanRun(TDataSet* DataSet) const { return IsEditing(DataSet); }

// Refresh has no CanRun of its own, so it is enabled while the dataset is open.
void TDataSetRefresh::Run(TDataSet* DataSet) { DataSet->Refresh(); }
