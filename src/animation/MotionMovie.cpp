// Motion movies: parsing, seeking and decoding (see MotionMovie.h).
#include "animation/MotionMovie.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/ByteStream.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vek {
namespace {

// Section tags are 8 bytes and are not checked; the fields marked unused
// are skipped.
constexpr size_t kTag = 8;

static_assert(std::endian::native == std::endian::little, "32-bit frames are copied as they are stored");

int32_t BytesPerPixel(int32_t format) {
    switch (format) {
        case 16: return 3;
        case 17: return 4;
        case 18:
        case 19: return 2;
        default: return 0;
    }
}

void ConvertBgr24(const uint8_t* s, uint32_t* d, int32_t n) {
    for (int32_t x = 0; x < n; ++x, s += 3)
        d[x] = 0xFF000000u | uint32_t{s[2]} << 16 | uint32_t{s[1]} << 8 | s[0];
}

// 16-bit pixels through two 256-entry tables, one per byte: in 5-6-5 and
// 4-4-4-4 every widened channel is an OR of bits that come from one byte
// each (green's top and bottom bits from the high byte, its middle from the
// low), so a pixel is two lookups and an OR.
struct TPixelTables {
    uint32_t low[256];
    uint32_t high[256];
};

// 5-6-5: each channel widened by repeating its top bits (red and blue by
// >> 3, so 31 gives 251, not 255: the format's own rounding).
constexpr TPixelTables Tables565() {
    TPixelTables t{};
    for (uint32_t b = 0; b < 256; ++b) {
        const uint32_t r5 = b >> 3, gHigh = b & 7, gLow = b >> 5, b5 = b & 31;
        t.high[b] = 0xFF000000u | (r5 << 3 | r5 >> 3) << 16 | (gHigh << 5 | gHigh >> 1) << 8;
        t.low[b] = (gLow << 2) << 8 | (b5 << 3 | b5 >> 3);
    }
    return t;
}

// 4-4-4-4, alpha on top: each nibble n becomes n * 17.
constexpr TPixelTables Tables4444() {
    TPixelTables t{};
    for (uint32_t b = 0; b < 256; ++b) {
        t.high[b] = ((b >> 4) * 17) << 24 | ((b & 15) * 17) << 16;
        t.low[b] = ((b >> 4) * 17) << 8 | (b & 15) * 17;
    }
    return t;
}

constexpr TPixelTables k565 = Tables565();
constexpr TPixelTables k4444 = Tables4444();

void Convert16(const TPixelTables& t, const uint8_t* s, uint32_t* d, int32_t n) {
    for (int32_t x = 0; x < n; ++x, s += 2) d[x] = t.low[s[0]] | t.high[s[1]];
}

// 5-6-5 eight pixels at a time where SSE2 exists (the same arithmetic as
// the tables, in 16-bit lanes), the tables for the rest of the row.
void Convert565(const uint8_t* s, uint32_t* d, int32_t n) {
    int32_t x = 0;
#if defined(__SSE2__)
    const __m128i f8 = _mm_set1_epi16(0xF8), fc = _mm_set1_epi16(0xFC), three = _mm_set1_epi16(3),
                  alpha = _mm_set1_epi16(static_cast<int16_t>(0xFF00));
    for (; x + 8 <= n; x += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * x));
        const __m128i r = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(v, 8), f8), _mm_srli_epi16(v, 14));
        const __m128i g = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(v, 3), fc), _mm_and_si128(_mm_srli_epi16(v, 9), three));
        const __m128i b = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(v, 3), f8), _mm_and_si128(_mm_srli_epi16(v, 3), three));
        const __m128i bg = _mm_or_si128(b, _mm_slli_epi16(g, 8));
        const __m128i ra = _mm_or_si128(r, alpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_unpacklo_epi16(bg, ra));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x + 4), _mm_unpackhi_epi16(bg, ra));
    }
#endif
    Convert16(k565, s + 2 * x, d + x, n - x);
}

}  // namespace

// ---- loading -----------------------------------------------------------------

bool TMotionMovie::Fail(std::string why) {
    Reset();
    error_ = std::move(why);
    return false;
}

void TMotionMovie::Reset() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    index_.clear();
    front_ = TBitmap();
    back_ = TBitmap();
    soundStart_ = soundSize_ = framesStart_ = 0;
    framesSize_ = length_ = frameCount_ = 0;
    shownData_ = kNoData;
    shownFrame_ = -1;
    currentFrame_ = currentOffset_ = 0;
    hasAlpha_ = false;
    decodes_ = 0;
    error_.clear();
}

bool TMotionMovie::Load(std::vector<uint8_t> bytes) {
    Reset();
    if (bytes.empty()) return Fail("no data");
    ByteReader r(bytes);
    r.Skip(12);  // file header
    r.Skip(kTag + 4);
    const uint32_t soundSize = r.U32();
    r.Skip(4);
    const size_t soundStart = r.Position();
    if (!r.Ok() || soundSize > r.Remaining()) return Fail("the sound section runs past the end");
    r.Skip(soundSize);
    r.Skip(kTag + 4);
    const uint32_t length = r.U32();
    const uint32_t frameCount = r.U32();
    r.Skip(8);
    const uint32_t framesSize = r.U32();
    const size_t framesStart = r.Position();
    if (!r.Ok() || framesSize > r.Remaining()) return Fail("the frames run past the end");
    r.Skip(framesSize);
    // Every frame has a record of its own, so a frame count the records
    // cannot hold is damage (and would let a seek step for ever).
    if (frameCount > framesSize / kRecordHead) return Fail("more frames than the frame area holds");
    r.Skip(kTag + 4);
    const uint32_t indexCount = r.U32();
    if (!r.Ok() || indexCount > r.Remaining() / 8) return Fail("the index runs past the end");
    index_.reserve(indexCount);
    for (uint32_t i = 0; i < indexCount; ++i) {
        const uint32_t frame = r.U32(), offset = r.U32();
        // Entries that point outside the frames cannot be stepped from.
        if (frame < frameCount && uint64_t{offset} + kRecordHead <= framesSize) index_.emplace_back(frame, offset);
    }
    bytes_ = std::move(bytes);
    soundStart_ = soundStart;
    soundSize_ = soundSize;
    framesStart_ = framesStart;
    framesSize_ = framesSize;
    length_ = length;
    frameCount_ = frameCount;
    return true;
}

std::span<const uint8_t> TMotionMovie::SoundData() const {
    return std::span<const uint8_t>(bytes_).subspan(soundStart_, soundSize_);
}

// ---- seeking -----------------------------------------------------------------

bool TMotionMovie::ReadHead(int64_t offset, Head& head) const {
    if (offset < 0 || offset + kRecordHead > framesSize_) return false;
    ByteReader r(bytes_.data() + framesStart_ + offset, kRecordHead);
    head.next = r.I32();
    head.prev = r.I32();
    head.dataId = r.I32();
    r.I32();
    head.link = r.I32();
    head.size = r.I32();
    head.format = r.I32();
    return true;
}

void TMotionMovie::Nearest(int64_t frame, int64_t& entryFrame, int64_t& entryOffset) const {
    entryFrame = entryOffset = 0;
    const int64_t n = static_cast<int64_t>(index_.size());
    if (n < 2) return;
    auto at = [&](int64_t i) { return static_cast<int64_t>(index_[static_cast<size_t>(i)].first); };
    int64_t step = std::abs(at(1) - at(0));
    if (step == 0) step = 1;
    int64_t i = std::clamp<int64_t>(frame / step - 1, 0, n - 1);
    while (i < n && at(i) <= frame) ++i;
    int64_t pick = n - 1;
    if (i < n) {
        pick = i;
        // Of the first later entry and the one before it, the nearer; the
        // later one on a tie.
        if (i > 0 && frame - at(i - 1) < at(i) - frame) pick = i - 1;
    }
    entryFrame = at(pick);
    entryOffset = index_[static_cast<size_t>(pick)].second;
}

void TMotionMovie::SeekTime(int64_t ms) {
    if (length_ == 0) return SeekFrame(0);
    // 64-bit: a long movie of many frames overflows 32 bits here.
    const int64_t t = std::clamp<int64_t>(ms, 0, length_);
    SeekFrame(t * frameCount_ / length_);
}

void TMotionMovie::SeekFrame(int64_t frame) {
    if (frameCount_ == 0) return;
    const int64_t t = std::clamp<int64_t>(frame, 0, int64_t{frameCount_} - 1);
    if (t == currentFrame_) return;
    int64_t f, offset;
    Nearest(t, f, offset);
    if (currentOffset_ >= 0 && std::abs(currentFrame_ - t) < std::abs(f - t)) {
        f = currentFrame_;
        offset = currentOffset_;
    }
    // At most |t - f| < frame count steps, each through a checked head.
    Head head;
    while (f != t) {
        if (!ReadHead(offset, head)) {
            offset = -1;
            break;
        }
        if (f < t) {
            offset += head.next;
            ++f;
        } else {
            offset += head.prev;
            --f;
        }
    }
    if (offset >= 0 && !ReadHead(offset, head)) offset = -1;
    currentFrame_ = t;
    currentOffset_ = offset;
}

// ---- decoding ----------------------------------------------------------------

TBitmap* TMotionMovie::CurrentBitmap() {
    if (frameCount_ == 0) return nullptr;
    TBitmap* shown = front_.Empty() ? nullptr : &front_;
    // The frame asked for last time is still on show. (Comparing with the
    // shown data's id as well would keep a stale picture when stepping
    // back onto a frame whose number equals that id.)
    if (currentFrame_ == shownFrame_) return shown;
    shownFrame_ = currentFrame_;
    int64_t offset = currentOffset_;
    Head head;
    // Follow the links to the record holding the data; a chain longer than
    // the frames is a cycle.
    for (uint32_t hops = 0;; ++hops) {
        if (!ReadHead(offset, head) || hops > frameCount_) return shown;
        if (head.link == 0) break;
        offset += head.link;
    }
    if (head.dataId == shownData_) return shown;
    if (head.size < 0 || offset + kRecordHead + static_cast<uint32_t>(head.size) > framesSize_) return shown;
    const auto data = std::span<const uint8_t>(bytes_).subspan(
        framesStart_ + static_cast<size_t>(offset) + kRecordHead, static_cast<size_t>(head.size));
    if (!Decode(head, data)) return shown;
    std::swap(front_, back_);
    shownData_ = head.dataId;
    hasAlpha_ = head.format == 2 || head.format == 17 || head.format == 19;
    ++decodes_;
    return &front_;
}

bool TMotionMovie::Decode(const Head& head, std::span<const uint8_t> data) {
    switch (head.format) {
        case 0:
        case 1:
            // The decoder fills by what the JPEG holds: a grey picture in a
            // colour record still gives grey pixels, not garbled colour.
            return jpeg_.DecodeOpaque(data, back_);
        case 2: {
            ByteReader r(data);
            const auto colour = r.View(r.U32());
            const auto alpha = r.View(r.U32());
            if (!r.Ok()) return false;
            // The colour JPEG gives the size; where the alpha JPEG does not
            // reach, the pixels stay opaque.
            return jpeg_.DecodeOpaque(colour, back_) && jpeg_.DecodeAlpha(alpha, back_);
        }
        case 16:
        case 17:
        case 18:
        case 19: return DecodeRaw(head.format, data);
        default: return false;
    }
}

bool TMotionMovie::DecodeRaw(int32_t format, std::span<const uint8_t> data) {
    ByteReader r(data);
    const uint32_t w = r.U32(), h = r.U32();
    if (!r.Ok() || w == 0 || h == 0 || w > TBitmap::kMaxSide || h > TBitmap::kMaxSide ||
        uint64_t{w} * h > TBitmap::kMaxPixels)
        return false;
    const int32_t bpp = BytesPerPixel(format);
    const uint64_t rowBytes = uint64_t{w} * bpp;
    if (rowBytes * h + 8 > data.size()) return false;
    const int32_t width = static_cast<int32_t>(w), height = static_cast<int32_t>(h);
    if (back_.Width() != width || back_.Height() != height) back_ = TBitmap(width, height);
    if (back_.Empty()) return false;
    const uint8_t* src = data.data() + 8;
    for (int32_t y = 0; y < height; ++y, src += rowBytes) {
        uint32_t* d = back_.ScanLine(y);
        switch (format) {
            case 16: ConvertBgr24(src, d, width); break;
            case 17: std::memcpy(d, src, static_cast<size_t>(rowBytes)); break;
            case 18: Convert565(src, d, width); break;
            default: Convert16(k4444, src, d, width); break;
        }
    }
    return true;
}

// ---- the movie as a picture ------------------------------------------------------

TARGB8888Movie::TARGB8888Movie() {
    image_.OnSelectFrame = [this](int32_t ms) { SelectTime(ms); };
    image_.OnQueryAlpha = [this] { return movie_.HasAlpha(); };
}

bool TARGB8888Movie::Load(std::span<const uint8_t> bytes) {
    image_.Attach(nullptr);
    decodes_ = 0;
    if (!movie_.Load(std::vector<uint8_t>(bytes.begin(), bytes.end()))) return false;
    Show();
    return true;
}

void TARGB8888Movie::SelectTime(int32_t ms) {
    movie_.SeekTime(ms);
    Show();
}

void TARGB8888Movie::Show() {
    TBitmap* bitmap = movie_.CurrentBitmap();
    if (movie_.DecodeCount() == decodes_) return;
    decodes_ = movie_.DecodeCount();
    image_.Attach(bitmap);
    // A new serial for every new picture: the compositor tells pictures
    // apart by serial, and a serial derived from the frame's data id could
    // equal another picture's.
    image_.Touch();
}

}  // namespace vek
