// Actions and the controls linked to them.
#include "platform/gui/actions.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/db/datasource.h"
#include "platform/gui/dbactns.h"
#include "platform/gui/imagelist.h"
#include "platform/gui/stdctrls.h"
#include "tests/platform/db/dbtestutil.h"
#include "tests/platform/gui/guitestutil.h"

namespace {

// Counts OnExecute of an action and remembers who ran it.
struct TExecuteCounter {
  Integer Count = 0;
  TComponent* By = nullptr;
  explicit TExecuteCounter(TBasicAction& AAction) {
    AAction.OnExecute = TNotifyEvent(this, [this, &AAction](TObject*) {
      ++Count;
      By = AAction.ActionComponent();
    });
  }
};

class Actions : public ::testing::Test {
protected:
  void SetUp() override { EnsureGuiRuntime(); }
};

}  // namespace

// Linking takes every property of the action; later changes reach each
// linked control; a click runs the action for the control.
TEST_F(Actions, LinkedControlsFollowTheActionAndRunIt) {
  TAction action(nullptr);
  action.SetCaption(u"Save");
  action.SetHint(u"Saves the record");
  action.SetEnabled(false);
  TExecuteCounter runs(action);
  TButton first(nullptr), second(nullptr);
  first.SetCaption(u"old");
  first.SetAction(&action);
  second.SetAction(&action);
  EXPECT_EQ(first.Action(), &action);
  EXPECT_EQ(action.ClientCount(), 2);
  for (TButton* button : {&first, &second}) {
    EXPECT_EQ(button->Caption(), u"Save");
    EXPECT_EQ(button->Hint(), u"Saves the record");
    EXPECT_FALSE(button->Enabled());
  }

  action.SetCaption(u"Save as");
  action.SetEnabled(true);
  action.SetVisible(false);
  for (TButton* button : {&first, &second}) {
    EXPECT_EQ(button->Caption(), u"Save as");
    EXPECT_TRUE(button->Enabled());
    EXPECT_FALSE(button->Visible());
  }

  second.Click();
  EXPECT_EQ(runs.Count, 1);
  EXPECT_EQ(runs.By, &second);

  // A click handler of the control's own runs instead of the action.
  Integer ownClicks = 0;
  first.OnClick = TNotifyEvent(&ownClicks, [&ownClicks](TObject*) { ++ownClicks; });
  first.Click();
  EXPECT_EQ(ownClicks, 1);
  EXPECT_EQ(runs.Count, 1);

  // Unlinked: the action no longer reaches the control.
  second.SetAction(nullptr);
  EXPECT_EQ(action.ClientCount(), 1);
  action.SetCaption(u"Export");
  EXPECT_EQ(second.Caption(), u"Save as");
  EXPECT_EQ(first.Caption(), u"Export");
}

// With CheckDefaults (an action still loading) only the properties the
// control has at their defaults are taken.
TEST_F(Actions, LoadingActionFillsOnlyDefaults) {
  TAction action(nullptr);
  action.SetCaption(u"Print");
  action.SetHint(u"Prints");
  action.SetEnabled(false);
  TButton named(nullptr), blank(nullptr);
  named.SetCaption(u"Mine");
  named.SetHint(u"my hint");
  action.SetLoading(true);
  named.SetAction(&action);
  blank.SetAction(&action);
  action.SetLoading(false);
  EXPECT_EQ(named.Caption(), u"Mine");
  EXPECT_EQ(named.Hint(), u"my hint");
  EXPECT_FALSE(named.Enabled());
  EXPECT_EQ(blank.Caption(), u"Print");
}

// Either side may go first, owned by one form or not: the survivor keeps
// working and holds nothing of the other.
TEST_F(Actions, FreeingEitherSideFirstIsSafe) {
  for (bool shareOwner : {false, true}) {
    SCOPED_TRACE(shareOwner ? "one owner" : "no owner");
    std::unique_ptr<TComponent> owner = std::make_unique<TComponent>(nullptr);
    TComponent* o = shareOwner ? owner.get() : nullptr;

    // The action first.
    auto* action = new TAction(o);
    auto* button = new TButton(o);
    button->SetAction(action);
    action->Free();
    EXPECT_EQ(button->Action(), nullptr);
    EXPECT_EQ(button->ActionLink(), nullptr);
    button->Click();  // nothing to run
    button->SetCaption(u"still here");
    button->Free();

    // The control first.
    action = new TAction(o);
    auto* gone = new TButton(o);
    auto* kept = new TButton(o);
    gone->SetAction(action);
    kept->SetAction(action);
    gone->Free();
    EXPECT_EQ(action->ClientCount(), 1);
    action->SetCaption(u"after");
    EXPECT_EQ(kept->Caption(), u"after");
    action->Free();
    kept->Free();
  }
}

// A handler that frees the control it was run by ends cleanly.
TEST_F(Actions, HandlerMayFreeItsControl) {
  TAction action(nullptr);
  auto* button = new TButton(nullptr);
  action.OnExecute = TNotifyEvent(&action, [&button](TObject*) {
    button->Free();
    button = nullptr;
  });
  button->SetAction(&action);
  button->Click();
  EXPECT_EQ(button, nullptr);
  EXPECT_EQ(action.ClientCount(), 0);
  EXPECT_EQ(action.ActionComponent(), nullptr);
}

// An action names its picture by ImageIndex in its list's Images; a change
// of either reaches the linked controls; a freed list or image list is
// forgotten by whoever pointed at it.
TEST_F(Actions, ImageOfAnActionComesFromItsListAndEitherMayBeFreed) {
  auto images = TImageList::CreateSize(4, 4);
  auto list = std::make_unique<TActionList>(nullptr);
  TAction action(nullptr);
  TButton button(nullptr);
  button.SetAction(&action);
  Integer changes = 0;
  action.OnChange = TNotifyEvent(this, [&](TObject*) { ++changes; });
  EXPECT_EQ(action.ImageIndex(), -1);
  EXPECT_EQ(action.ActionList(), nullptr);
  action.SetActionList(list.get());
  list->SetImages(images.get());
  action.SetImageIndex(2);
  action.SetImageIndex(2);  // unchanged: no report
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(action.ActionList()->Images(), images.get());

  images.reset();
  EXPECT_EQ(list->Images(), nullptr);
  list.reset();
  EXPECT_EQ(action.ActionList(), nullptr);
  action.SetImageIndex(0);  // no list to touch
  EXPECT_EQ(action.ImageIndex(), 0);
}

// Dataset actions offered a data source through a data link: each is enabled
// only while its command can run on the source's dataset, and running it
// acts on that dataset. An action tied to another source, a link without a
// source and an action of another kind are not taken.
TEST_F(Actions, DataSetActionsRunOnTheSourceOfADataLink) {
  TQueryFixture q("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
                  "INSERT INTO t (name) VALUES ('a'), ('b'), ('c');");
  q.Query->SQL()->SetText(u"SELECT id, name FROM t ORDER BY id");
  TDataSource source(nullptr);
  source.SetDataSet(q.Query);
  TDataLink link;
  link.SetDataSource(&source);
  TDataSetFirst first(nullptr);
  TDataSetPrior prior(nullptr);
  TDataSetNext next(nullptr);
  TDataSetLast last(nullptr);
  TDataSetInsert insert(nullptr);
  TDataSetDelete del(nullptr);
  TDataSetEdit edit(nullptr);
  TDataSetPost post(nullptr);
  TDataSetCancel cancel(nullptr);
  TDataSetRefresh refresh(nullptr);
  TDataSetAction* all[] = {&first, &prior, &next, &last, &insert, &del, &edit, &post, &cancel, &refresh};
  // The enabled flags in the order of all.
  auto enabled = [&] {
    std::string flags;
    for (TDataSetAction* a : all) {
      EXPECT_TRUE(link.UpdateAction(a));
      flags += a->Enabled() ? '1' : '0';
    }
    return flags;
  };
  auto name = [&] { return StringToUTF8(q.Query->FieldByName(u"name")->AsString()); };

  EXPECT_EQ(enabled(), "0000000000");  // closed
  q.Query->Open();
  EXPECT_EQ(enabled(), "0011111001");  // on the first row
  EXPECT_TRUE(link.ExecuteAction(&last));
  EXPECT_EQ(name(), "c");
  EXPECT_EQ(enabled(), "1100111001");
  EXPECT_TRUE(link.ExecuteAction(&prior));
  EXPECT_EQ(name(), "b");

  EXPECT_TRUE(link.ExecuteAction(&edit));
  EXPECT_EQ(q.Query->State(), dsEdit);
  EXPECT_EQ(enabled().substr(6), "0111");
  q.Query->FieldByName(u"name")->SetAsString(u"B");
  EXPECT_TRUE(link.ExecuteAction(&post));
  EXPECT_EQ(q.Db.Value("SELECT name FROM t WHERE id = 2"), "B");
  EXPECT_TRUE(link.ExecuteAction(&insert));
  EXPECT_EQ(q.Query->State(), dsInsert);
  EXPECT_TRUE(link.ExecuteAction(&cancel));
  EXPECT_EQ(q.Query->State(), dsBrowse);
  EXPECT_EQ(q.Query->RecordCount(), 3);
  EXPECT_TRUE(link.ExecuteAction(&first));
  EXPECT_TRUE(link.ExecuteAction(&del));
  EXPECT_EQ(q.Db.Value("SELECT count(*) FROM t"), "2");
  sqlite3* outside = nullptr;
  sqlite3_open_v2(q.Db.Path.c_str(), &outside, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(outside, "INSERT INTO t (name) VALUES ('d')", nullptr, nullptr, nullptr);
  sqlite3_close(outside);
  EXPECT_TRUE(link.ExecuteAction(&refresh));
  EXPECT_EQ(q.Query->RecordCount(), 3);

  TDataSource other(nullptr);
  other.SetDataSet(q.Query);
  next.SetDataSource(&other);
  EXPECT_FALSE(link.ExecuteAction(&next));
  EXPECT_FALSE(link.UpdateAction(&next));
  next.SetDataSource(&source);
  EXPECT_TRUE(link.ExecuteAction(&next));
  TAction plain(nullptr);
  EXPECT_FALSE(link.ExecuteAction(&plain));
  TDataLink unbound;
  EXPECT_FALSE(unbound.ExecuteAction(&first));
}

