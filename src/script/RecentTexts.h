// A small table in front of a text-keyed cache: the texts met lately, each in
// a slot picked by a cheap fingerprint (length and a few bytes at both ends
// and in the middle) instead of a hash of every byte.
//
// A slot remembers the cache's own key and value; a lookup is good only when
// the key compares equal to the text, so a slot can never give the entry of
// another text, whatever the scripts do between lookups (reloading, replacing
// lines, building commands at run time). Two texts with one fingerprint only
// push each other out. The owner clears the table whenever the cache behind
// it drops entries, since the slots point into it.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vek {

template <class Value, size_t kSlots = 1024>
class TRecentTexts {
    static_assert((kSlots & (kSlots - 1)) == 0, "the slot count is a power of two");

public:
    // The value remembered for this text, or nullptr.
    Value* Find(std::string_view text) const {
        const Slot& s = slots_[SlotOf(text)];
        if (!s.key || !Same(*s.key, text)) return nullptr;
        return s.value;
    }
    // `key` and `value` belong to the cache behind the table and must stay
    // put until the next Clear.
    void Put(const std::string& key, Value* value) { slots_[SlotOf(key)] = Slot{&key, value}; }
    void Clear() { slots_.fill(Slot{}); }

private:
    struct Slot {
        const std::string* key = nullptr;
        Value* value = nullptr;
    };

    // Fixed-size copies compile to single loads; a copy of a variable size
    // would be a library call per lookup.
    static uint64_t Load8(const char* p) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    static uint64_t Head(std::string_view t) {
        if (t.size() >= 8) return Load8(t.data());
        uint64_t v = 0;
        for (size_t i = 0; i < t.size(); ++i) v |= uint64_t{static_cast<uint8_t>(t[i])} << (8 * i);
        return v;
    }
    static bool Same(std::string_view a, std::string_view b) {
        const size_t n = a.size();
        if (n != b.size()) return false;
        if (n < 8) return Head(a) == Head(b);
        if (n > 16) return a == b;
        // Two overlapping words cover 8 to 16 bytes.
        return Load8(a.data()) == Load8(b.data()) && Load8(a.data() + n - 8) == Load8(b.data() + n - 8);
    }
    static size_t SlotOf(std::string_view t) {
        const size_t n = t.size();
        const uint64_t head = Head(t);
        const uint64_t tail = n > 8 ? Load8(t.data() + n - 8) : 0;
        const uint64_t middle = n > 16 ? Load8(t.data() + n / 2 - 4) : 0;
        uint64_t h = (head ^ (n * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ tail ^ (h >> 31)) * 0x94D049BB133111EBull;
        h = (h ^ middle ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
        return static_cast<size_t>(h >> 40) & (kSlots - 1);
    }

    std::array<Slot, kSlots> slots_{};
};

}  // namespace vek
