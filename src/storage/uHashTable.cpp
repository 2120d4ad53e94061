// THashTable and TStringCache (see uHashTable.h). Every count and length of a
// stored table comes from a file that may be damaged, so the parser checks
// each against the bytes it has before using it.
#include "storage/uHashTable.h"

#include "base/ByteStream.h"
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "storage/BpeLib.h"
#include "storage/PackLib.h"

namespace vek {
namespace {

constexpr uint32_t kTableSeed = 1064;
constexpr size_t kHeaderSize = 32;

bool Fail(std::string* error, std::string what) {
    if (error) *error = std::move(what);
    return false;
}

// The NUL-terminated text of a 16-byte magic field.
std::string MagicText(std::span<const uint8_t> field) {
    size_t n = 0;
    while (n < field.size() && field[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(field.data()), n);
}

}  // namespace

uint32_t SecondaryNameHash(std::string_view folded) {
    uint32_t h = 0;
    for (size_t i = 0; i < folded.size(); ++i)
        h += static_cast<uint32_t>(static_cast<uint8_t>(folded[i])) * (static_cast<uint32_t>((i + 1) & 0xFF) ^ 0xE7u);
    return h;
}

// ---- TStringCache --------------------------------------------------------

bool TStringCache::Find(std::string_view key, uint32_t hash, uint64_t& location) const {
    for (const Slot& s : slots_) {
        if (s.used && s.hash == hash && s.key == key) {
            location = s.location;
            return true;
        }
    }
    return false;
}

void TStringCache::Insert(std::string_view key, uint32_t hash, uint64_t location) {
    if (slots_.empty()) return;
    for (Slot& s : slots_) {
        if (s.used && s.hash == hash && s.key == key) {
            s.location = location;
            return;
        }
    }
    Slot& s = slots_[next_];
    next_ = (next_ + 1) % slots_.size();
    s.location = location;
    s.key.assign(key);
    s.hash = hash;
    s.used = true;
}

void TStringCache::Clear() {
    for (Slot& s : slots_) s = Slot{};
    next_ = 0;
}

// ---- THashTable: lookup and change -------------------------------------

THashTable::THashTable(uint32_t buckets) : buckets_(buckets ? buckets : 1) {}

void THashTable::Clear() {
    for (auto& b : buckets_) b.clear();
    store_.clear();
    count_ = 0;
    cache_.Clear();
}

bool THashTable::Find(std::string_view name, uint64_t& location) {
    const std::string folded = FoldCase(name);
    return FindFolded(folded, NameHash(folded), location);
}

bool THashTable::FindFolded(std::string_view folded, uint32_t hash, uint64_t& location) {
    if (cache_.Find(folded, hash, location)) return true;
    const uint32_t secondary = SecondaryNameHash(folded);
    for (const Entry& e : buckets_[hash % buckets_.size()]) {
        if ((e.secondary == secondary || e.secondary == kAnySecondary) && e.name == folded) {
            location = e.offset;
            cache_.Insert(folded, hash, location);
            return true;
        }
    }
    return false;
}

std::span<const uint8_t> THashTable::Value(uint64_t location, size_t size) const {
    if (location > store_.size() || size > store_.size() - location) return {};
    return std::span<const uint8_t>(store_).subspan(static_cast<size_t>(location), size);
}

uint64_t THashTable::Add(std::string_view name, std::span<const uint8_t> value) {
    const uint64_t location = store_.size();
    store_.insert(store_.end(), value.begin(), value.end());
    Entry e;
    e.name = FoldCase(name);
    e.offset = location;
    e.secondary = SecondaryNameHash(e.name);
    buckets_[NameHash(e.name) % buckets_.size()].push_back(std::move(e));
    ++count_;
    return location;
}

bool THashTable::SetValue(uint64_t location, std::span<const uint8_t> value) {
    if (location > store_.size() || value.size() > store_.size() - location) return false;
    std::copy(value.begin(), value.end(), store_.begin() + static_cast<ptrdiff_t>(location));
    return true;
}

void THashTable::Put(std::string_view name, std::span<const uint8_t> value) {
    const std::string folded = FoldCase(name);
    const uint32_t hash = NameHash(folded);
    uint64_t location;
    if (!FindFolded(folded, hash, location)) {
        Add(folded, value);
        return;
    }
    if (SetValue(location, value)) return;
    const uint64_t fresh = store_.size();
    store_.insert(store_.end(), value.begin(), value.end());
    const uint32_t secondary = SecondaryNameHash(folded);
    for (Entry& e : buckets_[hash % buckets_.size()]) {
        if ((e.secondary == secondary || e.secondary == kAnySecondary) && e.name == folded) {
            e.offset = fresh;
            break;
        }
    }
    cache_.Insert(folded, hash, fresh);
}

// ---- THashTable: stored form ---------------------------------------------

bool THashTable::Load(std::span<const uint8_t> data, std::string* error) {
    size_t used = 0;
    return Parse(data, used, error);
}

bool THashTable::LoadFromStream(TMemoryStream& stream, std::string* error) {
    auto rest = stream.Bytes().subspan(stream.Position());
    size_t used = 0;
    const bool ok = Parse(rest, used, error);
    stream.Seek(stream.Position() + used);
    return ok;
}

bool THashTable::Parse(std::span<const uint8_t> data, size_t& used, std::string* error) {
    Clear();
    ByteReader head(data);
    const std::string version = FoldCase(MagicText(head.View(16)));
    const uint32_t buckets = head.U32();
    head.U32();  // entry count: the buckets themselves say how many there are
    const uint32_t storeLength = head.U32();
    const uint32_t blockLength = head.U32();
    if (head.Failed()) return Fail(error, "hash table is shorter than its header");
    const bool v13 = version == "hashver1.3";
    if (!v13 && version != "hashver1.2") return Fail(error, Sjis("ファイルヘッダが異なります"));
    if (buckets != buckets_.size()) return Fail(error, Sjis("ハッシュテーブルの大きさが異なります"));
    if (blockLength > head.Remaining()) return Fail(error, "hash table data runs past the end of the file");

    std::vector<uint8_t> block(data.begin() + kHeaderSize, data.begin() + kHeaderSize + blockLength);
    used = kHeaderSize + blockLength;
    CipherBlock(block.data(), block.size(), true, kTableSeed);
    std::vector<uint8_t> plain;
    std::string why;
    if (!BpeExpand(block, plain, &why)) return Fail(error, "hash table data: " + why);

    ByteReader in(plain);
    for (auto& bucket : buckets_) {
        const uint16_t n = in.U16();
        for (uint16_t i = 0; i < n && in.Ok(); ++i) {
            Entry e;
            e.name = in.CountedString();
            e.offset = in.U64();
            e.secondary = v13 ? in.U32() : SecondaryNameHash(e.name);
            if (in.Ok()) bucket.push_back(std::move(e)), ++count_;
        }
        if (in.Failed()) break;
    }
    if (in.Failed()) {
        Clear();
        return Fail(error, "hash table entries run past the end of their data");
    }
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
    for (const auto& bucket : buckets_) {
        body.U16(static_cast<uint16_t>(bucket.size()));
        for (const Entry& e : bucket) {
            body.CountedString(e.name);
            body.U64(e.offset);
            body.U32(e.secondary);
        }
    }
    body.Bytes(store_.data(), store_.size());
    std::vector<uint8_t> block = BpeCompress(body.Data());
    CipherBlock(block.data(), block.size(), false, kTableSeed);

    ByteWriter w;
    char magic[16] = "HashVer1.3";
    w.Bytes(magic, sizeof magic);
    w.U32(static_cast<uint32_t>(buckets_.size()));
    w.U32(static_cast<uint32_t>(count_));
    w.U32(static_cast<uint32_t>(store_.size()));
    w.U32(static_cast<uint32_t>(block.size()));
    w.Bytes(block.data(), block.size());
    return w.Take();
}

void THashTable::SaveToStream(TMemoryStream& stream) const {
    const std::vector<uint8_t> bytes = Save();
    stream.Write(bytes.data(), bytes.size());
}

}  // namespace vek
