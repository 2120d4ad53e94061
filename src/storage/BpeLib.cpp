// Byte-pair compression (see BpeLib.h).
//
// Expansion is on the path of every compressed pack entry, so it remembers
// where each top-level code of a block was first expanded: later occurrences
// are a copy instead of a walk of the pair tree. Every step is bounded: the
// pair stack by the 256 codes (a deeper walk means the table is cyclic) and
// the output by the declared size.
#include "storage/BpeLib.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/ByteStream.h"

namespace vek {
namespace {

constexpr size_t kBlockSize = 8192;
constexpr int kMaxDistinct = 200;
constexpr int kMinPairCount = 3;

bool Fail(std::string* error, const char* what) {
    if (error) *error = what;
    return false;
}

// ---- expansion -----------------------------------------------------------

struct PairTable {
    std::array<uint8_t, 256> left;
    std::array<uint8_t, 256> right;
};

// Reads the run-length coded table: a count above 127 skips count - 127
// literal codes and is followed by one entry at once; otherwise count + 1
// entries follow. An entry is its left byte, and its right byte unless the
// left byte is the entry's own code.
bool ReadPairTable(ByteReader& in, PairTable& t, std::string* error) {
    for (int i = 0; i < 256; ++i) t.left[i] = static_cast<uint8_t>(i);
    int c = 0;
    int count = in.U8();
    for (;;) {
        if (count > 127) {
            c += count - 127;
            count = 0;
        }
        if (c == 256) break;
        if (c > 256) return Fail(error, "pair table skips past code 255");
        for (int i = 0; i <= count; ++i, ++c) {
            if (c >= 256) return Fail(error, "pair table runs past code 255");
            t.left[c] = in.U8();
            if (t.left[c] != c) t.right[c] = in.U8();
        }
        if (c == 256) break;
        count = in.U8();
        if (in.Failed()) break;
    }
    if (in.Failed()) return Fail(error, "pair table is cut off");
    return true;
}

// Writes into `out`, which grows as output appears rather than trusting the
// header up front: a damaged stream must not make us allocate 64 MB for
// nothing. The hot loop keeps the write pointer in locals; byte stores could
// alias the vector's own fields and force reloads otherwise.
class Expander {
public:
    Expander(std::vector<uint8_t>& out, size_t size, size_t inputSize) : out_(out), size_(size) {
        out_.resize(std::min(size_, std::max<size_t>(1 << 16, inputSize * 4)));
    }

    bool Block(const PairTable& t, const uint8_t* packed, size_t n, std::string* error) {
        size_t memoPos[256];
        uint32_t memoLen[256] = {};
        uint8_t stack[256];
        uint8_t* d = out_.data();
        size_t cap = out_.size();
        size_t pos = pos_;
        auto room = [&](size_t need) {
            if (need <= cap - pos) return true;
            if (!Grow(pos, need)) return false;
            d = out_.data();
            cap = out_.size();
            return true;
        };
        for (size_t i = 0; i < n; ++i) {
            uint8_t c = packed[i];
            if (t.left[c] == c) {
                if (pos == cap && !room(1)) return Overflow(error);
                d[pos++] = c;
                continue;
            }
            if (const uint32_t len = memoLen[c]) {
                if (!room(len)) return Overflow(error);
                const uint8_t* from = d + memoPos[c];
                for (uint32_t k = 0; k < len; ++k) d[pos + k] = from[k];
                pos += len;
                continue;
            }
            // First use in this block: walk the pair tree with a stack of
            // pending right halves. Deeper than 256 means a cycle.
            const size_t start = pos;
            const uint8_t top = c;
            size_t sp = 0;
            for (;;) {
                if (t.left[c] == c) {
                    if (pos == cap && !room(1)) return Overflow(error);
                    d[pos++] = c;
                    if (sp == 0) break;
                    c = stack[--sp];
                } else {
                    if (sp == sizeof stack) return Fail(error, "pair table is cyclic");
                    stack[sp++] = t.right[c];
                    c = t.left[c];
                }
            }
            memoPos[top] = start;
            memoLen[top] = static_cast<uint32_t>(std::min<size_t>(pos - start, UINT32_MAX));
        }
        pos_ = pos;
        return true;
    }

    size_t Produced() const { return pos_; }
    void Finish() { out_.resize(pos_); }

private:
    static bool Overflow(std::string* error) { return Fail(error, "stream expands past its declared size"); }

    bool Grow(size_t pos, size_t need) {
        if (need > size_ - pos) return false;
        out_.resize(std::min(size_, std::max(out_.size() * 2, pos + need)));
        return true;
    }

    std::vector<uint8_t>& out_;
    const size_t size_;
    size_t pos_ = 0;
};

// ---- compression ---------------------------------------------------------

// One block, compressed in place: `buf` holds the input bytes and ends as the
// packed bytes; `t` receives the pair table. Each round counts every pair
// exactly and replaces the most frequent one by an unused code; the pass that
// replaces also clears the counts it used, so the table starts the next round
// at zero without a pass of its own.
void CompressBlock(std::vector<uint8_t>& buf, PairTable& t) {
    bool present[256] = {};
    for (uint8_t b : buf) present[b] = true;
    for (int i = 0; i < 256; ++i) t.left[i] = static_cast<uint8_t>(i), t.right[i] = 0;

    static thread_local std::vector<uint16_t> counts(65536);
    auto pairAt = [&](size_t i) { return static_cast<uint16_t>(buf[i] << 8 | buf[i + 1]); };
    int code = 256;
    for (;;) {
        // Next code that is neither a byte of the block nor a pair yet.
        for (--code; code >= 0; --code)
            if (!present[code] && t.left[code] == code) break;
        if (code < 0 || buf.size() < 2) break;

        uint16_t best = 0;
        uint16_t bestPair = 0;
        for (size_t i = 0; i + 1 < buf.size(); ++i) {
            const uint16_t pair = pairAt(i);
            const uint16_t n = ++counts[pair];
            if (n > best) best = n, bestPair = pair;
        }

        const uint8_t l = static_cast<uint8_t>(bestPair >> 8);
        const uint8_t r = static_cast<uint8_t>(bestPair & 0xFF);
        const bool replace = best >= kMinPairCount;
        const size_t n = buf.size();
        size_t w = 0;
        for (size_t i = 0; i < n; ++i) {
            if (i + 1 < n) counts[pairAt(i)] = 0;
            if (replace && i + 1 < n && buf[i] == l && buf[i + 1] == r) {
                if (i + 2 < n) counts[pairAt(i + 1)] = 0;
                buf[w++] = static_cast<uint8_t>(code);
                ++i;
            } else {
                buf[w++] = buf[i];
            }
        }
        buf.resize(w);
        if (!replace) break;
        t.left[code] = l;
        t.right[code] = r;
        present[code] = true;
    }
}

void WriteEntry(ByteWriter& w, const PairTable& t, int c) {
    w.U8(t.left[c]);
    if (t.left[c] != c) w.U8(t.right[c]);
}

// Runs of literal codes become one skip byte, which the reader follows with
// one entry at once; runs of pair codes become a count and their entries.
void WritePairTable(ByteWriter& w, const PairTable& t) {
    auto literal = [&](int c) { return t.left[c] == c; };
    int c = 0;
    while (c < 256) {
        if (literal(c)) {
            int n = 0;
            while (c < 256 && literal(c) && n < 127) ++n, ++c;
            w.U8(static_cast<uint8_t>(n + 127));
            if (c == 256) break;
            WriteEntry(w, t, c++);
        } else {
            int n = 1;
            while (c + n < 256 && !literal(c + n) && n < 128) ++n;
            w.U8(static_cast<uint8_t>(n - 1));
            for (int i = 0; i < n; ++i) WriteEntry(w, t, c++);
        }
    }
}

}  // namespace

std::vector<uint8_t> BpeCompress(std::span<const uint8_t> data) {
    ByteWriter w;
    w.U32(kBpeMagic);
    w.U32(1);
    w.U32(static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> buf;
    buf.reserve(kBlockSize);
    PairTable t;
    size_t pos = 0;
    while (pos < data.size()) {
        buf.clear();
        bool seen[256] = {};
        int distinct = 0;
        while (pos < data.size() && buf.size() < kBlockSize && distinct < kMaxDistinct) {
            const uint8_t b = data[pos++];
            if (!seen[b]) seen[b] = true, ++distinct;
            buf.push_back(b);
        }
        CompressBlock(buf, t);
        WritePairTable(w, t);
        w.U16(static_cast<uint16_t>(buf.size()));
        w.Bytes(buf.data(), buf.size());
    }
    return w.Take();
}

namespace {

// Reads the header of either form; the reader stands on the first block after.
uint32_t ReadHeader(ByteReader& in, uint32_t& flags) {
    uint32_t size = in.U32();
    flags = 0;
    if (size == kBpeMagic) {
        flags = in.U32();
        size = in.U32();
    }
    return size;
}

}  // namespace

uint32_t BpeDeclaredSize(std::span<const uint8_t> stream) {
    ByteReader in(stream);
    uint32_t flags;
    const uint32_t size = ReadHeader(in, flags);
    return in.Ok() ? size : 0;
}

bool BpeExpand(std::span<const uint8_t> stream, std::vector<uint8_t>& out, std::string* error) {
    out.clear();
    ByteReader in(stream);
    uint32_t flags;
    const uint32_t size = ReadHeader(in, flags);
    if (in.Failed()) return Fail(error, "compressed stream is shorter than its header");
    if (size > kBpeMaxSize) return Fail(error, "compressed stream claims more than 64 MB");
    const bool shortLengths = flags & 1;

    Expander x(out, size, stream.size());
    PairTable t;
    while (!in.AtEnd()) {
        if (!ReadPairTable(in, t, error)) return false;
        const size_t n = shortLengths ? in.U16() : in.U32();
        if (in.Failed()) return Fail(error, "block length is cut off");
        auto packed = in.View(n);
        if (in.Failed()) return Fail(error, "block runs past the end of the stream");
        if (!x.Block(t, packed.data(), packed.size(), error)) return false;
    }
    if (x.Produced() != size) return Fail(error, "stream expands to less than its declared size");
    x.Finish();
    return true;
}

}  // namespace vek
