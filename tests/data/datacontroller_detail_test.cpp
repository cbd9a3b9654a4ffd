// Master-detail: relations, the pattern and clone detail controllers, detail
// expansion with its events, and expanded details kept by key.
#include <gtest/gtest.h>

#include <memory>

#include "tests/data/datacontroller_test_double.h"

namespace {

using Ints = std::vector<Integer>;

// The link objects alive.
Integer GLiveLinks = 0;
// Counts its live instances in GLiveLinks, up in the constructor and down in the destructor, so a
// test can check that the master frees the link objects it made by comparing the count before and
// after.
class TCountedLink : public TDetailLink {
  KORVANE_CLASS(TCountedLink, TDetailLink)
  explicit TCountedLink(TTestControlDataController* ADetail) : TDetailLink(ADetail) { ++GLiveLinks; }
  ~TCountedLink() override { --GLiveLinks; }
};

// Makes a clone per master record and relation; item 0 is the key.
class TMasterController : public TTestControlDataController {
public:
  using TTestControlDataController::TTestControlDataController;
  // Each call builds a new one-integer controller bound as a clone to the given relation and
  // master record, and wraps it in a counted link. The tests expect the master to keep that link
  // and return it again instead of calling here twice.
  TObject* CreateDetailLinkObject(TcxCustomDataRelation* ARelation, Integer ARecordIndex) override {
    auto* Clone = new TTestControlDataController({IntType()});
    Clone->SetMasterRelation(ARelation, ARecordIndex);
    return new TCountedLink(Clone);
  }
  // Turns a link made above back into its clone controller.
  TcxCustomDataController* GetDetailDataController(TObject* ALink) override { return TDetailLink::DetailOf(ALink); }
  // TcxDetailKeys uses these fields to find expanded records again by value after their indexes
  // have changed.
  void GetKeyFields(std::vector<TcxCustomDataField*>& AList) override { AList.push_back(GetItemField(0)); }
};

class DetailTest : public ::testing::Test {
protected:
  // Master holds keys 10, 20 and 30 at records 0 to 2. Binding Pattern with record index -1 makes
  // it the relation's pattern detail. The expanding handler allows every record except Refused.
  DetailTest() : Master({IntType()}), Pattern({IntType()}) {
    for (Integer K : {10, 20, 30}) Master.AddRecord({Variant(K)});
    Relation = new TcxCustomDataRelation(Master.Relations(), &Item);
    Master.Relations()->Add(Relation);
    Pattern.SetMasterRelation(Relation, -1);
    Master.OnDetailExpanding = TcxDataDetailExpandingEvent(&Item, [this](TcxCustomDataController*, Integer R, bool& Allow) {
      Allow = R != Refused;
    });
    Master.OnDetailExpanded =
        TcxDataRecordNotifyEvent(&Item, [this](TcxCustomDataController*, Integer R) { Expanded.push_back(R); });
    Master.OnDetailCollapsed =
        TcxDataRecordNotifyEvent(&Item, [this](TcxCustomDataController*, Integer R) { Collapsed.push_back(R); });
  }
  // Searches record by record for a key and returns -1 if no record has it. For example, after
  // deleting record 0 and adding key 10 again, key 20 sits at record 0 and key 10 at record 2.
  Integer RecordOfKey(Integer AKey) {
    for (Integer R = 0; R < Master.GetRecordCount(); ++R)
      if (Master.GetValue(R, 0).AsInteger() == AKey) return R;
    return -1;
  }

  // Declared first so it is destroyed last, after Master and Pattern, which use it as the
  // relation's item and as the owner of the event handlers.
  TObject Item;
  TMasterController Master;
  TTestControlDataController Pattern;
  TcxCustomDataRelation* Relation = nullptr;
  // -1 matches no record, so by default every expansion is allowed.
  Integer Refused = -1;
  Ints Expanded, Collapsed;
};

TEST_F(DetailTest, APatternIsTheDetailControllerOfItsRelation) {
  EXPECT_EQ(Relation->DetailDataController(), static_cast<IcxCustomDataController*>(&Pattern));
  EXPECT_EQ(Pattern.GetMasterDataController(), &Master);
  EXPECT_EQ(Pattern.GetMasterRelation(), Relation);
  EXPECT_EQ(Pattern.GetMasterRecordIndex(), -1);
  EXPECT_TRUE(Pattern.IsDetailMode());
  EXPECT_EQ(Pattern.DetailMode(), TcxDetailMode::Pattern);
  EXPECT_EQ(Master.DetailMode(), TcxDetailMode::None);
  ASSERT_NE(Master.Relations()->DetailField(), nullptr);
  EXPECT_TRUE(Master.Relations()->DetailField()->IsInternal());
  EXPECT_EQ(Master.GetItemCount(), 1);  // the detail field is no item
}

// Refused = 1 makes the handler deny record 1, so nothing expands there. With three records, index
// 3 is out of range and throws.
TEST_F(DetailTest, ExpandingAsksTheHandlersAndRaisesADetailLayoutChange) {
  Refused = 1;
  EXPECT_FALSE(Master.ChangeDetailExpanding(1, true));
  EXPECT_FALSE(Master.IsDetailExpanded(1));

  Master.Notices.clear();
  EXPECT_TRUE(Master.ChangeDetailExpanding(2, true));
  EXPECT_TRUE(Master.IsDetailExpanded(2));
  EXPECT_EQ(Expanded, (Ints{2}));
  EXPECT_EQ(Master.Notices, (std::vector<std::string>{"layout"}));
  EXPECT_TRUE(Master.ChangeDetailExpanding(2, true));  // already expanded: no second event
  EXPECT_EQ(Expanded, (Ints{2}));

  Master.ChangeDetailExpanding(0, true);
  Master.CollapseAllDetails();
  EXPECT_FALSE(Master.IsDetailExpanded(0));
  EXPECT_FALSE(Master.IsDetailExpanded(2));
  EXPECT_EQ(Collapsed, (Ints{0, 2}));
  EXPECT_THROW(Master.ChangeDetailExpanding(3, true), EcxInvalidDataControllerOperation);
}

// A clone's master record index tracks shifts. Deleting record 0 moves record 2 to 1, and
// inserting at 0 moves it back to 2.
TEST_F(DetailTest, ClonesFollowTheirMasterRecords) {
  TObject* Link = Master.GetDetailLinkObject(2, 0);
  ASSERT_NE(Link, nullptr);
  EXPECT_EQ(Master.GetDetailLinkObject(2, 0), Link);  // made once
  auto* Clone = static_cast<TDetailLink*>(Link)->Detail;
  EXPECT_EQ(Clone->GetMasterRecordIndex(), 2);
  EXPECT_EQ(Clone->DetailMode(), TcxDetailMode::Clone);
  EXPECT_EQ(Master.GetDetailLinkObject(2, 1), nullptr);  // no such relation

  Master.DeleteRecord(0);
  EXPECT_EQ(Clone->GetMasterRecordIndex(), 1);
  Master.InsertRecord(0);
  EXPECT_EQ(Clone->GetMasterRecordIndex(), 2);
}

// One link is made for record 1 under relation 0 and one for record 2 under relation 1. After the
// first relation is deleted, both are freed, including the link of the relation that survives.
TEST_F(DetailTest, RemovingARelationResetsTheDetailsOfEveryRecord) {
  TObject SecondItem;
  auto* Second = new TcxCustomDataRelation(Master.Relations(), &SecondItem);
  Master.Relations()->Add(Second);
  TTestControlDataController SecondPattern({IntType()});
  SecondPattern.SetMasterRelation(Second, -1);
  const Integer LiveBefore = GLiveLinks;
  ASSERT_NE(Master.GetDetailLinkObject(1, 0), nullptr);
  ASSERT_NE(Master.GetDetailLinkObject(2, 1), nullptr);
  EXPECT_EQ(GLiveLinks, LiveBefore + 2);
  delete Relation;  // the second relation moves down to slot 0
  Relation = nullptr;
  ASSERT_EQ(Master.Relations()->Count(), 1);
  // No record keeps a link in the old slots: the details start again.
  EXPECT_EQ(GLiveLinks, LiveBefore);
  TObject* Link = Master.GetDetailLinkObject(2, 0);
  ASSERT_NE(Link, nullptr);
  EXPECT_EQ(TDetailLink::DetailOf(Link)->GetMasterRelation(), Second);
  EXPECT_EQ(Master.GetDetailLinkObject(2, 0), Link);
  EXPECT_EQ(GLiveLinks, LiveBefore + 1);  // one clone for the one relation
}

// Only key 20 is saved, together with its active relation. Restore expands whichever record now
// holds that key and leaves the key list empty.
TEST_F(DetailTest, DetailKeysExpandTheSameRecordsAgain) {
  Master.ChangeDetailExpanding(RecordOfKey(20), true);
  Master.ChangeActiveRelationIndex(RecordOfKey(20), 0);
  TcxDetailKeys Keys;
  Keys.Save(&Master);
  ASSERT_EQ(Keys.Count(), 1);

  // The records move and every detail object goes.
  Master.DeleteRecord(0);
  Master.AddRecord({Variant(Integer(10))});
  Master.ResetDetails();
  EXPECT_FALSE(Master.IsDetailExpanded(RecordOfKey(20)));

  Keys.Restore(&Master);
  EXPECT_TRUE(Master.IsDetailExpanded(RecordOfKey(20)));
  EXPECT_FALSE(Master.IsDetailExpanded(RecordOfKey(10)));
  EXPECT_EQ(Keys.Count(), 0);
}

// With a data change still counted, switching Pattern to a pattern throws. A controller without a
// master accepts the flag.
TEST_F(DetailTest, PatternFlag) {
  Pattern.SetDataChangeRefCount(1);
  try {
    Pattern.SetIsPattern(true);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, u"!");
  }
  TTestControlDataController Top({IntType()});
  Top.AddRecord({Variant(Integer(1))});
  Top.SetIsPattern(true);
  EXPECT_TRUE(Top.IsPattern());
  EXPECT_EQ(Top.GetRecordCount(), 1);  // its own records stay
}

// The first block checks the master going first, which leaves the detail with no master relation.
// The second checks the detail going first, which clears the relation's detail controller.
TEST(DetailLifetime, EitherSideMayGoFirst) {
  auto Detail = std::make_unique<TTestControlDataController>(std::vector<TcxValueTypeClass>{IntType()});
  TObject Item;
  {
    TMasterController Master({IntType()});
    Master.AddRecord({Variant(Integer(1))});
    auto* Relation = new TcxCustomDataRelation(Master.Relations(), &Item);
    Master.Relations()->Add(Relation);
    Detail->SetMasterRelation(Relation, -1);
    ASSERT_NE(Master.GetDetailLinkObject(0, 0), nullptr);
  }
  EXPECT_EQ(Detail->GetMasterRelation(), nullptr);

  TMasterController Master({IntType()});
  auto* Relation = new TcxCustomDataRelation(Master.Relations(), &Item);
  Master.Relations()->Add(Relation);
  Detail->SetMasterRelation(Relation, -1);
  Detail.reset();
  EXPECT_EQ(Relation->DetailDataController(), nullptr);
}

}  // namespace
