// The engine's key store (see KeyStore.h).
#include "platform/KeyStore.h"

#include <algorithm>
#include <cstring>

#include "base/ByteStream.h"
#include "base/ShiftJis.h"

namespace vek {
namespace {

constexpr char kMagic[16] = "VekKeyStore1";
constexpr size_t kHeaderBytes = sizeof kMagic + 4;
// The smallest key (empty path, no values) and value (empty name, integer).
constexpr size_t kMinKeyBytes = 4 + 4;
constexpr size_t kMinValueBytes = 4 + 1 + 4;

// Splits a path at single-byte backslashes only, because NextCharPos steps over whole characters
// and a trail byte equal to '\\' never splits. Empty components are dropped, so `\A\\B\` gives the
// two parts A and B.
std::vector<std::string_view> Components(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i < path.size();) {
        const size_t next = NextCharPos(path, i);
        if (next - i == 1 && path[i] == '\\') {
            if (i > start) parts.push_back(path.substr(start, i - start));
            start = next;
        }
        i = next;
    }
    if (start < path.size()) parts.push_back(path.substr(start));
    return parts;
}

// ASCII letters lowered, two-byte characters kept whole: the registry's
// names are case-blind in Latin letters, and a trail byte is never a letter
// of its own.
std::string Fold(std::string_view text) {
    std::string out(text);
    for (size_t i = 0; i < out.size();) {
        const size_t next = NextCharPos(out, i);
        if (next - i == 1 && out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
        i = next;
    }
    return out;
}

// Fold changes only ASCII letters in place, so a folded text is as long as the original; texts of
// unequal size can never match, and the size test skips both copies.
bool SameFolded(std::string_view a, std::string_view b) { return a.size() == b.size() && Fold(a) == Fold(b); }

// A depth of 1 is a root alone.
size_t Depth(std::string_view normalised) { return Components(normalised).size(); }

std::string_view LastComponent(std::string_view normalised) {
    const std::vector<std::string_view> parts = Components(normalised);
    return parts.empty() ? std::string_view() : parts.back();
}

void PutString(ByteWriter& w, std::string_view s) {
    w.U32(static_cast<uint32_t>(s.size()));
    w.Bytes(s);
}

bool TakeString(ByteReader& r, std::string& out) {
    const uint32_t n = r.U32();
    // The length is checked against the bytes left before any read, so a corrupt length cannot
    // make a huge string.
    if (!r.Ok() || n > r.Remaining()) return false;
    out = r.String(n);
    return r.Ok();
}

bool Fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

}  // namespace

// Rejoins the components with single separators but keeps their case; folding happens only where a
// path is used as a map key.
std::string NormaliseKeyPath(std::string_view path) {
    std::string out;
    for (std::string_view part : Components(path)) {
        if (!out.empty()) out += '\\';
        out.append(part);
    }
    return out;
}

// ---- file form ---------------------------------------------------------------

size_t TKeyStore::EncodedSize(const TKeys& keys) {
    // Mirrors EncodeKeys byte for byte. Each key costs a 4-byte path length, the path and a 4-byte
    // value count. Each value costs a 4-byte name length, the name and a kind byte, then 4 integer
    // bytes, or a 4-byte length and the text. For example, key "A" with one integer value "x"
    // costs 8+1 plus 4+1+1+4, which is 19 bytes.
    size_t bytes = kHeaderBytes;
    for (const auto& [folded, key] : keys) {
        bytes += kMinKeyBytes + key.path.size();
        for (const TKeyValue& v : key.values) bytes += 4 + v.name.size() + 1 + (v.isInteger ? 4 : 4 + v.text.size());
    }
    return bytes;
}

std::string TKeyStore::EncodeKeys(const TKeys& keys) {
    std::vector<const TKey*> ordered;
    ordered.reserve(keys.size());
    for (const auto& [folded, key] : keys) ordered.push_back(&key);
    // Keys are written in creation order, not the map's folded order. Load re-creates them in file
    // order, so SubKeys keeps its order across a save and load.
    std::sort(ordered.begin(), ordered.end(), [](const TKey* a, const TKey* b) { return a->order < b->order; });
    ByteWriter w;
    w.Bytes(kMagic, sizeof kMagic);
    w.U32(static_cast<uint32_t>(ordered.size()));
    for (const TKey* key : ordered) {
        PutString(w, key->path);
        w.U32(static_cast<uint32_t>(key->values.size()));
        for (const TKeyValue& v : key->values) {
            PutString(w, v.name);
            w.U8(v.isInteger ? 1 : 0);
            if (v.isInteger) w.I32(v.integer);
            else PutString(w, v.text);
        }
    }
    const std::vector<uint8_t>& bytes = w.Data();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string TKeyStore::Encode() const { return EncodeKeys(keys_); }

bool TKeyStore::Load(std::string_view bytes, std::string* why) {
    // Clearing first means every failure below leaves the store empty. The new keys are built in a
    // local map and take its place only at the end.
    keys_.clear();
    counter_ = 0;
    if (bytes.size() > kMaxBytes) return Fail(why, "the key store is larger than its cap");
    ByteReader r(bytes.data(), bytes.size());
    char magic[sizeof kMagic];
    if (!r.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0)
        return Fail(why, "not a key store (bad magic)");
    const uint32_t keyCount = r.U32();
    // Each key needs at least kMinKeyBytes, so a count above remaining/8 cannot be honest. This
    // bounds the loop before anything is built.
    if (!r.Ok() || keyCount > r.Remaining() / kMinKeyBytes) return Fail(why, "the key count runs past the end");
    TKeys keys;
    uint64_t counter = 0;
    size_t values = 0;
    size_t encoded = kHeaderBytes;  // the file form of what was read so far
    for (uint32_t k = 0; k < keyCount; ++k) {
        std::string path;
        if (!TakeString(r, path)) return Fail(why, "a key path runs past the end");
        // Paths are normalised on load, so spellings that fold to one path merge into one key
        // through Make. A repeated value name in the merged key then fails below.
        path = NormaliseKeyPath(path);
        if (path.empty()) return Fail(why, "a key has no name");
        if (path.size() > kMaxPathBytes) return Fail(why, "a key path is longer than the cap");
        const uint32_t valueCount = r.U32();
        if (!r.Ok() || valueCount > r.Remaining() / kMinValueBytes)
            return Fail(why, "a value count runs past the end");
        values += valueCount;
        if (values > kMaxValues) return Fail(why, "more values than the cap");
        // Make adds the bytes of any ancestor keys it had to create, which the file need not list.
        // Growth through implicit parents therefore hits the cap while reading, not only at the
        // end.
        TKey& key = Make(keys, path, counter, &encoded);
        if (encoded > kMaxBytes) return Fail(why, "the key store is larger than its caps");
        for (uint32_t i = 0; i < valueCount; ++i) {
            TKeyValue v;
            if (!TakeString(r, v.name)) return Fail(why, "a value name runs past the end");
            const uint8_t kind = r.U8();
            if (!r.Ok() || kind > 1) return Fail(why, "a value has an unknown kind");
            v.isInteger = kind == 1;
            if (v.isInteger) v.integer = r.I32();
            else if (!TakeString(r, v.text)) return Fail(why, "a value text runs past the end");
            if (!r.Ok()) return Fail(why, "a value runs past the end");
            // Names compare case-blind here, as in Write, so a file cannot hold two values that
            // Read could not tell apart.
            for (const TKeyValue& other : key.values)
                if (SameFolded(other.name, v.name)) return Fail(why, "a key holds one value name twice");
            encoded += 4 + v.name.size() + 1 + (v.isInteger ? 4 : 4 + v.text.size());
            key.values.push_back(std::move(v));
        }
    }
    // Trailing bytes reject the whole file.
    if (!r.AtEnd()) return Fail(why, "bytes after the last key");
    // Repeats the caps over the finished map, whose merged keys may differ from the running
    // totals.
    if (!WithinCaps(keys)) return Fail(why, "the key store is larger than its caps");
    keys_ = std::move(keys);
    // The counter continues after the loaded orders, so keys made later sort after them.
    counter_ = counter;
    return true;
}

// ---- changes -------------------------------------------------------------------

TKeyStore::TKey& TKeyStore::Make(TKeys& keys, const std::string& path, uint64_t& counter, size_t* madeBytes) {
    // Walks the prefixes of the path, inserting each missing one under its folded form with the
    // next order number. An existing key keeps the spelling it was first made with. For example,
    // "HKCU\Soft\Game" on an empty map makes three keys with orders 1, 2 and 3. The path needs at
    // least one component, or no key is found.
    const std::vector<std::string_view> parts = Components(path);
    std::string sofar;
    TKey* key = nullptr;
    for (std::string_view part : parts) {
        if (!sofar.empty()) sofar += '\\';
        sofar.append(part);
        auto [it, made] = keys.try_emplace(Fold(sofar));
        if (made) {
            it->second.path = sofar;
            it->second.order = ++counter;
            if (madeBytes) *madeBytes += kMinKeyBytes + sofar.size();
        }
        key = &it->second;
    }
    return *key;
}

bool TKeyStore::WithinCaps(const TKeys& keys) {
    size_t values = 0;
    for (const auto& [folded, key] : keys) values += key.values.size();
    // Recounts the whole candidate map rather than tracking deltas.
    return values <= kMaxValues && EncodedSize(keys) <= kMaxBytes;
}

bool TKeyStore::Commit(TKeys next) {
    if (!WithinCaps(next)) return false;
    // The saver sees the candidate before the store changes. Callers copy their counter into
    // counter_ only after Commit succeeds, so a refused change leaves the order numbers untouched
    // too.
    if (saver_ && !saver_(EncodeKeys(next))) return false;
    keys_ = std::move(next);
    return true;
}

bool TKeyStore::HasKey(std::string_view path) const {
    const std::string p = NormaliseKeyPath(path);
    if (p.empty()) return false;
    // A root alone counts as existing even with no map entry.
    return Depth(p) == 1 || keys_.count(Fold(p)) != 0;
}

bool TKeyStore::CreateKey(std::string_view path) {
    const std::string p = NormaliseKeyPath(path);
    if (p.empty() || p.size() > kMaxPathBytes) return false;
    // An existing key succeeds without a save. A root alone therefore never gets an entry here.
    if (HasKey(p)) return true;
    TKeys next = keys_;
    uint64_t counter = counter_;
    Make(next, p, counter);
    if (!Commit(std::move(next))) return false;
    counter_ = counter;
    return true;
}

bool TKeyStore::DeleteKey(std::string_view path) {
    const std::string p = NormaliseKeyPath(path);
    // Roots cannot be deleted, even when a value was written to one.
    if (p.empty() || Depth(p) == 1) return false;
    const std::string folded = Fold(p);
    if (!keys_.count(folded)) return false;
    TKeys next = keys_;
    // The trailing separator keeps "a\b" from also taking "a\bc". Folded keys match children of
    // any spelling.
    const std::string below = folded + '\\';
    for (auto it = next.begin(); it != next.end();) {
        if (it->first == folded || it->first.compare(0, below.size(), below) == 0) it = next.erase(it);
        else ++it;
    }
    return Commit(std::move(next));
}

bool TKeyStore::Write(std::string_view path, TKeyValue value) {
    const std::string p = NormaliseKeyPath(path);
    if (p.empty() || p.size() > kMaxPathBytes) return false;
    TKeys next = keys_;
    uint64_t counter = counter_;
    TKey& key = Make(next, p, counter);
    auto same = std::find_if(key.values.begin(), key.values.end(),
                             [&](const TKeyValue& v) { return SameFolded(v.name, value.name); });
    // A case-blind match replaces the old value in place, so it keeps its place among ValueNames.
    if (same != key.values.end()) {
        // The value keeps the name it was made with, as the registry's do.
        value.name = std::move(same->name);
        *same = std::move(value);
    } else {
        key.values.push_back(std::move(value));
    }
    if (!Commit(std::move(next))) return false;
    counter_ = counter;
    return true;
}

bool TKeyStore::WriteText(std::string_view path, std::string_view name, std::string_view text) {
    TKeyValue v;
    v.name = std::string(name);
    v.text = std::string(text);
    return Write(path, std::move(v));
}

bool TKeyStore::WriteInteger(std::string_view path, std::string_view name, int32_t value) {
    TKeyValue v;
    v.name = std::string(name);
    v.isInteger = true;
    v.integer = value;
    return Write(path, std::move(v));
}

std::optional<TKeyValue> TKeyStore::Read(std::string_view path, std::string_view name) const {
    // A root that was never written to has no entry, so it reads nothing.
    const auto it = keys_.find(Fold(NormaliseKeyPath(path)));
    if (it == keys_.end()) return std::nullopt;
    for (const TKeyValue& v : it->second.values)
        if (SameFolded(v.name, name)) return v;
    return std::nullopt;
}

bool TKeyStore::DeleteValue(std::string_view path, std::string_view name) {
    const std::string folded = Fold(NormaliseKeyPath(path));
    const auto it = keys_.find(folded);
    if (it == keys_.end()) return false;
    const auto& values = it->second.values;
    const auto same =
        std::find_if(values.begin(), values.end(), [&](const TKeyValue& v) { return SameFolded(v.name, name); });
    if (same == values.end()) return false;
    TKeys next = keys_;
    // `same` points into keys_, not next, so its index is used instead. next[folded] exists
    // because next is a copy.
    next[folded].values.erase(next[folded].values.begin() + (same - values.begin()));
    return Commit(std::move(next));
}

std::vector<std::string> TKeyStore::SubKeys(std::string_view path) const {
    const std::string p = NormaliseKeyPath(path);
    if (p.empty()) return {};
    const std::string below = Fold(p) + '\\';
    const size_t depth = Depth(p) + 1;
    std::vector<const TKey*> children;
    // The map is ordered by folded path, so every key below `below` lies in one run from
    // lower_bound. The depth test keeps only direct children.
    for (auto it = keys_.lower_bound(below); it != keys_.end() && it->first.compare(0, below.size(), below) == 0;
         ++it)
        if (Depth(it->second.path) == depth) children.push_back(&it->second);
    // Sorting by order gives creation order, not alphabetical order.
    std::sort(children.begin(), children.end(), [](const TKey* a, const TKey* b) { return a->order < b->order; });
    std::vector<std::string> names;
    names.reserve(children.size());
    // The name comes from the stored path, so it keeps its first spelling.
    for (const TKey* key : children) names.emplace_back(LastComponent(key->path));
    return names;
}

std::vector<std::string> TKeyStore::ValueNames(std::string_view path) const {
    std::vector<std::string> names;
    const auto it = keys_.find(Fold(NormaliseKeyPath(path)));
    if (it != keys_.end())
        for (const TKeyValue& v : it->second.values) names.push_back(v.name);
    return names;
}

size_t TKeyStore::ValueCount() const {
    size_t n = 0;
    // Sums the values held by every key in the store.
    for (const auto& [folded, key] : keys_) n += key.values.size();
    return n;
}

}  // namespace vek
