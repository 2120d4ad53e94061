// THashTable and TStringCache (see uHashTable.h). Every count and length of a
// stored table comes from a file that may be damaged, so the parser checks
// each against the bytes it has before using it.
#include "storage/uHashTable.h"

#include <algorithm>

#include "base/ByteStream.h"
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "storage/BpeLib.h"
#include "storage/PackLib.h"

namespace vek {
namespace {

// Passed to CipherBlock by both Parse and Save, so a table saved here can only be read back with
// the same value.
constexpr uint32_t kTableSeed = 1064;
// The 16-byte magic plus four 32-bit fields: bucket count, entry count, store length, block
// length.
constexpr size_t kHeaderSize = 32;

bool Fail(std::string* error, std::string what) {
    if (error) *error = std::move(what);
    return false;
}

// The NUL-terminated text of a 16-byte magic field.
std::string MagicText(std::span<const uint8_t> field) {
    // Stops at the first NUL or at the field's end, so a magic with no NUL keeps all 16 bytes.
    size_t n = 0;
    while (n < field.size() && field[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(field.data()), n);
}

}  // namespace

uint32_t SecondaryNameHash(std::string_view folded) {
    uint32_t h = 0;
    // Position i weighs ((i + 1) AND 0xFF) XOR 0xE7: for "ab", 0x61 × 230 + 0x62 × 229 = 22310 +
    // 22442 = 44752.
    for (size_t i = 0; i < folded.size(); ++i)
        h += static_cast<uint32_t>(static_cast<uint8_t>(folded[i])) * (static_cast<uint32_t>((i + 1) & 0xFF) ^ 0xE7u);
    return h;
}

// ---- TStringCache --------------------------------------------------------

int TStringCache::SlotOf(std::string_view key, uint32_t hash) const {
    // Every slot is scanned, comparing the cheap hash first; `used_` excludes slots emptied by
    // Clear, whose old key strings are still there.
    for (size_t i = 0; i < hashes_.size(); ++i)
        if (hashes_[i] == hash && used_[i] && keys_[i] == key) return static_cast<int>(i);
    return -1;
}

bool TStringCache::Find(std::string_view key, uint32_t hash, uint64_t& location) const {
    const int i = SlotOf(key, hash);
    if (i < 0) return false;
    location = locations_[static_cast<size_t>(i)];
    return true;
}

void TStringCache::Insert(std::string_view key, uint32_t hash, uint64_t location) {
    // A cache built with zero slots stores nothing, which also keeps the modulo below from
    // dividing by zero.
    if (hashes_.empty()) return;
    int i = SlotOf(key, hash);
    if (i < 0) {
        // New keys take slots in turn, so once all are full the oldest insertion is evicted: with
        // 32 slots, the 33rd new key overwrites slot 0.
        i = static_cast<int>(next_);
        next_ = (next_ + 1) % hashes_.size();
        keys_[static_cast<size_t>(i)].assign(key);
        hashes_[static_cast<size_t>(i)] = hash;
        used_[static_cast<size_t>(i)] = 1;
    }
    // A key already cached keeps its slot and only gets the new location.
    locations_[static_cast<size_t>(i)] = location;
}

void TStringCache::Clear() {
    // Only the flags are reset; the key strings stay allocated and SlotOf ignores them.
    std::fill(used_.begin(), used_.end(), 0);
    next_ = 0;
}

// ---- THashTable: lookup and change -------------------------------------

THashTable::THashTable(uint32_t buckets) : buckets_(buckets ? buckets : 1) {}

// The bucket count stays; the cache is emptied too, so no location from the old contents can be
// returned.
void THashTable::Clear() {
    for (auto& b : buckets_) b.clear();
    names_.clear();
    store_.clear();
    count_ = 0;
    cache_.Clear();
}

THashTable::Entry* THashTable::FindEntry(std::string_view folded, uint32_t hash) {
    const uint32_t secondary = SecondaryNameHash(folded);
    // The first matching entry in bucket order wins, so a second entry with the same name is never
    // found; kAnySecondary passes the hash test and leaves the name comparison to decide.
    for (Entry& e : buckets_[hash % buckets_.size()]) {
        if ((e.secondary == secondary || e.secondary == kAnySecondary) && NameOf(e) == folded) return &e;
    }
    return nullptr;
}

void THashTable::AddEntry(std::string_view storedName, uint32_t bucket, uint32_t secondary, uint64_t offset) {
    Entry e;
    e.secondary = secondary;
    // Entries refer to the pool by start and length rather than by pointer, so later appends that
    // reallocate `names_` leave them valid.
    e.nameStart = static_cast<uint32_t>(names_.size());
    e.nameLength = static_cast<uint32_t>(storedName.size());
    e.offset = offset;
    names_.append(storedName);
    buckets_[bucket].push_back(e);
    ++count_;
}

// FindFolded trusts the caller's folding and hash; a name folded or hashed differently misses both
// the cache and the right bucket.
bool THashTable::Find(std::string_view name, uint64_t& location) {
    const std::string folded = FoldCase(name);
    return FindFolded(folded, NameHash(folded), location);
}

bool THashTable::FindFolded(std::string_view folded, uint32_t hash, uint64_t& location) {
    // The cache is keyed by name and hash; only locations found in the buckets are put into it.
    if (cache_.Find(folded, hash, location)) return true;
    const Entry* e = FindEntry(folded, hash);
    if (!e) return false;
    location = e->offset;
    cache_.Insert(folded, hash, location);
    return true;
}

std::span<const uint8_t> THashTable::Value(uint64_t location, size_t size) const {
    // The bound is written as a subtraction so that location + size cannot overflow; a zero-size
    // request at the very end also returns an empty span.
    if (location > store_.size() || size > store_.size() - location) return {};
    return std::span<const uint8_t>(store_).subspan(static_cast<size_t>(location), size);
}

uint64_t THashTable::Add(std::string_view name, std::span<const uint8_t> value) {
    // The location is the store length before the append: the first value of an empty store lands
    // at 0.
    const uint64_t location = store_.size();
    store_.insert(store_.end(), value.begin(), value.end());
    const std::string folded = FoldCase(name);
    // No check for an existing entry is made here, so a repeated name gets a second entry that
    // FindEntry never reaches.
    AddEntry(folded, static_cast<uint32_t>(NameHash(folded) % buckets_.size()), SecondaryNameHash(folded), location);
    return location;
}

bool THashTable::SetValue(uint64_t location, std::span<const uint8_t> value) {
    // Same overflow-free bound as Value; nothing is written when it fails.
    if (location > store_.size() || value.size() > store_.size() - location) return false;
    std::copy(value.begin(), value.end(), store_.begin() + static_cast<ptrdiff_t>(location));
    return true;
}

void THashTable::Put(std::string_view name, std::span<const uint8_t> value) {
    const std::string folded = FoldCase(name);
    const uint32_t hash = NameHash(folded);
    // The store keeps no value lengths: the in-place write succeeds whenever the store reaches far
    // enough past the entry's offset.
    Entry* e = FindEntry(folded, hash);
    if (!e) {
        Add(folded, value);
        return;
    }
    if (SetValue(e->offset, value)) return;
    // A damaged entry pointing past the store gets the value appended.
    e->offset = store_.size();
    store_.insert(store_.end(), value.begin(), value.end());
    // The cache may still hold the old offset for this name, so it is overwritten with the new
    // one.
    cache_.Insert(folded, hash, e->offset);
}

// ---- THashTable: stored form ---------------------------------------------

bool THashTable::Load(std::span<const uint8_t> data, std::string* error) {
    // The count of consumed bytes matters only to LoadFromStream.
    size_t used = 0;
    return Parse(data, used, error);
}

bool THashTable::LoadFromStream(TMemoryStream& stream, std::string* error) {
    // The stream is advanced by what Parse consumed even on failure: nothing for a bad header, the
    // header and block once the block length has been checked.
    auto rest = stream.Bytes().subspan(stream.Position());
    size_t used = 0;
    const bool ok = Parse(rest, used, error);
    stream.Seek(stream.Position() + used);
    return ok;
}

bool THashTable::Parse(std::span<const uint8_t> data, size_t& used, std::string* error) {
    // Clearing first means every failure below leaves the table empty.
    Clear();
    ByteReader head(data);
    // The magic is folded before being compared with the folded literals, so Save's "HashVer1.3"
    // matches.
    const std::string version = FoldCase(MagicText(head.View(16)));
    const uint32_t buckets = head.U32();
    head.U32();  // entry count: the buckets themselves say how many there are
    const uint32_t storeLength = head.U32();
    const uint32_t blockLength = head.U32();
    // The reader fails here when the buffer holds fewer than the 32 header bytes.
    if (head.Failed()) return Fail(error, "hash table is shorter than its header");
    const bool v13 = version == "hashver1.3";
    if (!v13 && version != "hashver1.2") return Fail(error, Sjis("ファイルヘッダが異なります"));
    if (buckets != buckets_.size()) return Fail(error, Sjis("ハッシュテーブルの大きさが異なります"));
    // After the header the reader has used exactly kHeaderSize bytes, so this check keeps the copy
    // below inside `data`.
    if (blockLength > head.Remaining()) return Fail(error, "hash table data runs past the end of the file");

    std::vector<uint8_t> block(data.begin() + kHeaderSize, data.begin() + kHeaderSize + blockLength);
    used = kHeaderSize + blockLength;
    // Deciphered and then expanded: the reverse of Save's order.
    CipherBlock(block.data(), block.size(), true, kTableSeed);
    std::vector<uint8_t> plain;
    std::string why;
    if (!BpeExpand(block, plain, &why)) return Fail(error, "hash table data: " + why);

    ByteReader in(plain);
    names_.reserve(plain.size());
    // Each bucket holds a 16-bit count, then for each entry a 16-bit counted name, a 64-bit offset
    // and, in 1.3 only, a 32-bit secondary hash; 1.2 recomputes that hash from the name.
    for (uint32_t b = 0; b < buckets_.size() && in.Ok(); ++b) {
        const uint16_t n = in.U16();
        buckets_[b].reserve(n);
        for (uint16_t i = 0; i < n && in.Ok(); ++i) {
            auto nameBytes = in.View(in.U16());
            const std::string_view name(reinterpret_cast<const char*>(nameBytes.data()), nameBytes.size());
            const uint64_t offset = in.U64();
            const uint32_t secondary = v13 ? in.U32() : SecondaryNameHash(name);
            // An entry cut short by the end of the data is not added.
            if (in.Ok()) AddEntry(name, b, secondary, offset);
        }
    }
    // A short read anywhere discards every entry read so far.
    if (in.Failed()) {
        Clear();
        return Fail(error, "hash table entries run past the end of their data");
    }
    // The value store follows the last bucket; bytes after `storeLength` are ignored.
    if (storeLength > in.Remaining()) {
        Clear();
        return Fail(error, "hash table value store runs past the end of its data");
    }
    auto store = in.View(storeLength);
    store_.assign(store.begin(), store.end());
    return true;
}

std::vector<uint8_t> THashTable::Save() const {
    ByteWriter body;
    // The same layout Parse reads for version 1.3, with every secondary hash written out.
    for (const auto& bucket : buckets_) {
        body.U16(static_cast<uint16_t>(bucket.size()));
        for (const Entry& e : bucket) {
            body.CountedString(NameOf(e));
            body.U64(e.offset);
            body.U32(e.secondary);
        }
    }
    body.Bytes(store_.data(), store_.size());
    // Compressed and then enciphered, the reverse of Parse.
    std::vector<uint8_t> block = BpeCompress(body.Data());
    CipherBlock(block.data(), block.size(), false, kTableSeed);

    ByteWriter w;
    // The 16-byte field is zero-filled after the text, giving the NUL that MagicText stops at.
    char magic[16] = "HashVer1.3";
    w.Bytes(magic, sizeof magic);
    w.U32(static_cast<uint32_t>(buckets_.size()));
    // Parse skips this count and rebuilds it from the buckets.
    w.U32(static_cast<uint32_t>(count_));
    w.U32(static_cast<uint32_t>(store_.size()));
    w.U32(static_cast<uint32_t>(block.size()));
    w.Bytes(block.data(), block.size());
    return w.Take();
}

void THashTable::SaveToStream(TMemoryStream& stream) const {
    // The whole table is built in memory before the stream is written.
    const std::vector<uint8_t> bytes = Save();
    stream.Write(bytes.data(), bytes.size());
}

}  // namespace vek
