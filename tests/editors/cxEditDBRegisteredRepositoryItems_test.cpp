// The two default editor registries: by value type and by dataset field
// (field type, currency and lookup fields), and items that leave them.
#include "editors/cxEditDBRegisteredRepositoryItems.h"
#include "editors/cxEditDataRegisteredRepositoryItems.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture: items come from a repository the test owns, fields from an owner, and TearDown
// finalizes both registries so registrations made in one test are not seen by the next.
class cxEditDefaultRegistriesTest : public ::testing::Test {
protected:
  void TearDown() override {
    cxEditDBRegisteredRepositoryItemsFinalize();
    cxEditDataRegisteredRepositoryItemsFinalize();
  }
  // Every item is created by the repository, so it is freed with the repository or by its own
  // Free; the destruction tests watch for exactly that.
  TcxEditRepositoryItem* NewItem() { return Repository->CreateItem(TcxEditRepositoryItem::StaticClass()); }
  // Held in a unique_ptr so a test can free the repository, and with it every item, before the
  // fixture ends.
  std::unique_ptr<TcxEditRepository> Repository = std::make_unique<TcxEditRepository>(nullptr);
  // Owner of the fields the tests make with new; the tests never delete those fields themselves.
  TComponent Owner{nullptr};
};

// With nothing registered, every query returns null, even for a null field;
// GetEditDBRegisteredRepositoryItems returns the same pointer on each call.
TEST_F(cxEditDefaultRegistriesTest, NothingRegisteredAnswersNothing) {
  TcxEditDBRegisteredRepositoryItems* db = GetEditDBRegisteredRepositoryItems();
  TcxEditDataRegisteredRepositoryItems* data = GetEditDataRegisteredRepositoryItems();
  EXPECT_EQ(GetEditDBRegisteredRepositoryItems(), db) << "one global instance";
  auto* field = new TIntegerField(&Owner);
  EXPECT_EQ(db->GetItemByField(field), nullptr);
  EXPECT_EQ(db->GetItemByField(nullptr), nullptr);
  EXPECT_EQ(db->GetCurrencyItem(), nullptr);
  EXPECT_EQ(data->GetItemByValueType(TcxStringValueType::StaticClass()), nullptr);
}

TEST_F(cxEditDefaultRegistriesTest, FieldLookupOrder) {
  TcxEditDBRegisteredRepositoryItems* db = GetEditDBRegisteredRepositoryItems();
  TcxEditRepositoryItem* mask = NewItem();
  TcxEditRepositoryItem* integer = NewItem();
  TcxEditRepositoryItem* currency = NewItem();
  TcxEditRepositoryItem* lookup = NewItem();
  // mask is the default item: the answer whenever nothing more specific matches, including a null
  // field.
  db->RegisterDefaultItem(-1, mask);
  db->RegisterItemByFieldType(ftInteger, -1, integer);
  // One item may serve several field types; removing one of them later leaves the others in place.
  db->RegisterItemByFieldType(ftFloat, -1, integer);
  db->RegisterCurrencyItem(-1, currency);
  db->RegisterLookupItem(-1, lookup);
  // A second lookup registration does not replace the first, so GetItemByField still returns
  // lookup.
  db->RegisterLookupItem(-1, mask);  // the first registration stays

  auto* plainFloat = new TFloatField(&Owner);
  auto* money = new TCurrencyField(&Owner);
  auto* lookupInteger = new TIntegerField(&Owner);
  // Its type ftInteger is registered, but the lookup kind is checked first and wins.
  lookupInteger->SetFieldKind(fkLookup);
  auto* text = new TStringField(&Owner);
  // Not numeric: its currency flag alone does not choose the currency item.
  auto* aggregate = new TAggregateField(&Owner);
  // IsCurrencyField reports true for this field, yet GetItemByField still passes over the currency
  // item because the field is not numeric.
  aggregate->SetCurrency(true);
  struct TCase {
    const char* Name;
    TField* Field;
    TcxEditRepositoryItem* Expected;
  } const cases[] = {
      {"no field", nullptr, mask},
      {"lookup before its type", lookupInteger, lookup},
      {"currency before its type", money, currency},
      {"numeric without currency", plainFloat, integer},
      {"unregistered type", text, mask},
      {"currency flag of a field that is not numeric", aggregate, mask},
  };
  // The order is lookup kind, then a numeric currency field, then field type, then default. For
  // example, money's own type is never registered, so without the currency check it would get
  // mask.
  for (const TCase& c : cases) EXPECT_EQ(db->GetItemByField(c.Field), c.Expected) << c.Name;
  // A field type with no entry falls back to the default item.
  EXPECT_EQ(db->GetItemByFieldType(ftUnknown), mask);
  EXPECT_TRUE(TcxEditDBRegisteredRepositoryItems::IsCurrencyField(money));
  EXPECT_FALSE(TcxEditDBRegisteredRepositoryItems::IsCurrencyField(text));
  EXPECT_TRUE(TcxEditDBRegisteredRepositoryItems::IsCurrencyField(aggregate));
  EXPECT_FALSE(TcxEditDBRegisteredRepositoryItems::IsCurrencyField(plainFloat));

  // Only the ftInteger entry goes: ftInteger now answers mask, while ftFloat still answers
  // integer.
  db->UnregisterItemByFieldType(ftInteger, -1);
  EXPECT_EQ(db->GetItemByFieldType(ftInteger), mask);
  EXPECT_EQ(db->GetItemByFieldType(ftFloat), integer);
}

TEST_F(cxEditDefaultRegistriesTest, ValueTypeMapping) {
  TcxEditDataRegisteredRepositoryItems* data = GetEditDataRegisteredRepositoryItems();
  TcxEditRepositoryItem* text = NewItem();
  TcxEditRepositoryItem* number = NewItem();
  TcxEditRepositoryItem* date = NewItem();
  TcxEditRepositoryItem* money = NewItem();
  TcxEditRepositoryItem* fallback = NewItem();
  data->RegisterDefaultItem(-1, fallback);
  data->RegisterItemByValueType(TcxStringValueType::StaticClass(), -1, text);
  data->RegisterItemByValueType(TcxIntegerValueType::StaticClass(), -1, number);
  data->RegisterItemByValueType(TcxFloatValueType::StaticClass(), -1, number);
  data->RegisterItemByValueType(TcxDateTimeValueType::StaticClass(), -1, date);
  data->RegisterItemByValueType(TcxCurrencyValueType::StaticClass(), -1, money);
  // The currency entry keeps money: a repeated registration does not overwrite the first one.
  data->RegisterItemByValueType(TcxCurrencyValueType::StaticClass(), -1, text);  // the first one stays
  struct TCase {
    const char* Name;
    TcxValueTypeClass Type;
    TcxEditRepositoryItem* Expected;
  } const cases[] = {
      {"string", TcxStringValueType::StaticClass(), text},
      {"integer", TcxIntegerValueType::StaticClass(), number},
      {"float", TcxFloatValueType::StaticClass(), number},
      {"date-time", TcxDateTimeValueType::StaticClass(), date},
      {"currency", TcxCurrencyValueType::StaticClass(), money},
      {"an unregistered type", TcxBooleanValueType::StaticClass(), fallback},
      {"a derived type is its own key", TcxObjectValueType::StaticClass(), fallback},
      {"no type", nullptr, fallback},
  };
  // Keys match by exact class: an unregistered class and a null type both get the fallback.
  for (const TCase& c : cases) EXPECT_EQ(data->GetItemByValueType(c.Type), c.Expected) << c.Name;
  // Removing the float entry leaves the integer entry, even though both point to the same item.
  data->UnregisterItemByValueType(TcxFloatValueType::StaticClass(), -1);
  EXPECT_EQ(data->GetItemByValueType(TcxFloatValueType::StaticClass()), fallback);
  EXPECT_EQ(data->GetItemByValueType(TcxIntegerValueType::StaticClass()), number);
}

TEST_F(cxEditDefaultRegistriesTest, DestroyedItemsLeaveEveryListOfBothRegistries) {
  TcxEditDBRegisteredRepositoryItems* db = GetEditDBRegisteredRepositoryItems();
  TcxEditDataRegisteredRepositoryItems* data = GetEditDataRegisteredRepositoryItems();
  TcxEditRepositoryItem* shared = NewItem();
  TcxEditRepositoryItem* fallback = NewItem();
  db->RegisterDefaultItem(-1, fallback);
  db->RegisterItemByFieldType(ftString, -1, shared);
  db->RegisterCurrencyItem(-1, shared);
  db->RegisterLookupItem(-1, shared);
  data->RegisterDefaultItem(-1, fallback);
  data->RegisterItemByValueType(TcxStringValueType::StaticClass(), -1, shared);

  // Dropping some entries of an item must not stop the registry hearing of
  // its destruction while other entries remain.
  db->UnregisterItemByFieldType(ftString, -1);
  // The currency and lookup entries still hold shared, so db must still be listening for its
  // destruction.
  ASSERT_TRUE(shared->HasListener(db));
  // Freeing shared removes it from every list of both registries, so each query that found it now
  // gets fallback.
  shared->Free();
  EXPECT_EQ(db->GetCurrencyItem(), fallback);
  EXPECT_EQ(db->GetLookupItem(), fallback);
  EXPECT_TRUE(db->CurrencyItems().empty());
  EXPECT_EQ(data->GetItemByValueType(TcxStringValueType::StaticClass()), fallback);

  // The default item itself goes: nothing, never a freed item.
  fallback->Free();
  EXPECT_EQ(db->GetItemByFieldType(ftString), nullptr);
  EXPECT_EQ(data->GetItemByValueType(nullptr), nullptr);
}

TEST_F(cxEditDefaultRegistriesTest, RegistriesStopListeningToWhatTheyNoLongerHold) {
  TcxEditDBRegisteredRepositoryItems* db = GetEditDBRegisteredRepositoryItems();
  TcxEditRepositoryItem* item = NewItem();
  db->RegisterCurrencyItem(-1, item);
  db->RegisterLookupItem(-1, item);
  // A single call removes every entry of the item, here the currency and lookup entries, after
  // which the registry stops listening.
  db->UnregisterRepositoryItem(item);
  EXPECT_FALSE(item->HasListener(db));

  db->RegisterLookupItem(-1, item);
  TcxEditDataRegisteredRepositoryItems* data = GetEditDataRegisteredRepositoryItems();
  data->RegisterItemByValueType(TcxStringValueType::StaticClass(), -1, item);
  // Each registry listens on its own: data lets go once its only entry is removed, even while db
  // still holds a lookup entry for the item.
  data->UnregisterItemByValueType(TcxStringValueType::StaticClass(), -1);
  EXPECT_FALSE(item->HasListener(data));

  // Registries freed before their items leave no listener behind.
  cxEditDBRegisteredRepositoryItemsFinalize();
  cxEditDataRegisteredRepositoryItemsFinalize();
  EXPECT_EQ(item->ListenerCount(), 0);
  // The item is freed only after both registries are gone, and its destruction then has no
  // listener to notify.
  Repository.reset();
}

}  // namespace
