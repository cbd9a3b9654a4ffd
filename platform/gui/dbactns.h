#pragma once
// Dataset actions: the navigation and editing commands of a dataset (first,
// prior, next, last, insert, delete, edit, post, cancel, refresh) as actions
// that menus and buttons share.
//
// A dataset action acts on a data source: its own DataSource when one is
// set, else any data source offered to it as a target that has a dataset (a
// data-aware control offers the source it is bound to through its data
// link's ExecuteAction / UpdateAction). Executing it runs the command on the
// source's dataset; updating it enables it only while the command can run.
#include "platform/gui/actions.h"

class TDataSet;
class TDataSource;

class TDataSetAction : public TAction {
  KORVANE_CLASS(TDataSetAction, TAction)
  explicit TDataSetAction(TComponent* AOwner) : TAction(AOwner) {}

  // The source the action is tied to (nullptr: any source offered to it).
  // Not owned; a freed source leaves none.
  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);

  // A data source with a dataset: the action's own when it has one.
  bool HandlesTarget(TObject* Target) override;
  void ExecuteTarget(TObject* Target) override;
  // Enabled while the command can run on the target's dataset.
  void UpdateTarget(TObject* Target) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  // The target's dataset (nullptr when the target is no data source).
  TDataSet* GetDataSet(TObject* Target) const;
  // The command (base: none).
  virtual void Run(TDataSet* DataSet);
  // Whether the command can run now (base: the dataset is open).
  virtual bool CanRun(TDataSet* DataSet) const;

private:
  TDataSource* FDataSource = nullptr;
};

// Open and not at the first record.
class TDataSetFirst : public TDataSetAction {
  KORVANE_CLASS(TDataSetFirst, TDataSetAction)
  using TDataSetAction::TDataSetAction;

protected:
  void Run(TDataSet* DataSet) override;
  bool CanRun(TDataSet* DataSet) const override;
};

class TDataSetPrior : public TDataSetAction {
  KORVANE_CLASS(TDataSetPrior, TDataSetAction)
  using TDataSetAction::TDataSetAction;

protected:
  void Run(TDataSet* DataSet) override;
  bool CanRun(TDataSet* DataSet) const override;
};

// Open and not at the last record.
class TDataSetNext : public TDataSetAction {
  KORVANE_CLASS(TDataSetNext, TDataSetAction)
  using TDataSetAction::TDataSetAction;

protected:
  void Run(TDataSet* DataSet) override;
  bool CanRun(TDataSet* DataSet) const override;
};

class TDataSetLast : public TDataSetAction {
  KORVANE_CLASS(TDataSetLast, TDataSetAction)
  using TDataSetAction::TDataSetAction;

protected:
  void Run(TDataSet* DataSet) override;
  bool CanRun(TDataSet* DataSet) const override;
};

// The dataset can be modified.
class TDataSetInsert : public TDataSetAction {
  KORVANE_CLASS(TDataSetInsert, TDataSetAction)
  using TDataSetAction::TDataSetAction;

protected:
  void Run(TDataSet* DataSet) override;
  bool CanRun(TDataSet* DataSet) const override;
};

// The dataset can be modified and has a record.
class TDataSetDelete : public TDataSetAction {
  KORVANE_CLASS(TDataSetDelete, TDataSetAction)
  using TDataSetAction::TDataSetAction;

protected:
  void Run(TDataSet* DataSet) override;
  bool CanRun(TDataSet* DataSet) const override;
};

// The dataset can be modified and is browsing.
class TDataSetEdit : public TDataSetAction {
  KORVANE_CLASS(TDataSetEdit, TDataSetAction)
  using TDataSetAction::TDataSetAction;

protected:
  void Run(TDataSet* DataSet) override;
  bool CanRun(TDataSet* DataSet) const override;
};

// The dataset is editing or inserting.
class TDataSetPost : public TDataSetAction {
  KORVANE_CLASS(TDataSetPost, TDataSetAction)
  using TDataSetAction::TDataSetAction;

protected:
  void Run(TDataSet* DataSet) override;
  bool CanRun(TDataSet* DataSet) const override;
};

class TDataSetCancel : public TDataSetAction {
  KORVANE_CLASS(TDataSetCancel, TDataSetAction)
  using TDataSetAction::TDataSetAction;

protected:
  void Run(TDataSet* DataSet) override;
  bool CanRun(TDataSet* DataSet) const override;
};

class TDataSetRefresh : public TDataSetAction {
  KORVANE_CLASS(TDataSetRefresh, TDataSetAction)
  using TDataSetAction::TDataSetAction;

protected:
  void Run(TDataSet* DataSet) override;
};
