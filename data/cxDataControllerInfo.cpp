/*
 * Keeps the data controller's row model: the filtered record list, its sort order, the group tree,
 * the selection, the expansion and the focus. Edits to the sorting and grouping lists, the data,
 * the selection, the focus and the expansion only set bits in FChanges, and CheckUpdate runs
 * Update once FLockCount is zero and no update is running. Update runs UpdatePass, which saves
 * states, builds the record list, sorts it with TcxDataRecordComparer or the record source, builds
 * the groups, restores states, re-maps the selection and restores the focus. Update then
 * calculates summaries and reports the gathered mask to the controller. TcxDataControllerGroups
 * answers group queries through the same object.
 */
#include "data/cxDataControllerInfo.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <numeric>

#include "data/cxCustomDataController.h"
#include "data/cxDataFilterBinding.h"
#include "data/cxDataSummary.h"
#include "data/cxVariants.h"

// The order of records by a list of sort entries. When every entry compares
// stored data (no compare handler, no value or text comparison) the stored
// values of all records are located once, so that each comparison reads no
// values; texts, integers and floats are then compared in place, in the
// storage's own order (Null first, then a text not made yet, then values).
class TcxDataRecordComparer {
public:
  TcxDataRecordComparer(TcxCustomDataController* AController, const std::vector<TcxDataSortInfo>& AEntries)
      : FController(AController), FEntries(AEntries) {
    // PrepareCompare here and UnprepareCompare in the destructor bracket the comparer's whole
    // life. UpdatePass releases FComparer once the groups are built, and BuildGroups frees its own
    // comparer when it returns.
    FController->PrepareCompare(FEntries);
    // Less sends every comparison that involves this record to the controller. IsTotalOrder turns
    // the head sort off while the provider names an editing record.
    FEditing = FController->Provider()->EditingRecordIndex();
    // The cached path needs every entry to compare stored data: no compare handler, no custom data
    // source, a value definition on each field and no value or text comparison. One failing entry
    // leaves FFast false and FKeys and FValues empty, so every comparison goes to the controller.
    bool Fast = !FController->OnCompare && !FController->Provider()->CustomDataSource();
    for (const auto& E : FEntries) Fast = Fast && E.Field->ValueDef() && !FController->NeedsValueCompare(E.Field);
    if (!Fast) return;
    const Integer Count = FController->GetRecordCount();
    TcxDataStorage* Storage = FController->DataStorage();
    FKeys.resize(FEntries.size());
    // Each record gets one row of values, with its keys side by side. With 3 keys, record 5's key
    // 1 sits at 5 * 3 + 1 = 16. Only records 0 to GetRecordCount() - 1 have a row.
    FValues.resize(size_t(Count) * FKeys.size());
    for (size_t K = 0; K < FEntries.size(); ++K) {
      TKey& Key = FKeys[K];
      Key.Index = K;
      Key.Def = FEntries[K].Field->ValueDef();
      Key.Descending = FEntries[K].SortOrder == soDescending;
      const TcxValueTypeClass Type = Key.Def->ValueTypeClass();
      // Any other value type stays kGeneric and is compared by its definition's
      // CompareWithNullFlags.
      if (Type == TcxWideStringValueType::StaticClass())
        Key.Kind = kText;
      else if (Type == TcxIntegerValueType::StaticClass())
        Key.Kind = kInteger;
      else if (Type == TcxFloatValueType::StaticClass())
        Key.Kind = kFloat;
      for (Integer R = 0; R < Count; ++R) {
        bool IsNull = true;
        const void* P = nullptr;
        Storage->LocateValue(R, Key.Def, IsNull, P);
        TValue& V = Value(Key, size_t(R));
        // A null value ranks 0, a located value not yet made ranks 1, and a value ranks 2. Only
        // rank 2 gets its payload below.
        V.State = IsNull ? 0 : (P ? 2 : 1);
        if (V.State != 2) continue;
        switch (Key.Kind) {
          case kText:
            V.Text = static_cast<const String*>(P);
            break;
          case kInteger: {
            Integer N;
            // memcpy reads the stored bytes whatever their alignment. The integer is kept in
            // Number so that integers and floats share one numeric comparison.
            std::memcpy(&N, P, sizeof N);
            V.Number = N;
            break;
          }
          case kFloat: std::memcpy(&V.Number, P, sizeof(double)); break;
          case kGeneric: V.Pointer = P; break;
        }
      }
      // Texts are prepared after all their values are located, because the shared beginning
      // depends on every text of the key.
      if (Key.Kind == kText) PrepareTexts(Key, Count);
    }
    // Set only when every key is prepared; the early return above keeps the slow path.
    FFast = true;
  }

  // Sorts records into the order of Less.
  void Sort(std::vector<Integer>& ARecords) const {
    // std::sort is enough only under a total order. Otherwise stable_sort keeps records that
    // compare equal in their incoming order.
    if (IsTotalOrder())
      SortByHeads(ARecords);
    else
      std::stable_sort(ARecords.begin(), ARecords.end(), [this](Integer A, Integer B) { return Less(A, B); });
  }
  ~TcxDataRecordComparer() { FController->UnprepareCompare(); }

  // The order of two records by entry AIndex alone.
  Integer CompareEntry(Integer A, Integer B, size_t AIndex) const {
    // Only normal record indices have cached values; internal (negative) records and the slow path
    // use the controller's per-entry comparison. BuildGroups uses this to find where a level's
    // value changes.
    if (FFast && A >= 0 && B >= 0) {
      const Integer R = FastCompare(FKeys[AIndex], Value(FKeys[AIndex], size_t(A)), Value(FKeys[AIndex], size_t(B)));
      return FKeys[AIndex].Descending ? -R : R;
    }
    return FController->CompareRecordsBySortEntry(A, B, FEntries[AIndex]);
  }

  // The full order: entries, then record index.
  bool Less(Integer A, Integer B) const {
    // Irreflexive, as std::sort and std::stable_sort require.
    if (A == B) return false;
    if (!FFast || A == FEditing || B == FEditing) return FController->CompareRecords(A, B) < 0;
    // The keys of one record lie side by side: a tie on the first key finds
    // the next one in the same cache line.
    const TValue* X = &FValues[size_t(A) * FKeys.size()];
    const TValue* Y = &FValues[size_t(B) * FKeys.size()];
    for (const TKey& K : FKeys) {
      const Integer R = FastCompare(K, *X++, *Y++);
      if (R != 0) return K.Descending ? R > 0 : R < 0;
    }
    // Records equal on every key are ordered by record index. If records 7 and 3 tie, 3 comes
    // first, which is where a stable sort of a list in record order would put it.
    return A < B;
  }

private:
  enum TKind { kGeneric, kText, kInteger, kFloat };
  // One record's value of one key, kept together for the comparisons.
  struct TValue {
    // Holds four 16-bit code units with the first in the highest bits, so comparing two prefixes
    // as unsigned numbers compares those units in text order.
    UInt64 Prefix = 0;
    union {
      const String* Text;
      const void* Pointer;
      double Number;
    };
    Byte State = 0;   // 0 Null, 1 no value made yet, 2 a value
    Byte Length = 0;  // of a text: its length after the shared beginning, 5 for five or more
    TValue() : Pointer(nullptr) {}
  };
  struct TKey {
    TcxValueDef* Def = nullptr;
    bool Descending = false;
    TKind Kind = kGeneric;
    size_t Index = 0;  // of the key within a record's row of values
  };

  // Record-major: every key of one record comes before the next record's keys.
  TValue& Value(const TKey& AKey, size_t ARecord) { return FValues[ARecord * FKeys.size() + AKey.Index]; }
  const TValue& Value(const TKey& AKey, size_t ARecord) const {
    return FValues[ARecord * FKeys.size() + AKey.Index];
  }

  // Every text's first four code units after the beginning all the texts
  // share, in order, for a quick first look without reading the text.
  void PrepareTexts(const TKey& AKey, Integer ACount) {
    // The first pass shrinks Shared to the length of the beginning that all texts of the key
    // share. For "apple", "apply" and "apricot" it goes 5, then 4, then 2.
    std::u16string_view First;
    bool HasFirst = false;
    size_t Shared = 0;
    for (Integer R = 0; R < ACount; ++R) {
      const TValue& V = Value(AKey, size_t(R));
      if (V.State != 2) continue;
      const std::u16string_view Text = std::u16string_view(*V.Text);
      if (!HasFirst) {
        First = Text;
        HasFirst = true;
        // A lone text shares all of itself, so its rest is 0 units long and its prefix is 0.
        Shared = First.size();
        continue;
      }
      // Shared never exceeds any text's length, so Text.size() - Shared below cannot wrap.
      const size_t Limit = std::min(Shared, Text.size());
      size_t I = 0;
      while (I < Limit && Text[I] == First[I]) ++I;
      Shared = I;
    }
    for (Integer R = 0; R < ACount; ++R) {
      TValue& V = Value(AKey, size_t(R));
      if (V.State != 2) continue;
      const std::u16string_view Text = std::u16string_view(*V.Text);
      const size_t Rest = Text.size() - Shared;
      // With a shared length of 2, "apple" and "apply" have rests of 3 and fit whole in the
      // prefix. "apricot" has a rest of 5, which stands for anything over four units.
      V.Length = Rest > 4 ? 5 : Byte(Rest);
      // Units past the end of a text count as 0, so "apple" packs p, l, e, 0 starting from index
      // 2.
      for (size_t I = Shared; I < Shared + 4; ++I) V.Prefix = (V.Prefix << 16) | (I < Text.size() ? Text[I] : 0);
    }
  }

  // Whether Less is a total order over the records that reads only the
  // prepared keys, so that any sort gives the one order a stable sort would.
  // The record being edited keeps its place beside a neighbour, which is no
  // such order, and a compare handler may answer anything.
  bool IsTotalOrder() const { return FFast && FEditing == cxNoRecordIndex; }

  // A record's place in the sort array: the first two keys' states and
  // leading bits in the keys' directions, so that most comparisons read
  // neither the record's values nor its texts. Heads order their records as
  // Less does as far as they tell; where they cannot, Less decides.
  static constexpr size_t HeadKeys = 2;
  struct THead {
    UInt64 Bits[HeadKeys] = {};
    Integer Record = 0;
    // Per key: state rank << 4 | length rank << 1 | whole (the bits and the
    // length are the whole value).
    Byte Meta[HeadKeys] = {};
  };

  // Keys beyond the first two are left out of the head; HeadLess hands their ties to Less.
  THead HeadOf(Integer ARecord) const {
    THead H;
    H.Record = ARecord;
    for (size_t I = 0; I < std::min(HeadKeys, FKeys.size()); ++I) {
      const TKey& K = FKeys[I];
      const TValue& V = Value(K, size_t(ARecord));
      UInt64 Bits = 0;
      Byte Rank = V.State, Length = 0;
      // Null and not-made states carry no bits, so equal ranks are a full tie on this key. Floats
      // and generic values keep zero bits and Whole false, so a tie on rank sends the comparison
      // to Less.
      bool Whole = V.State != 2;  // equal states without a value are equal
      if (V.State == 2 && K.Kind == kText) {
        Bits = V.Prefix;
        Length = V.Length;
        Whole = V.Length <= 4;
      } else if (V.State == 2 && K.Kind == kInteger) {  // the sign bit flipped: unsigned order is signed order
        // V.Number came from an Integer, so the conversion is exact. Flipping the top bit moves
        // negatives below positives: -1 becomes 0x7FFFFFFFFFFFFFFF and 0 becomes
        // 0x8000000000000000.
        Bits = UInt64(Int64(V.Number)) ^ (UInt64(1) << 63);
        Whole = true;
      }
      if (K.Descending) {
        // Descending order reverses each part: ranks 0..2 become 2..0, lengths 0..5 become 5..0,
        // and the bits are complemented. This lets one ascending comparison in HeadLess serve both
        // directions. The Whole bit is not flipped.
        Rank = Byte(2 - Rank);
        Length = Byte(5 - Length);
        Bits = ~Bits;
      }
      H.Bits[I] = Bits;
      // Rank goes in bits 4 and 5, length in bits 1 to 3, and Whole in bit 0. A whole ascending
      // text with 3 units after the shared beginning gives 2 << 4 | 3 << 1 | 1 = 39.
      H.Meta[I] = Byte(Rank << 4 | Length << 1 | (Whole ? 1 : 0));
    }
    return H;
  }

  // A text whose prefix equals a longer one's is that text's beginning, so
  // after equal bits the shorter comes first even when one is not whole.
  bool HeadLess(const THead& A, const THead& B) const {
    const size_t Count = std::min(HeadKeys, FKeys.size());
    for (size_t I = 0; I < Count; ++I) {
      const Byte MA = A.Meta[I], MB = B.Meta[I];
      // Compares rank first, then the leading bits, then the length ranks under mask 0xE.
      if ((MA >> 4) != (MB >> 4)) return (MA >> 4) < (MB >> 4);
      if (A.Bits[I] != B.Bits[I]) return A.Bits[I] < B.Bits[I];
      if ((MA & 0xE) != (MB & 0xE)) return (MA & 0xE) < (MB & 0xE);
      // Unless both sides are whole, equal heads tell nothing more and Less reads the full values.
      if (!(MA & MB & 1)) return Less(A.Record, B.Record);
    }
    // Whole ties on every key in the head are settled by record index only when the head covers
    // all keys; with a third key, Less decides.
    return Count < FKeys.size() ? Less(A.Record, B.Record) : A.Record < B.Record;
  }

  // Each head is built once per record, so the sort's comparisons use the array alone until a tie
  // reaches Less.
  void SortByHeads(std::vector<Integer>& ARecords) const {
    std::vector<THead> Heads(ARecords.size());
    for (size_t I = 0; I < ARecords.size(); ++I) Heads[I] = HeadOf(ARecords[I]);
    // Heads that tie fully still differ in Record, so HeadLess is a strict total order and
    // std::sort's instability cannot show.
    std::sort(Heads.begin(), Heads.end(), [this](const THead& A, const THead& B) { return HeadLess(A, B); });
    for (size_t I = 0; I < ARecords.size(); ++I) ARecords[I] = Heads[I].Record;
  }

  static Integer FastCompare(const TKey& K, const TValue& X, const TValue& Y) {
    // A missing value on either side orders by rank alone: Null comes before not made, which comes
    // before a value. Two nulls are equal.
    if (X.State != 2 || Y.State != 2) return X.State < Y.State ? -1 : (X.State > Y.State ? 1 : 0);
    switch (K.Kind) {
      case kText: {
        if (X.Prefix != Y.Prefix) return X.Prefix < Y.Prefix ? -1 : 1;
        // Texts of at most four code units after the shared beginning are
        // whole in their prefixes.
        if (X.Length <= 4 && Y.Length <= 4) return X.Length < Y.Length ? -1 : (X.Length > Y.Length ? 1 : 0);
        // When either rest is longer than four units, the full texts decide.
        const Integer R = X.Text->compare(*Y.Text);
        return R < 0 ? -1 : (R > 0 ? 1 : 0);
      }
      case kInteger:
      case kFloat:
        // Values are compared with < both ways, so values that are neither less nor greater count
        // as equal.
        return X.Number < Y.Number ? -1 : (Y.Number < X.Number ? 1 : 0);
      case kGeneric:
        break;
    }
    // Both sides hold values here, hence the two false null flags.
    return K.Def->CompareWithNullFlags(false, false, X.Pointer, Y.Pointer);
  }

  // Not owned. The destructor calls it, so the comparer must not outlive it.
  TcxCustomDataController* FController;
  // A copy, so the caller's vector may go away.
  std::vector<TcxDataSortInfo> FEntries;
  std::vector<TKey> FKeys;
  std::vector<TValue> FValues;  // by record, then key
  Integer FEditing = cxNoRecordIndex;
  bool FFast = false;
};


// The sorting and grouping lists report edits only by setting change bits. FTotalSortingFields
// gets no handler because Sort rebuilds it each time it runs.
TcxCustomDataControllerInfo::TcxCustomDataControllerInfo(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {
  FSortingFields = new TcxSortingFieldList();
  FSortingFields->OnChanged = TcxDataChangeEvent(this, &TcxCustomDataControllerInfo::SortingListChanged);
  FGroupingFields = new TcxGroupingFieldList();
  FGroupingFields->OnChanged = TcxDataChangeEvent(this, &TcxCustomDataControllerInfo::GroupingListChanged);
  FTotalSortingFields = new TcxSortingFieldList();
  FDataGroups = new TcxDataGroups();
  FExpandingInfos = new TcxDataExpandingInfos();
  FFocusingInfo = new TcxDataFocusingInfo(this);
  FPrevFocusingInfo = new TcxDataFocusingInfo(this);
  RecreateSelection();
}

// The new selection is created and hooked up before the old one is deleted, so a failure leaves
// the old one in place. The old entries are not carried over.
void TcxCustomDataControllerInfo::RecreateSelection() {
  auto Selection = std::unique_ptr<TcxDataSelection>(static_cast<TcxDataSelection*>(
      FDataController->SelectionClass()->Create(static_cast<IcxCustomDataController*>(FDataController))));
  Selection->OnChanged = TcxDataChangeEvent(this, &TcxCustomDataControllerInfo::SelectionChanged);
  delete FSelection;
  FSelection = Selection.release();
}

// Deleted in the reverse order of creation.
TcxCustomDataControllerInfo::~TcxCustomDataControllerInfo() {
  delete FSelection;
  delete FPrevFocusingInfo;
  delete FFocusingInfo;
  delete FExpandingInfos;
  delete FDataGroups;
  delete FTotalSortingFields;
  delete FGroupingFields;
  delete FSortingFields;
}

Integer TcxCustomDataControllerInfo::GetSyncFocusedRecordIndex() { return FDataController->GetSyncFocusedRecordIndex(); }

// Unlike the returning overload, this one does not check ARowIndex; out of range it yields
// RowInfoOf's default values.
void TcxCustomDataControllerInfo::GetRowInfo(Integer ARowIndex, bool& AExpanded, Integer& ALevel,
                                             Integer& ARecordIndex) {
  const TcxRowInfo Info = RowInfoOf(ARowIndex);
  AExpanded = Info.Expanded;
  ALevel = Info.Level;
  ARecordIndex = Info.RecordIndex;
}

void TcxCustomDataControllerInfo::SortingListChanged() { FChanges |= dciSorting; }
// Groups are built from the sorted list and carry group summaries, so a grouping change also needs
// a sort and a new summary.
void TcxCustomDataControllerInfo::GroupingListChanged() { FChanges |= dciGrouping | dciSorting | dciSummary; }

// Summaries over selected records depend on the selection.
void TcxCustomDataControllerInfo::SelectionChanged() {
  FChanges |= dciSelection;
  if (FDataController->Summary()->Options().count(soSelectedRecords)) FChanges |= dciSummary;
}

void TcxCustomDataControllerInfo::Expanded() {
  // Makes Update's finish step re-map the selection to the rows the expansion moved.
  FExpanding = true;
  FChanges |= dciExpanding;
}

// ---- Lock and change mask --------------------------------------------------------------------

void TcxCustomDataControllerInfo::Unlock() {
  // The count stops at zero, and CheckUpdate then runs the changes gathered while locked.
  if (FLockCount > 0) --FLockCount;
  CheckUpdate();
}

void TcxCustomDataControllerInfo::CheckUpdate() {
  // FInUpdate keeps a change made during Update from starting a nested update. Its bit waits in
  // FChanges for the next pass or the final report.
  if (FChanges != 0 && FLockCount == 0 && !FInUpdate) Update();
}

void TcxCustomDataControllerInfo::DataChanged() {
  FChanges |= dciRecordList;
  // Summaries over a grid-mode window about to be reloaded would be thrown away.
  if (!(FDataController->IsGridMode() && FDataController->IsGridReloadPending())) FChanges |= dciSummary;
  // New data always rebuilds the record list. The sort and the group tree are redone only when
  // fields ask for them.
  if (FSortingFields->Count() > 0) FChanges |= dciSorting;
  if (FGroupingFields->Count() > 0) FChanges |= dciGrouping;
  CheckUpdate();
}

void TcxCustomDataControllerInfo::FocusedRecordChanged(bool APrevFocusChanged) {
  FChanges |= dciFocusedRecord;
  if (APrevFocusChanged) FFocusingInfo->SetChanged(true);
}

void TcxCustomDataControllerInfo::CheckFocusedRecord() {
  FChanges |= dciSyncFocus;
  FFocusingInfo->TakeControllerRecord();
}

void TcxCustomDataControllerInfo::FieldChanged(TcxCustomDataField* AField) {
  FChanges |= dciField;
  FSortingFields->CheckField(AField);
  // Selection group entries name groups of the current tree, so the selection is cleared when a
  // grouping field changes.
  if (GroupIndexOf(AField) >= 0) FSelection->Clear();
  FGroupingFields->CheckField(AField);
  FExpandingInfos->CheckField(AField);
  CheckUpdate();
}

void TcxCustomDataControllerInfo::ForgetField(TcxCustomDataField* AField) {
  FSortingFields->Remove(AField);
  // The grouping index is read before Remove takes the field out of the list.
  if (GroupIndexOf(AField) >= 0) FSelection->Clear();
  FGroupingFields->Remove(AField);
  // Keeps the grouping orders in step with what remains of the sorting list.
  FGroupingFields->SyncOrders(FSortingFields);
  FExpandingInfos->CheckField(AField);
  CheckUpdate();
}

// ---- Update -----------------------------------------------------------------------------------

// Runs the rebuild steps of the pending mask. A step may ask for another
// rebuild (a post while leaving a record); such requests run in a further
// pass before the mask is reported, so that no change is lost.
void TcxCustomDataControllerInfo::Update() {
  // These bits make UpdatePass rebuild rows. Requests for them made during a pass start another
  // pass.
  const Word Rebuild = dciRecordList | dciGrouping | dciSorting;
  // The storage recreated for a changed grid mode is read before the rows
  // are built (its reload lands in this update's mask).
  if (!FInUpdate) {
    // The lock makes any CheckUpdate reached from CheckGridMode return at once. It is restored
    // before an exception goes on.
    ++FLockCount;
    try {
      FDataController->CheckGridMode();
    } catch (...) {
      --FLockCount;
      throw;
    }
    --FLockCount;
  }
  // From here CheckUpdate does nothing until Finish clears FInUpdate and drops the lock.
  FInUpdate = true;
  ++FLockCount;
  Word Total = 0;
  // Runs on success and on failure. It clears the saved expansion, re-maps the selection after an
  // expansion, folds leftover bits into the report, unlocks, then calculates summaries and informs
  // the controller through InfoUpdated.
  auto Finish = [&]() -> std::exception_ptr {
    FExpandingInfos->Clear();
    if (FExpanding) RemapSelection();
    Total |= FChanges;
    FChanges = 0;
    --FLockCount;
    FInUpdate = false;
    // A failing summary handler does not cost the notices their flags.
    std::exception_ptr Failure;
    // Summaries run after the lock is dropped and are skipped while the owner is being read or
    // destroyed. SortGroupsBySummary then reorders the groups by the fresh values.
    if ((Total & dciSummary) && !FDataController->IsOwnerReading() && !FDataController->IsOwnerDestroying()) {
      try {
        FDataController->Summary()->Calculate();
        FDataController->SortGroupsBySummary();
      } catch (...) {
        Failure = std::current_exception();
      }
    }
    // InfoUpdated receives every bit handled or asked for during this update, including rebuild
    // bits left over after the last pass.
    FDataController->InfoUpdated(Total);
    return Failure;
  };
  try {
    // Pass 0 always runs. Later passes, up to four in all, run only while a pass asked for a
    // rebuild.
    for (Integer Pass = 0; Pass < 4 && (Pass == 0 || (FChanges & Rebuild)); ++Pass) {
      // A snapshot: UpdatePass drops the rebuild bits from FChanges at its start, so any rebuild
      // bits found afterwards were asked for during the pass.
      const Word Mask = FChanges;
      Total |= Mask;
      UpdatePass(Mask);
      // What this pass asked for besides a rebuild is reported, not re-run.
      FChanges &= Word(~Mask) | Rebuild;
      // Non-rebuild bits asked for during the pass go into the report only.
      Total |= FChanges & Word(~Rebuild);
      FChanges &= Rebuild;
      // A later pass that asks again for the rebuild it just ran would repeat itself, so the loop
      // stops and the leftover bits reach Finish's report. For example, pass 1 runs dciRecordList
      // and asks for dciRecordList again.
      if ((FChanges & Rebuild) == (Mask & Rebuild) && Pass > 0) break;
    }
  } catch (...) {
    // Finish restores the lock and FInUpdate before the failure goes on. A summary failure from
    // Finish is dropped in favour of this one.
    Finish();
    throw;
  }
  // A summary failure is rethrown only after Change(0) has run.
  const std::exception_ptr Failure = Finish();
  FDataController->Change(0);
  if (Failure) std::rethrow_exception(Failure);
}

void TcxCustomDataControllerInfo::UpdatePass(Word AMask) {
  // FPassMask is reset however the pass ends. ChangeFocusedRow reads it to know that a sort is in
  // progress.
  struct TPassGuard {
    Word& Mask;
    ~TPassGuard() { Mask = 0; }
  } PassGuard{FPassMask};
  FPassMask = AMask;
  // Rebuild bits set from here on are new requests, which Update turns into a further pass.
  FChanges &= Word(~(dciRecordList | dciGrouping | dciSorting));
  // Only an expansion during this pass makes Finish re-map the selection again.
  FExpanding = false;
  // Saved while the old tree still stands, because the states are read from its groups.
  SaveStates(AMask);
  if (AMask & dciRecordList) BuildRecordList();
  if (AMask & (dciGrouping | dciSorting)) Sort();
  if (AMask & dciGrouping) BuildGroups();
  // Released once the groups are built; its destructor runs UnprepareCompare.
  FComparer.reset();
  if (AMask & (dciGrouping | dciSorting)) FocusFirstRowAfterReorder();
  // Restored into the new tree before the selection is re-mapped to rows and the focus is placed.
  RestoreStates();
  if ((AMask & (dciRecordList | dciGrouping | dciSorting | dciExpanding)) || FRemapSelection) RemapSelection();
  FRemapSelection = false;
  RestoreFocus();
  FDataController->CheckBookmarkValid();
}

// With one grouping level and a sort-by-summary item, the groups are ordered
// by that item's group value.
void TcxCustomDataControllerInfo::SortGroupsBySummary() {
  // Only the first level's groups are reordered, through the level-0 group summary items.
  if (!FDataController->HasSortBySummary() || FDataGroups->Count() == 0) return;
  TcxDataGroupSummaryItems* Items = FDataController->Summary()->GetGroupSummaryItems(0);
  const Integer Index = Items ? Items->IndexOfItem(FDataController->SortBySummaryItem()) : -1;
  if (Index < 0) return;
  // Captured before the groups move so that the record's new row can be found.
  // GetRowIndexByRecordIndex gives -1 when its group is collapsed.
  const Integer Focused = FFocusingInfo->RecordIndex();
  FDataGroups->SetSummarySort(Index, FDataController->SortBySummaryOrder());
  FDataGroups->SortBySummary();
  // FDeepest and the parents follow the new group order before any rows are looked up.
  RebuildRowAids();
  RemapSelection();
  // The focused record keeps the focus on its new row.
  if (Focused >= 0) {
    FFocusingInfo->SetRowIndex(GetRowIndexByRecordIndex(Focused, false));
    FFocusingInfo->UpdateFromRow(FFocusingInfo->RowIndex());
  }
}

void TcxCustomDataControllerInfo::BuildRecordList() {
  const Integer Count = FDataController->GetRecordCount();
  // Starts as every record in index order, 0 to Count - 1; filtering compacts it in place.
  FRecordList.resize(size_t(Count));
  std::iota(FRecordList.begin(), FRecordList.end(), 0);
  const bool Filtering = FDataController->HasFilterRecordHandler() || FDataController->IsIncrementalFilterActive() ||
                         FDataController->IsFiltering();
  if (!Filtering) return;
  TcxCustomDataProvider* Provider = FDataController->Provider();
  // The record being edited or inserted always stays.
  const Integer Editing = Provider->HasEditingRecord() ? Provider->EditingRecordIndex() : cxNoRecordIndex;
  // A result of 0 or more is taken as the number of records left at the front of the list. A
  // negative result leaves the filtering to the loop below.
  const Integer Passing = FDataController->FilterByStoredTexts(FRecordList, Editing);
  size_t Kept = Passing >= 0 ? size_t(Passing) : 0;
  if (Passing < 0) {
    // The records are asked from the last to the first; the list keeps
    // their order.
    std::vector<bool> Passes(size_t(Count), false);
    // Passes is filled first, so the list is rewritten from the front only after every record has
    // been checked. Of 5 records with 1 and 3 failing, the list becomes 0, 2, 4.
    for (Integer R = Count - 1; R >= 0; --R) Passes[size_t(R)] = R == Editing || FDataController->RecordPassesFilters(R);
    for (Integer R = 0; R < Count; ++R)
      if (Passes[size_t(R)]) FRecordList[Kept++] = R;
  }
  // Nothing was filtered out, so the focus flags stay as they are.
  if (Kept == FRecordList.size()) return;
  // Selected records filtered out leave the selection when it is re-mapped.
  FRecordList.resize(Kept);
  // RestoreFocus reads the filter-changed flag to focus the first row when the filter left no row
  // focused.
  if (FDataController->CheckFocusingAfterFilter()) {
    FDataController->SetCheckFocusingAfterFilter(false);
    FDataController->SetFilterChangedFlag(true);
  }
}

void TcxCustomDataControllerInfo::Sort() {
  // Grouping fields lead the combined entries in level order, so records of one group lie
  // together. Sorting fields that also group are not added twice.
  FTotalSortingFields->Clear();
  for (Integer I = 0; I < FGroupingFields->Count(); ++I)
    FTotalSortingFields->Add(FGroupingFields->Items(I).Field, FGroupingFields->Items(I).SortOrder);
  for (Integer I = 0; I < FSortingFields->Count(); ++I)
    if (GroupIndexOf(FSortingFields->Items(I).Field) < 0)
      FTotalSortingFields->Add(FSortingFields->Items(I).Field, FSortingFields->Items(I).SortOrder);
  // A grid-mode window shows the dataset's own order.
  if (FRecordList.empty() || FDataController->IsGridMode()) return;
  // With no entries, the list returns to record index order, undoing an earlier sort. The entries
  // were filled before the grid-mode return above, so BuildGroups still finds them.
  if (FTotalSortingFields->Count() == 0) {
    std::sort(FRecordList.begin(), FRecordList.end());
    return;
  }
  std::vector<TcxDataSortInfo> Entries;
  for (Integer I = 0; I < FTotalSortingFields->Count(); ++I) Entries.push_back(FTotalSortingFields->Items(I));
  // Made even when the record source sorts, because BuildGroups reuses it for its level
  // comparisons.
  FComparer = std::make_unique<TcxDataRecordComparer>(FDataController, Entries);
  // A record source that orders its records itself does so.
  TcxCustomDataProvider* Provider = FDataController->Provider();
  if (FDataController->HasRecordSource() && Provider->SourceCanSort())
    Provider->SourceSort(FRecordList, Entries);
  else
    FComparer->Sort(FRecordList);
}

void TcxCustomDataControllerInfo::BuildGroups() {
  // The tree is a pre-order list in which each group is followed by its subgroups. Above the
  // deepest level, FirstIndex is the first child group and LastIndex the last group added inside
  // it; deepest groups hold record list positions.
  FDataGroups->Clear();
  const Integer Levels = LevelCount();
  for (Integer L = 0; L < Levels; ++L) FDataGroups->AddField(FGroupingFields->Items(L).Field);
  const Integer Count = GetRecordListCount();
  if (Levels > 0 && Count > 0) {
    // The sort just made compares the same leading entries.
    std::unique_ptr<TcxDataRecordComparer> Own;
    // When Sort made no comparer, as for a grid-mode window, a local comparer over the grouping
    // entries alone is made and freed on return.
    if (!FComparer) {
      std::vector<TcxDataSortInfo> Entries;
      for (Integer L = 0; L < Levels; ++L) Entries.push_back(FTotalSortingFields->Items(L));
      Own = std::make_unique<TcxDataRecordComparer>(FDataController, Entries);
    }
    TcxDataRecordComparer& Comparer = FComparer ? *FComparer : *Own;
    // Per level, these hold the open group and the record that opened it.
    std::vector<Integer> Open(size_t(Levels), -1);
    std::vector<Integer> KeyRecord(size_t(Levels), -1);
    Integer Level0Ordinal = 0;
    auto OpenFrom = [&](Integer ALevel, Integer APosition) {
      for (Integer L = ALevel; L < Levels; ++L) {
        const Integer Index = FDataGroups->Count();
        TcxDataGroupInfo* G = FDataGroups->AddGroup();
        G->Level = L;
        G->Expanded = false;
        // Set to the number of the top-level group this group belongs to; Renumber runs once the
        // tree is complete.
        G->RowIndex = Level0Ordinal;
        // With two levels and sorted keys (A,x), (A,x), (A,y), (B,z), the groups are: 0 A with
        // groups 1..2, 1 x with positions 0..1, 2 y with 2..2, 3 B with groups 4..4, and 4 z with
        // 3..3.
        G->FirstIndex = L < Levels - 1 ? Index + 1 : APosition;
        Open[size_t(L)] = Index;
        KeyRecord[size_t(L)] = FRecordList[size_t(APosition)];
      }
    };
    OpenFrom(0, 0);
    for (Integer P = 1; P < Count; ++P) {
      const Integer Record = FRecordList[size_t(P)];
      Integer Differs = -1;
      // Only the grouping entries are compared, each against the record that opened that level's
      // group; the first level that differs is where new groups start.
      for (Integer L = 0; L < Levels && Differs < 0; ++L)
        if (Comparer.CompareEntry(KeyRecord[size_t(L)], Record, size_t(L)) != 0) Differs = L;
      if (Differs < 0) continue;
      // Groups close from the deepest level up to the differing one before new ones open, so
      // FDataGroups->Count() - 1 is still the last group inside the closing one.
      for (Integer L = Levels - 1; L >= Differs; --L)
        FDataGroups->Items(Open[size_t(L)])->LastIndex = L == Levels - 1 ? P - 1 : FDataGroups->Count() - 1;
      if (Differs == 0) ++Level0Ordinal;
      OpenFrom(Differs, P);
    }
    for (Integer L = Levels - 1; L >= 0; --L)
      FDataGroups->Items(Open[size_t(L)])->LastIndex = L == Levels - 1 ? Count - 1 : FDataGroups->Count() - 1;
    // Otherwise groups start collapsed, and RestoreStates may expand the saved ones.
    if (FDataController->HasOption(dcoAllGroupsExpanded))
      for (Integer G = 0; G < FDataGroups->Count(); ++G) FDataGroups->Items(G)->Expanded = true;
  }
  RebuildRowAids();
  FDataGroups->Renumber();
}

void TcxCustomDataControllerInfo::RebuildRowAids() {
  // Parents come from a stack of open ancestors over the pre-order list. Resizing it to a group's
  // level leaves levels 0 to level - 1, and the last of them is the parent.
  FParents.assign(size_t(FDataGroups->Count()), -1);
  FDeepest.clear();
  // Groups ordered by a summary are no longer in record-list order.
  std::vector<Integer> Stack;
  const Integer Deepest = LevelCount() - 1;
  for (Integer G = 0; G < FDataGroups->Count(); ++G) {
    const Integer Level = FDataGroups->Items(G)->Level;
    Stack.resize(size_t(Level));
    FParents[size_t(G)] = Level > 0 && !Stack.empty() ? Stack.back() : -1;
    Stack.push_back(G);
    if (Level == Deepest) FDeepest.push_back(G);
  }
  // Built from the record list the deepest groups already come in position
  // order; only groups reordered by a summary need the sort.
  auto ByPosition = [&](Integer A, Integer B) {
    // GroupOfPosition's binary search needs FDeepest in FirstIndex order.
    return FDataGroups->Items(A)->FirstIndex < FDataGroups->Items(B)->FirstIndex;
  };
  if (!std::is_sorted(FDeepest.begin(), FDeepest.end(), ByPosition))
    std::sort(FDeepest.begin(), FDeepest.end(), ByPosition);
}

// A group's value is read from the first record in its positions.
Variant TcxCustomDataControllerInfo::GroupValue(Integer AGroupIndex, Integer ALevel) const {
  Integer First, Last;
  GroupPositions(AGroupIndex, First, Last);
  return FDataController->GetGroupValue(FRecordList[size_t(First)], FGroupingFields->Items(ALevel).Field);
}

// ---- Expansion and selection saving ---------------------------------------------------------

void TcxCustomDataControllerInfo::SaveStates(Word AMask) {
  // Bit 1 keeps the expansion when the record list or grouping is rebuilt. Bit 2 keeps the
  // selection when anything reorders rows. Both need dcoKeepExpansionAndSelection.
  Integer Bits = 0;
  if (FDataController->HasOption(dcoKeepExpansionAndSelection)) {
    if (AMask & (dciRecordList | dciGrouping)) Bits |= 1;
    if (FSelection->Count() > 0 && (AMask & (dciRecordList | dciGrouping | dciSorting | dciExpanding))) Bits |= 2;
  }
  // If the bits match those already saved, the saved states stand.
  if (Bits == FExpandingInfos->SaveStates()) return;
  // States are saved only from a tree built for the current grouping fields; after a grouping
  // change nothing is saved.
  bool Match = FDataGroups->FieldCount() == LevelCount() && !FRecordList.empty() && FDataGroups->Count() > 0;
  for (Integer L = 0; Match && L < LevelCount(); ++L) Match = FDataGroups->Fields(L) == FGroupingFields->Items(L).Field;
  FExpandingInfos->Clear();
  FExpandingInfos->SetSaveStates(Bits);
  if (Bits == 0 || !Match) return;
  for (Integer L = 0; L < LevelCount(); ++L) FExpandingInfos->AddField(FGroupingFields->Items(L).Field);
  // When an option expands every group, the expansion is not saved.
  const bool KeepExpanded = !FDataController->HasOption(dcoAllGroupsExpanded) && (Bits & 1);
  // Groups under a collapsed one are skipped. HiddenBelow holds that group's level until a group
  // at that level or above comes.
  Integer HiddenBelow = -1;
  for (Integer G = 0; G < FDataGroups->Count(); ++G) {
    const TcxDataGroupInfo* Group = FDataGroups->Items(G);
    if (HiddenBelow >= 0 && Group->Level > HiddenBelow) continue;
    HiddenBelow = Group->Expanded ? -1 : Group->Level;
    Integer State = 0;
    if (Group->Expanded && KeepExpanded) State |= 1;
    if ((Bits & 2) && FSelection->FindGroupEntry(G) != -1) State |= 2;
    // Expanded groups are saved even with no state, because RestoreStates builds each item's path
    // from the items before it, so a group's ancestors must precede it.
    if (Group->Expanded || State != 0) FExpandingInfos->AddItem(Group->Level, GroupValue(G, Group->Level), State);
  }
}

void TcxCustomDataControllerInfo::RestoreStates() {
  const Integer Bits = FExpandingInfos->SaveStates();
  if (Bits == 0) return;
  bool Same = FExpandingInfos->FieldCount() == LevelCount();
  for (Integer L = 0; Same && L < LevelCount(); ++L) Same = FExpandingInfos->Fields(L) == FGroupingFields->Items(L).Field;
  // States saved under other grouping fields no longer describe the tree, so they are dropped
  // along with any saved selection.
  if (!Same) {
    if (Bits & 2) FSelection->Clear();
    FExpandingInfos->Clear();
    return;
  }
  // Group entries name groups of the old tree.
  for (Integer I = FSelection->Count() - 1; I >= 0; --I)
    if (FSelection->Items(I).Level < 0) FSelection->DeleteEntry(I);
  // Saved items are located by value path. Expansion is only ever added, since groups start
  // collapsed unless an option expands them all.
  bool Changed = false;
  if (IsGrouped()) {
    TcxDataControllerGroupLocateObject Locate(FDataController);
    std::vector<Variant> Path;
    for (Integer I = 0; I < FExpandingInfos->Count(); ++I) {
      const TcxDataExpandingInfo& Item = FExpandingInfos->Items(I);
      // Path keeps the values of the levels above from earlier items and appends this item's
      // value. After (A) and (A, x), a level-1 item with value y looks up (A, y).
      Path.resize(size_t(Item.Level));
      Path.push_back(Item.Value);
      const Integer G = FindSavedGroup(Locate, Path);
      if (G < 0) continue;
      TcxDataGroupInfo* Group = FDataGroups->Items(G);
      if ((Item.State & 1) && !Group->Expanded) Group->Expanded = Changed = true;
      if (Item.State & 2) FSelection->InsertEntry(-1, -1, -1, G);
    }
  }
  FExpandingInfos->Clear();
  if (Changed) FDataGroups->Renumber();
}

Integer TcxCustomDataControllerInfo::FindSavedGroup(TcxDataControllerGroupLocateObject& ALocate,
                                                    const std::vector<Variant>& APath) {
  // Each level up to the path's last gets its value, and the locate then finds a record with those
  // values.
  const Integer Level = Integer(APath.size()) - 1;
  for (Integer L = 0; L <= Level; ++L) ALocate.SetValue(FGroupingFields->Items(L).Field, APath[size_t(L)]);
  ALocate.SetLevel(Level);
  const Integer Record = ALocate.FindRecordIndex();
  if (Record < 0) return -1;
  // The record's deepest group is walked up to the path's level, for example from level 2 to its
  // level-1 parent for a two-value path.
  Integer G = GroupOfPosition(GetRecordListPosition(Record));
  while (G >= 0 && FDataGroups->Items(G)->Level > Level) G = ParentOf(G);
  return G;
}

void TcxCustomDataControllerInfo::RemapSelection() {
  if (FSelection->Count() == 0) return;
  // The list position of each record, or -1 for records filtered out.
  std::vector<Integer> PosOfRecord(size_t(FDataController->GetRecordCount()), -1);
  for (Integer P = 0; P < GetRecordListCount(); ++P)
    if (FRecordList[size_t(P)] < Integer(PosOfRecord.size())) PosOfRecord[size_t(FRecordList[size_t(P)])] = P;
  bool Dropped = false;
  for (Integer I = FSelection->Count() - 1; I >= 0; --I) {
    TcxDataSelectionInfo& E = FSelection->Items(I);
    Integer Row = -1;
    // Entries with a negative level name a group by index; the others name a record by index.
    if (E.Level < 0) {
      // A group entry keeps a row only while its group owns one.
      if (E.Index < FDataGroups->Count() && FDataGroups->IsRowOwner(E.Index)) Row = FDataGroups->Items(E.Index)->RowIndex;
    } else if (E.Index >= 0 && E.Index < Integer(PosOfRecord.size()) && PosOfRecord[size_t(E.Index)] >= 0) {
      // A record in a collapsed group has no row, so its entry is dropped rather than its group
      // expanded.
      Row = IsGrouped() ? RowOfPosition(PosOfRecord[size_t(E.Index)], false) : PosOfRecord[size_t(E.Index)];
    }
    if (Row == -1) {
      FSelection->DeleteEntry(I);
      Dropped = true;
    } else {
      E.RowIndex = Row;
    }
  }
  // Re-mapped rows may be out of order, so the entries are sorted by row again.
  FSelection->SortByRow();
  if (Dropped) SelectionChanged();
  Integer AnchorPos = 0;
  // An anchor whose row is no longer selected is cleared.
  if (FSelection->AnchorRowIndex() != -1 && !FSelection->FindRow(FSelection->AnchorRowIndex(), AnchorPos))
    FSelection->ClearAnchor();
}

// ---- Rows -----------------------------------------------------------------------------------

Integer TcxCustomDataControllerInfo::GetRowCount() const {
  // When ungrouped, rows map one to one onto record list positions.
  return IsGrouped() ? FDataGroups->RowCount() : GetRecordListCount();
}

void TcxCustomDataControllerInfo::CheckRowIndex(Integer ARowIndex) const {
  if (ARowIndex < 0 || ARowIndex >= GetRowCount()) cxDataControllerError(cxSDataRowIndexError);
}

// Out of range, this gives the default info rather than an error; GetRowInfo is the checking
// variant.
TcxRowInfo TcxCustomDataControllerInfo::RowInfoOf(Integer ARowIndex) const {
  TcxRowInfo Result;
  if (ARowIndex < 0 || ARowIndex >= GetRowCount()) return Result;
  if (!IsGrouped()) {
    Result.RecordIndex = FRecordList[size_t(ARowIndex)];
    return Result;
  }
  Integer Position = -1;
  FDataGroups->RowInfo(ARowIndex, Result.Expanded, Result.Level, Position);
  // A row whose position lies outside the list reports record -1.
  Result.RecordIndex = Position >= 0 && Position < GetRecordListCount() ? FRecordList[size_t(Position)] : -1;
  // Only group rows, whose level is above the deepest, get a group index.
  if (Result.Level < LevelCount()) Result.GroupIndex = FDataGroups->GroupOfRow(ARowIndex);
  return Result;
}

TcxRowInfo TcxCustomDataControllerInfo::GetRowInfo(Integer ARowIndex) const {
  CheckRowIndex(ARowIndex);
  return RowInfoOf(ARowIndex);
}

Integer TcxCustomDataControllerInfo::GetRecordListPosition(Integer ARecordIndex) const {
  // A linear search; the focus code keeps FFocusedPositionHint to skip it.
  auto It = std::find(FRecordList.begin(), FRecordList.end(), ARecordIndex);
  return It == FRecordList.end() ? -1 : Integer(It - FRecordList.begin());
}

Integer TcxCustomDataControllerInfo::GroupOfPosition(Integer APosition) const {
  // Finds the last deepest group that starts at or before APosition. With FirstIndex values 0, 2,
  // 3, position 2 finds the second group.
  auto It = std::upper_bound(FDeepest.begin(), FDeepest.end(), APosition,
                             [&](Integer P, Integer G) { return P < FDataGroups->Items(G)->FirstIndex; });
  return It == FDeepest.begin() ? -1 : *(It - 1);
}

void TcxCustomDataControllerInfo::GroupPositions(Integer AGroupIndex, Integer& AFirst, Integer& ALast) const {
  const Integer Deepest = LevelCount() - 1;
  // Following the FirstIndex chain down to the first deepest group gives the first position;
  // following the LastIndex chain gives the last.
  Integer G = AGroupIndex;
  while (FDataGroups->Items(G)->Level < Deepest) G = FDataGroups->Items(G)->FirstIndex;
  AFirst = FDataGroups->Items(G)->FirstIndex;
  G = AGroupIndex;
  while (FDataGroups->Items(G)->Level < Deepest) G = FDataGroups->Items(G)->LastIndex;
  ALast = FDataGroups->Items(G)->LastIndex;
}

Integer TcxCustomDataControllerInfo::RowOfPosition(Integer APosition, bool AMakeVisible) {
  const Integer G = GroupOfPosition(APosition);
  if (G < 0) return -1;
  bool Visible = FDataGroups->Items(G)->Expanded;
  // A record is shown only when its group and every ancestor are expanded.
  for (Integer A = ParentOf(G); Visible && A != -1; A = ParentOf(A)) Visible = FDataGroups->Items(A)->Expanded;
  if (!Visible) {
    if (!AMakeVisible) return -1;
    FDataGroups->MakeVisible(G, true);
    Expanded();
  }
  const TcxDataGroupInfo* Group = FDataGroups->Items(G);
  // Record rows follow their group's row: a group on row 10 starting at position 40 shows position
  // 42 on row 13.
  return Group->RowIndex + APosition - Group->FirstIndex + 1;
}

Integer TcxCustomDataControllerInfo::GetRowIndexByRecordIndex(Integer ARecordIndex, bool AMakeVisible) {
  const Integer P = GetRecordListPosition(ARecordIndex);
  if (P < 0) return -1;
  // Remembered so that RestoreFocus can confirm the record's place without a search.
  FFocusedPositionHint = P;
  return IsGrouped() ? RowOfPosition(P, AMakeVisible) : P;
}

Integer TcxCustomDataControllerInfo::GetNearestRowIndex(Integer ARowIndex) const {
  CheckRowIndex(ARowIndex);
  const Integer Count = GetRowCount();
  // When ungrouped, this gives the next row, else the previous; a lone row gives -1.
  if (!IsGrouped()) return ARowIndex + 1 < Count ? ARowIndex + 1 : ARowIndex - 1;
  const Integer Level = RowInfoOf(ARowIndex).Level;
  // When grouped, a neighbour at the same level comes first, below and then above. Failing that,
  // the last row gives the row above and any other row the one below. A lone grouped row gives
  // itself.
  if (ARowIndex + 1 < Count && RowInfoOf(ARowIndex + 1).Level == Level) return ARowIndex + 1;
  if (ARowIndex > 0 && RowInfoOf(ARowIndex - 1).Level == Level) return ARowIndex - 1;
  if (ARowIndex + 1 >= Count) return ARowIndex > 0 ? ARowIndex - 1 : ARowIndex;
  return ARowIndex + 1;
}

Integer TcxCustomDataControllerInfo::GroupIndexOfRow(Integer ARowIndex) const {
  CheckRowIndex(ARowIndex);
  if (!IsGrouped()) return -1;
  bool Exp;
  Integer Level, Position;
  FDataGroups->RowInfo(ARowIndex, Exp, Level, Position);
  // A record row reports the deepest group holding its position.
  return Level < LevelCount() ? FDataGroups->GroupOfRow(ARowIndex) : GroupOfPosition(Position);
}

void TcxCustomDataControllerInfo::GetRecordsOfGroup(Integer AGroupIndex, std::vector<Integer>& AList) const {
  if (AGroupIndex < 0 || AGroupIndex >= FDataGroups->Count()) return;
  Integer First, Last;
  GroupPositions(AGroupIndex, First, Last);
  // Records are appended; AList is not cleared.
  for (Integer P = First; P <= Last; ++P) AList.push_back(FRecordList[size_t(P)]);
}

void TcxCustomDataControllerInfo::ChangeExpanding(Integer ARowIndex, bool AExpanded, bool ARecursive) {
  CheckRowIndex(ARowIndex);
  const TcxRowInfo Info = RowInfoOf(ARowIndex);
  if (Info.GroupIndex < 0) return;
  bool Changed = false;
  const Integer Level = FDataGroups->Items(Info.GroupIndex)->Level;
  // In pre-order, the group's subtree is the run of following groups deeper than it. Without
  // ARecursive, only the group itself changes.
  for (Integer G = Info.GroupIndex; G < FDataGroups->Count(); ++G) {
    TcxDataGroupInfo* Group = FDataGroups->Items(G);
    if (G > Info.GroupIndex && (Group->Level <= Level || !ARecursive)) break;
    if (Group->Expanded != AExpanded) {
      Group->Expanded = AExpanded;
      Changed = true;
    }
  }
  if (!Changed) return;
  // Rows are renumbered, the expansion is reported, and selected records now hidden leave the
  // selection.
  FDataGroups->Renumber();
  Expanded();
  RemapSelection();
  CheckUpdate();
}

void TcxCustomDataControllerInfo::SetAllExpanded(bool AExpanded) {
  if (FDataGroups->Count() == 0) return;
  FDataGroups->SetAllExpanded(AExpanded);
  Expanded();
  RemapSelection();
  CheckUpdate();
}

// ---- Focus ------------------------------------------------------------------------------------

Integer TcxCustomDataControllerInfo::GetFocusedRecordIndex() const {
  const Integer Row = GetFocusedRowIndex();
  if (Row < 0 || Row >= GetRowCount()) return -1;
  return RowInfoOf(Row).RecordIndex;
}

void TcxCustomDataControllerInfo::TakeFocusAsPrevious() {
  FPrevFocusingInfo->Assign(FFocusingInfo);
  FFocusingInfo->SetChanged(false);
}

void TcxCustomDataControllerInfo::ChangeFocusedRow(Integer ARowIndex, bool AForced) {
  // Clamped to -1 up to the last row. With 5 rows, 9 becomes 4 and -7 becomes -1; with no rows,
  // every value becomes -1.
  ARowIndex = std::clamp(ARowIndex, -1, GetRowCount() - 1);
  if (ARowIndex == FFocusingInfo->RowIndex()) return;
  // Restores FFocusing's earlier value however the method ends, so nested calls keep the outer
  // setting.
  struct TFocusingGuard {
    bool& Flag;
    bool Old;
    ~TFocusingGuard() { Flag = Old; }
  } Guard{FFocusing, FFocusing};
  FFocusing = true;
  // While a focused-row change is already pending, the previous focus stays the one from before
  // the first change.
  if (!(FChanges & dciFocusedRow)) FPrevFocusingInfo->Assign(FFocusingInfo);
  bool Allowed = AForced;
  if (!AForced) {
    const Integer Record = ARowIndex == -1 ? -1 : RowInfoOf(ARowIndex).RecordIndex;
    // A post while leaving the record only marks the row list for rebuild.
    ++FLockCount;
    try {
      Allowed = FDataController->LeaveRecord(Record);
    } catch (...) {
      --FLockCount;
      throw;
    }
    --FLockCount;
    // Leaving the record may change the row count, so the row is clamped again.
    ARowIndex = std::clamp(ARowIndex, -1, GetRowCount() - 1);
  }
  if (Allowed) {
    FDataController->FocusedRowChanging(ARowIndex);
    FFocusingInfo->SetRowIndex(ARowIndex);
  }
  const Integer Rows = GetRowCount();
  // Either index may point past the rows if the list shrank meanwhile.
  if (FFocusingInfo->RowIndex() >= Rows) FFocusingInfo->SetRowIndex(-1);
  if (FPrevFocusingInfo->RowIndex() >= Rows) FPrevFocusingInfo->SetRowIndex(-1);
  FFocusingInfo->UpdateFromRow(FFocusingInfo->RowIndex());
  // A new row of the same record counts as a focus change only when the
  // rows are re-sorted; otherwise the data notice of the rebuild tells of it.
  const bool RowCounts = ((FChanges | FPassMask) & dciSorting) != 0;
  // A change is reported when SameAs finds the focus differs from the previous one, or, while rows
  // are re-sorted, when only the row index moved.
  if (!FFocusingInfo->SameAs(FPrevFocusingInfo) ||
      (RowCounts && FFocusingInfo->RowIndex() != FPrevFocusingInfo->RowIndex())) {
    FChanges |= dciFocusedRow | dciFocusedRecord;
    if (FDataController->IsFocusedRowOnlySelection() &&
        FDataController->Summary()->Options().count(soSelectedRecords))
      FChanges |= dciSummary;
    // A real row taking the focus ends the new item row's focus and marks the focus as changed.
    if (FDataController->NewItemRowFocused() && FFocusingInfo->RowIndex() != -1) {
      FDataController->ResetNewItemRowFocused();
      FFocusingInfo->SetChanged(true);
    }
    if (FDataController->IsFocusedRowOnlySelection()) FDataController->SetFocusedSelected(true);
  }
}

void TcxCustomDataControllerInfo::RestoreFocus() {
  Integer Row = -1;
  // Read and reset at once, so the flag set by RecordsShifted serves one restore.
  const bool Gone = FFocusedRecordGone;
  FFocusedRecordGone = false;
  const Integer Current = FFocusingInfo->RowIndex();
  const Integer Record = FFocusingInfo->RecordIndex();
  const Integer Level = FFocusingInfo->Level();
  if (Gone) {
    // The focused record was deleted: the focus stays on its row.
    Row = std::min(Current, GetRowCount() - 1);
  } else if (Record >= 0) {
    // Where the record was last seen, before a search of the whole list.
    const bool HintHolds = FFocusedPositionHint >= 0 && FFocusedPositionHint < GetRecordListCount() &&
                           FRecordList[size_t(FFocusedPositionHint)] == Record;
    // The hint is used only while it still holds the record; after a sort has moved the record, a
    // search finds it.
    const Integer P = HintHolds ? FFocusedPositionHint : GetRecordListPosition(Record);
    FFocusedPositionHint = P;
    if (P >= 0 && !IsGrouped()) {
      Row = P;
    } else if (P >= 0) {
      // Focus on a group row is taken up to that level. The group row is refocused when the record
      // is first in its group; otherwise the record's own row is made visible.
      Integer G = GroupOfPosition(P);
      while (G != -1 && Level >= 0 && FDataGroups->Items(G)->Level > Level) G = ParentOf(G);
      Integer First = -1, Last = -1;
      if (G != -1) GroupPositions(G, First, Last);
      if (G != -1 && Level >= 0 && Level < LevelCount() && First == P) {
        if (FDataGroups->MakeVisible(G, false)) Expanded();
        Row = FDataGroups->Items(G)->RowIndex;
      } else {
        Row = RowOfPosition(P, true);
      }
    }
  }
  // If the current row already shows the focused record at the focused level, no move is needed.
  const TcxRowInfo Now = RowInfoOf(Current);
  const bool RowHoldsRecord = Current >= 0 && Current < GetRowCount() && Now.RecordIndex == Record &&
                              (!IsGrouped() || Now.Level == Level);
  if (Row != Current && !RowHoldsRecord && !Gone) {
    ChangeFocusedRow(Row, true);
  } else if (Gone || (Row == Current && !RowHoldsRecord)) {
    // The row is set anew even when its index stays: its record changed.
    FFocusingInfo->SetRowIndex(-2);
    // The -2 set above matches no row, so ChangeFocusedRow cannot return early. Unless an earlier
    // change in this update recorded it, the previous focus becomes the old row and the record it
    // held, or -1 for a deleted record.
    if (!(FChanges & dciFocusedRow)) {
      FPrevFocusingInfo->Assign(FFocusingInfo);
      FPrevFocusingInfo->SetRowIndex(Current);
      FPrevFocusingInfo->SetRecordIndex(Gone ? -1 : Record);
      FChanges |= dciFocusedRow;
    }
    ChangeFocusedRow(Row, true);
    // -2 is not a row; if it is still set, no row is focused.
    if (FFocusingInfo->RowIndex() == -2) {
      FFocusingInfo->SetRowIndex(-1);
      FFocusingInfo->UpdateFromRow(-1);
    }
  }
  // A previous row beyond the new rows becomes -1 before it is reported.
  if ((FChanges & dciFocusedRow) && FPrevFocusingInfo->RowIndex() >= GetRowCount()) FPrevFocusingInfo->SetRowIndex(-1);
  // After a filter change leaves no row focused, the focus goes to the first row unless a locate
  // is running. ChangeFocusedRow clamps 0 to -1 when no row is left.
  if (FDataController->FilterChangedFlag() && FFocusingInfo->RowIndex() == -1 && !FDataController->NewItemRowFocused()) {
    FDataController->SetFilterChangedFlag(false);
    if (!FDataController->IsLocating()) {
      FFocusingInfo->Clear();
      ChangeFocusedRow(0, false);
    }
  }
}

void TcxCustomDataControllerInfo::FocusFirstRowAfterReorder() {
  if (FDataController->InNotify() || !FDataController->HasOption(dcoFocusFirstRowAfterReorder)) return;
  // Runs only after a grouping or sorting change or a storage load; only the load flag is reset
  // here.
  if (!FDataController->GroupingChangedFlag() && !FDataController->SortingChangedFlag() &&
      !FDataController->LoadedStorageFlag())
    return;
  FDataController->ClearLoadedStorageFlag();
  FFocusingInfo->Clear();
  // Not forced, so the controller may refuse to leave the current record.
  ChangeFocusedRow(0, false);
  if (FSelection->Count() > 0) FSelection->Clear();
}

void TcxCustomDataControllerInfo::RecordsShifted(Integer ARecordIndex, Integer ADelta) {
  // Maps a record index across an insert or delete at ARecordIndex. Inserting at 4 with ADelta 1
  // turns 4 into 5 and 6 into 7. Deleting at 4 with -1 turns 4 into -1 and 6 into 5.
  auto Shift = [&](Integer R) {
    if (R < 0) return R;
    if (ADelta < 0 && R == ARecordIndex) return -1;
    if (R > ARecordIndex || (ADelta > 0 && R == ARecordIndex)) return R + ADelta;
    return R;
  };
  const Integer Focused = FFocusingInfo->RecordIndex();
  // A deleted focused record keeps its index and is marked gone, so RestoreFocus keeps the focus
  // on its row.
  if (ADelta < 0 && Focused == ARecordIndex && Focused >= 0)
    FFocusedRecordGone = true;
  else
    FFocusingInfo->SetRecordIndex(Shift(Focused));
  FPrevFocusingInfo->SetRecordIndex(Shift(FPrevFocusingInfo->RecordIndex()));
  bool Dropped = false;
  for (Integer I = FSelection->Count() - 1; I >= 0; --I) {
    TcxDataSelectionInfo& E = FSelection->Items(I);
    // Group entries hold group indices, not records.
    if (E.Level < 0) continue;
    E.Index = Shift(E.Index);
    if (E.Index < 0) {
      FSelection->DeleteEntry(I);
      Dropped = true;
    }
  }
  if (Dropped) SelectionChanged();
}

// ---- Sorting and grouping ---------------------------------------------------------------------

TcxDataSortOrder TcxCustomDataControllerInfo::SortOrderOf(TcxCustomDataField* AField) const {
  // The sorting list comes first; a field that is only grouped reports its grouping order.
  const TcxDataSortOrder Order = FSortingFields->OrderOf(AField);
  return Order != soNone ? Order : FGroupingFields->OrderOf(AField);
}

void TcxCustomDataControllerInfo::ChangeSorting(TcxCustomDataField* AField, TcxDataSortOrder AOrder) {
  FSortingFields->ChangeSorting(AField, AOrder);
  FGroupingFields->SyncOrders(FSortingFields);
  CheckUpdate();
}

void TcxCustomDataControllerInfo::ClearSorting(bool AKeepGrouping) {
  // Keeping the grouping keeps the sorting entries of grouped fields, so their order survives.
  if (AKeepGrouping) {
    for (Integer I = FSortingFields->Count() - 1; I >= 0; --I)
      if (GroupIndexOf(FSortingFields->Items(I).Field) < 0) FSortingFields->Delete(I);
  } else {
    FSortingFields->Clear();
  }
  FGroupingFields->SyncOrders(FSortingFields);
  CheckUpdate();
}

void TcxCustomDataControllerInfo::ChangeGrouping(TcxCustomDataField* AField, Integer AGroupIndex) {
  // Ungrouping a grouped field clears the selection, whose group entries name groups of the
  // current tree.
  if (AGroupIndex < 0 && GroupIndexOf(AField) >= 0) FSelection->Clear();
  FGroupingFields->MoveField(AField, AGroupIndex);
  FGroupingFields->SyncOrders(FSortingFields);
  CheckUpdate();
}

// ---- Selection --------------------------------------------------------------------------------

void TcxCustomDataControllerInfo::ChangeRowSelection(Integer ARowIndex, bool ASelect) {
  CheckRowIndex(ARowIndex);
  Integer Index = 0;
  // The Index from FindRow is handed to Add when the row is new.
  const bool Found = FSelection->FindRow(ARowIndex, Index);
  if (Found && !ASelect) {
    FSelection->DeleteAt(Index);
  } else if (!Found && ASelect && FDataController->CanSelectRow(ARowIndex)) {
    const TcxRowInfo Info = RowInfoOf(ARowIndex);
    // Group rows are stored with level -1 and the group index, and record rows with their level
    // and record index, the form that RemapSelection and RecordsShifted read.
    if (Info.GroupIndex >= 0)
      FSelection->Add(Index, ARowIndex, -1, Info.GroupIndex);
    else
      FSelection->Add(Index, ARowIndex, Info.Level, Info.RecordIndex);
  }
  CheckUpdate();
}

// The anchor stays: a range selected afterwards still starts from it.
void TcxCustomDataControllerInfo::ClearSelection() {
  if (FSelection->Count() > 0) FSelection->Clear();
  CheckUpdate();
}

bool TcxCustomDataControllerInfo::IsRowSelected(Integer ARowIndex) const {
  CheckRowIndex(ARowIndex);
  Integer Index = 0;
  return FSelection->FindRow(ARowIndex, Index);
}

void TcxCustomDataControllerInfo::SelectionRecordsChanged() {
  // Forces the next pass to re-map the selection even when no rows are reordered.
  FRemapSelection = true;
  SelectionChanged();
  CheckUpdate();
}

void TcxCustomDataControllerInfo::CheckSelection() {
  if (FSelection->Count() == 0) return;
  const Integer Count = FDataController->GetRecordCount();
  if (Count == 0) {
    FSelection->Clear();
    return;
  }
  // During a selection delete the entries stay, except while storage is being loaded.
  if (FDataController->InDeleteSelection() && !FDataController->InLoadStorage()) return;
  // A record source that keeps the selection itself keeps its entries.
  if (FDataController->SourceKeepsSelection() && !FDataController->IsInsertThroughSource()) return;
  bool Dropped = false;
  // Record entries past the record count are dropped; group entries are left to RemapSelection.
  for (Integer I = FSelection->Count() - 1; I >= 0; --I)
    if (FSelection->Items(I).Level >= 0 && FSelection->Items(I).Index >= Count) {
      FSelection->DeleteEntry(I);
      Dropped = true;
    }
  if (Dropped) SelectionChanged();
}

// ---- Groups facade ----------------------------------------------------------------------------

TcxCustomDataControllerInfo* TcxDataControllerGroups::Info() const { return FDataController->DataControllerInfo(); }

Integer TcxDataControllerGroups::GetLevelCount() const { return Info()->LevelCount(); }

Integer TcxDataControllerGroups::GetGroupingItemIndex(Integer ALevel) const {
  // Levels outside the grouping give -1.
  if (ALevel < 0 || ALevel >= Info()->LevelCount()) return -1;
  return FDataController->GetItemIndexOfField(Info()->GroupingFields()->Items(ALevel).Field);
}

Integer TcxDataControllerGroups::GetLevel(Integer AGroupIndex) const { return Info()->DataGroups()->LevelOf(AGroupIndex); }

Integer TcxDataControllerGroups::GetChildCount(Integer AGroupIndex) const {
  return Info()->DataGroups()->ChildCount(AGroupIndex);
}

Integer TcxDataControllerGroups::GetChildIndex(Integer AGroupIndex, Integer AIndex) const {
  return Info()->DataGroups()->ChildGroup(AGroupIndex, AIndex);
}

Integer TcxDataControllerGroups::GetChildRecordIndex(Integer AGroupIndex, Integer AIndex) const {
  const Integer P = Info()->DataGroups()->ChildRecordPosition(AGroupIndex, AIndex);
  return P < 0 ? -1 : Info()->GetRecordListItem(P);
}

Integer TcxDataControllerGroups::GetGroupIndexOfRow(Integer ARowIndex) const { return Info()->GroupIndexOfRow(ARowIndex); }

void TcxDataControllerGroups::GetRecordsOfGroup(Integer AGroupIndex, std::vector<Integer>& AList) const {
  Info()->GetRecordsOfGroup(AGroupIndex, AList);
}

void TcxDataControllerGroups::GetRecordsOfRow(Integer ARowIndex, std::vector<Integer>& AList) const {
  // GetRowInfo checks the row. A group row yields all its records; a record row yields its one
  // record.
  const TcxRowInfo R = Info()->GetRowInfo(ARowIndex);
  if (R.GroupIndex >= 0)
    Info()->GetRecordsOfGroup(R.GroupIndex, AList);
  else
    AList.push_back(R.RecordIndex);
}
