// Variable store: the ordered list of variables and its hash index.
#include "script/VekCalculationStore.h"

namespace vek {

namespace {

// Keeps a store's variables in insertion order and indexes them by name hash with chained buckets.
// Add links a new variable into its chain at once while the table stays at most half full.
// Removals and bulk replacements only mark the index dirty, and the next Find rebuilds it. Every
// change to the set of variables takes a fresh stamp, and object storages follow the store's
// reporting flag and, after TakeOver, its factory.
constexpr size_t kCapacityStep = 64;

TValueArrayObject* AsObjectArray(TValueArrayCustom* s) {
    return s && s->ElementType() == kElementObject ? static_cast<TValueArrayObject*>(s) : nullptr;
}

}  // namespace

// ---- lookup ------------------------------------------------------------

int TValue::Find(std::string_view foldedName, uint32_t hash, int16_t level) const {
    if (list_.empty()) return -1;
    if (indexDirty_ || buckets_.empty()) RebuildIndex();
    // The bucket count is a power of two, so masking picks the bucket: with 64 buckets a hash of
    // 0x1234 lands in bucket 0x34.
    for (int32_t i = buckets_[hash & (buckets_.size() - 1)]; i >= 0; i = next_[static_cast<size_t>(i)]) {
        const TValueData& d = list_[static_cast<size_t>(i)];
        if (d.level == level && d.hash == hash && d.foldedName == foldedName) return i;
    }
    return -1;
}

void TValue::RebuildIndex() const {
    // There are at least 64 buckets and at least two per variable: 100 variables step 64, 128,
    // then stop at 256.
    size_t buckets = 64;
    while (buckets < list_.size() * 2) buckets *= 2;
    buckets_.assign(buckets, -1);
    next_.assign(list_.size(), -1);
    // Filling from the back keeps every chain in list order.
    for (size_t i = list_.size(); i-- > 0;) {
        int32_t& head = buckets_[list_[i].hash & (buckets - 1)];
        next_[i] = head;
        head = static_cast<int32_t>(i);
    }
    indexDirty_ = false;
}

void TValue::IndexAppend(size_t i) const {
    // Past half full the chains would grow, so the whole table is rebuilt instead: with 64
    // buckets, the 33rd variable marks it dirty.
    if (indexDirty_ || buckets_.empty() || list_.size() * 2 > buckets_.size()) {
        indexDirty_ = true;  // rebuilt at the next lookup
        return;
    }
    next_.push_back(-1);
    // The walk goes to the chain's end because the new index is the largest and must stay last.
    int32_t* link = &buckets_[list_[i].hash & (buckets_.size() - 1)];
    while (*link >= 0) link = &next_[static_cast<size_t>(*link)];
    *link = static_cast<int32_t>(i);
}

// ---- changes -----------------------------------------------------------

void TValue::UpdateCapacity() {
    // Rounded up to the step: 1 to 64 variables give 64, 65 give 128, and none gives 0.
    capacity_ = (list_.size() + kCapacityStep - 1) / kCapacityStep * kCapacityStep;
    if (list_.capacity() < capacity_) list_.reserve(capacity_);
}

void TValue::Restamp() {
    // One counter for every store, so a new store never repeats an old stamp.
    static uint64_t counter = 0;
    stamp_ = ++counter;
}

TValueData& TValue::Add(TValueData data) {
    Restamp();
    if (auto* objects = AsObjectArray(data.storage.get())) objects->SetReporting(reporting_);
    list_.push_back(std::move(data));
    UpdateCapacity();
    IndexAppend(list_.size() - 1);
    return list_.back();
}

void TValue::FreeStorage(TValueData& data) {
    // Shrinking to zero first is what releases the objects the elements own; dropping the storage
    // alone does not call the factory.
    if (data.storage) data.storage->SetLength(0);
    data.storage.reset();
}

void TValue::Delete(size_t index) {
    if (index >= list_.size()) return;
    Restamp();
    // Take the variable out first: a destroy callback may look at the store.
    TValueData data = std::move(list_[index]);
    list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(index));
    UpdateCapacity();
    // Erasing shifted every later index, so the chains no longer hold.
    indexDirty_ = true;
    FreeStorage(data);
}

void TValue::DeleteLevelsAbove(int level) {
    for (size_t i = list_.size(); i-- > 0;)
        if (i < list_.size() && list_[i].level > level) Delete(i);
}

void TValue::Clear() {
    Restamp();
    // The list is moved out before anything is freed, so callbacks see an empty store.
    std::vector<TValueData> old = std::move(list_);
    list_.clear();
    capacity_ = 0;
    indexDirty_ = true;
    for (auto& d : old) FreeStorage(d);
}

void TValue::TakeOver(TValue& staged) {
    Clear();
    list_ = std::move(staged.list_);
    staged.list_.clear();
    staged.Restamp();
    staged.UpdateCapacity();
    staged.indexDirty_ = true;
    for (auto& d : list_)
        if (auto* objects = AsObjectArray(d.storage.get())) {
            objects->SetFactory(objects_);
            objects->SetReporting(reporting_);
        }
    Restamp();
    UpdateCapacity();
    indexDirty_ = true;
}

void TValue::SetReporting(bool on) {
    reporting_ = on;
    for (auto& d : list_)
        if (auto* objects = AsObjectArray(d.storage.get())) objects->SetReporting(on);
}

}  // namespace vek
