// THashTable: the name-to-value table behind pack indexes (".hash" files and
// the index block inside version 2.0 and 3.0 packs) and the label logs.
//
// Names are folded with FoldCase and spread over a fixed number of buckets by
// NameHash; a secondary hash is compared before the name. Values live in one
// byte store and are addressed by their offset in it, so a location stays
// valid while the store grows. A 32-slot TStringCache remembers where the most
// recently found names are.
//
// Stored form: "HashVer1.3" (or the older "HashVer1.2", which has no
// secondary hashes), bucket count, entry count, value store length, data
// length, then the data block: compressed with BpeCompress and enciphered with
// CipherBlock (seed 1064).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/MemoryStream.h"

namespace vek {

// Σ byte_i × (((i + 1) AND 0xFF) XOR 0xE7), 32-bit wrapping, over folded names.
uint32_t SecondaryNameHash(std::string_view folded);

class TStringCache {
public:
    explicit TStringCache(size_t slots = 32) : hashes_(slots), keys_(slots), locations_(slots), used_(slots) {}

    bool Find(std::string_view key, uint32_t hash, uint64_t& location) const;
    // Overwrites the slot holding the same key, else the next slot in turn.
    void Insert(std::string_view key, uint32_t hash, uint64_t location);
    void Clear();

private:
    int SlotOf(std::string_view key, uint32_t hash) const;

    // Kept apart so that a scan reads the hashes alone.
    std::vector<uint32_t> hashes_;
    std::vector<std::string> keys_;
    std::vector<uint64_t> locations_;
    std::vector<uint8_t> used_;
    size_t next_ = 0;
};

class THashTable {
public:
    // Secondary hash of an entry that matches any name.
    static constexpr uint32_t kAnySecondary = 0xFFFFFFFFu;

    // Names live in one pool rather than one allocation each: a pack index
    // holds tens of thousands, and opening sixteen packs must stay quick.
    struct Entry {
        uint32_t secondary = 0;
        uint32_t nameStart = 0;   // in the name pool
        uint32_t nameLength = 0;
        uint64_t offset = 0;      // of the value in the store
    };

    explicit THashTable(uint32_t buckets);

    uint32_t BucketCount() const { return static_cast<uint32_t>(buckets_.size()); }
    size_t Count() const { return count_; }
    const std::vector<Entry>& Bucket(uint32_t i) const { return buckets_[i]; }
    // The name of an entry: folded, as stored.
    std::string_view NameOf(const Entry& e) const { return std::string_view(names_).substr(e.nameStart, e.nameLength); }
    const std::vector<uint8_t>& Store() const { return store_; }

    void Clear();

    // Value location of a name (folded here), or false.
    bool Find(std::string_view name, uint64_t& location);
    // The same for a name the caller folded and hashed with NameHash already
    // (the data-file layer asks sixteen tables with one name).
    bool FindFolded(std::string_view folded, uint32_t hash, uint64_t& location);

    // `size` bytes of the store at `location`; empty when they run past it.
    std::span<const uint8_t> Value(uint64_t location, size_t size) const;

    // Appends the value to the store and an entry for the name (folded here);
    // returns the value's location. The caller makes sure the name is new.
    uint64_t Add(std::string_view name, std::span<const uint8_t> value);
    // Overwrites a value in place; false when it runs past the store.
    bool SetValue(uint64_t location, std::span<const uint8_t> value);
    // Stores the value under the name: in place when the name has a value of
    // that size, else appended (a damaged entry pointing past the store is
    // pointed at the new value) or added.
    void Put(std::string_view name, std::span<const uint8_t> value);

    // Reads a stored table: `Load` from a whole buffer, `LoadFromStream` from
    // the stream's position (which then stands after the table). On failure
    // the table is empty and `error` says why.
    bool Load(std::span<const uint8_t> data, std::string* error = nullptr);
    bool LoadFromStream(TMemoryStream& stream, std::string* error = nullptr);

    // The stored form, as version 1.3.
    std::vector<uint8_t> Save() const;
    void SaveToStream(TMemoryStream& stream) const;

private:
    bool Parse(std::span<const uint8_t> data, size_t& used, std::string* error);
    Entry* FindEntry(std::string_view folded, uint32_t hash);
    void AddEntry(std::string_view storedName, uint32_t bucket, uint32_t secondary, uint64_t offset);

    std::vector<std::vector<Entry>> buckets_;
    std::string names_;
    std::vector<uint8_t> store_;
    size_t count_ = 0;
    TStringCache cache_{32};
};

}  // namespace vek
