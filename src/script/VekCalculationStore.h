// One variable store: the system, game or local variables of a script thread.
//
// Lookups run for every variable an expression reads, so besides the ordered
// list the store keeps a hash index over (name hash) whose chains stay in list
// order: the first variable that matches level, hash and folded name wins,
// exactly as a linear search of the list would find it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/ByteStream.h"
#include "script/VekCalculationArrays.h"

namespace vek {

enum TAccessFlags : uint16_t {
    kAccessRead = 1,
    kAccessWrite = 2,
    kAccessDelete = 4,
    kAccessAll = 7,  // what a cleared variable has
};

struct TValueData {
    int16_t level = 0;
    uint16_t access = kAccessAll;
    uint32_t hash = 0;            // NameHash of the folded name
    std::string foldedName;       // kept for lookups; not part of the saved form
    std::unique_ptr<TValueArrayCustom> storage;
};

class TValue {
public:
    explicit TValue(IValueObjectFactory* objects = nullptr) : objects_(objects) { Restamp(); }
    // Dropping a store does not call the factory: at shutdown the scene frees
    // its own objects. ClearStore is the way to free owned objects.
    ~TValue() = default;
    TValue(const TValue&) = delete;
    TValue& operator=(const TValue&) = delete;

    size_t Count() const { return list_.size(); }
    // Changes whenever a variable is added or removed, to a value no store
    // of the process has had before, so a caller may keep a variable's
    // storage while its store and this stamp stay the same.
    uint64_t Stamp() const { return stamp_; }
    // The list grows in steps of 64 entries.
    size_t Capacity() const { return capacity_; }
    TValueData& At(size_t i) { return list_[i]; }
    const TValueData& At(size_t i) const { return list_[i]; }

    // Index of the first variable of that level, hash and folded name, or -1.
    int Find(std::string_view foldedName, uint32_t hash, int16_t level) const;
    // Appends a variable; its storage is taken over.
    TValueData& Add(TValueData data);
    // Removes a variable, destroying the objects its storage owns.
    void Delete(size_t index);
    // Removes every variable whose level is above `level`.
    void DeleteLevelsAbove(int level);
    void Clear();
    // Replaces this store's variables with those of `staged` (a store read
    // aside during a load), without destroying or recreating any object:
    // the old variables are freed as by Clear, the staged ones move over
    // and their objects belong to this store's factory; `staged` is left
    // empty.
    void TakeOver(TValue& staged);

    void SetReporting(bool on);
    bool Reporting() const { return reporting_; }
    void SetObjectFactory(IValueObjectFactory* objects) { objects_ = objects; }
    IValueObjectFactory* ObjectFactory() const { return objects_; }

    // The saved form of the store.
    void Save(ByteWriter& out) const;
    // Replaces the store's variables with the saved ones. On failure the
    // variables read so far are freed, the store is left empty and `error`
    // says what went wrong.
    bool Load(ByteReader& in, std::string& error);

private:
    void FreeStorage(TValueData& data);
    void UpdateCapacity();
    void RebuildIndex() const;
    void IndexAppend(size_t i) const;

    void Restamp();

    std::vector<TValueData> list_;
    uint64_t stamp_ = 0;
    size_t capacity_ = 0;
    bool reporting_ = true;
    IValueObjectFactory* objects_;

    // Hash index: buckets_ holds the first list index of each chain, next_
    // the following index of the same bucket (-1 ends a chain).
    mutable std::vector<int32_t> buckets_;
    mutable std::vector<int32_t> next_;
    mutable bool indexDirty_ = false;
};

}  // namespace vek
