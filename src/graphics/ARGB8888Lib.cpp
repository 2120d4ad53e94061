// TARGB8888 lifecycle: storage and serials.
#include "graphics/ARGB8888Lib.h"

#include <cmath>
#include <cstring>

namespace vek {

namespace {

uint32_t gSerialCounter = 0;
uint64_t gSerialsGiven = 0;

// Converting an out-of-range double to int is undefined in C++, so the bounds are checked first.
// For example 3e9 gives INT32_MAX.
int32_t Saturate(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

int32_t RoundCoord(double x) { return Saturate(x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5)); }

int32_t TruncCoord(double x) { return Saturate(std::trunc(x)); }

uint8_t KernelMode(uint32_t mode) {
    // Bits above the low seven are ignored, so 0x80 | m selects the same kernel as m.
    const uint32_t m = mode & 0x7F;
    return m <= kSubtract ? static_cast<uint8_t>(m) : uint8_t{kCopy0};
}

// The current value is returned and then advanced, so after 0xFFFFFF comes 0 and serials repeat
// every 16777216 changes, while gSerialsGiven keeps counting in 64 bits.
uint32_t NextSerial() {
    ++gSerialsGiven;
    const uint32_t v = gSerialCounter;
    gSerialCounter = (gSerialCounter + 1) & 0xFFFFFF;
    return v;
}

uint64_t SerialsGiven() { return gSerialsGiven; }

TBitmap::TBitmap(int32_t width, int32_t height, bool is32Bit) : Is32Bit(is32Bit) {
    // The product is taken in 64 bits. For example 32768 x 32768 passes the side checks but
    // exceeds kMaxPixels (2^26), so the bitmap stays empty with width and height 0.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || int64_t{width} * height > kMaxPixels)
        return;
    pixels_.assign(static_cast<size_t>(width) * height, 0);
    width_ = width;
    height_ = height;
}

TARGB8888::TARGB8888() { Serial = NextSerial(); }

TARGB8888::~TARGB8888() { Reset(); }

void TARGB8888::Reset() {
    ownBitmap_.reset();
    attachedBitmap_ = nullptr;
    bitmap_ = nullptr;
    OnSelectFrame = nullptr;
    OnQueryAlpha = nullptr;
    // The new serial also drops the kept changes. With no own bitmap, UpdateAlphaFlag leaves
    // AlphaFlag true.
    Touch();
    UpdateAlphaFlag();
}

void TARGB8888::TouchArea(const TPictureArea& area) {
    const uint32_t before = Serial;
    Serial = NextSerial();
    // Only kKeptChanges entries fit, so the oldest is shifted out before the newest is appended at
    // the end.
    if (changeCount_ == kKeptChanges) {
        std::move(changes_.begin() + 1, changes_.end(), changes_.begin());
        --changeCount_;
    }
    changes_[static_cast<size_t>(changeCount_++)] = {before, Serial, area};
}

bool TARGB8888::ChangedSince(uint32_t serial, TPictureArea& area) const {
    area = {};
    // The same serial means nothing changed, so the result is true with an empty area.
    if (serial == Serial) return true;
    // Walk back from the newest change; the chain of serials must be
    // unbroken up to now (the serial is a public field).
    uint32_t after = Serial;
    // Example: the kept changes are (10→11, A) and (11→12, B), Serial is 12, and the caller asks
    // for 10. B matches after = 12, its before is 11, and the walk continues. A matches 11, its
    // before is 10, so the result is true with A∪B.
    for (int32_t i = changeCount_ - 1; i >= 0; --i) {
        const TChange& c = changes_[static_cast<size_t>(i)];
        if (c.after != after) return false;
        area.Add(c.area);
        if (c.before == serial) return true;
        after = c.before;
    }
    return false;
}

bool TARGB8888::SetSize(int32_t width, int32_t height) {
    // Reset comes first, so a refused size leaves the picture with no bitmap.
    Reset();
    auto bitmap = std::make_unique<TBitmap>(width, height);
    if (bitmap->Empty()) return false;
    // A new bitmap is already transparent black, which is what clearing it
    // would write.
    AdoptBitmap(std::move(bitmap));
    return true;
}

void TARGB8888::Assign(const TARGB8888& source) {
    // Without this check, Reset would free the source's own bitmap before it was copied.
    if (&source == this) return;
    const bool alpha = source.HasAlpha();
    Reset();
    if (source.bitmap_ && !source.bitmap_->Empty()) {
        // The copy is always owned, even when the source draws into an attached bitmap. Callbacks
        // are not copied, and the source's alpha flag is taken as it is rather than rescanned.
        ownBitmap_ = std::make_unique<TBitmap>(*source.bitmap_);
        ownBitmap_->Is32Bit = true;
        bitmap_ = ownBitmap_.get();
    }
    AlphaFlag = alpha;
}

void TARGB8888::AssignBitmap(const TBitmap& source) {
    auto copy = std::make_unique<TBitmap>(source);
    AdoptBitmap(std::move(copy));
}

void TARGB8888::AdoptBitmap(std::unique_ptr<TBitmap> bitmap) {
    Reset();
    // A null or empty bitmap leaves the picture empty after the Reset.
    if (!bitmap || bitmap->Empty()) return;
    if (!bitmap->Is32Bit) {
        // A picture of another depth becomes 32 bits with every pixel opaque.
        uint32_t* p = bitmap->Pixels();
        const size_t n = static_cast<size_t>(bitmap->Width()) * bitmap->Height();
        for (size_t i = 0; i < n; ++i) p[i] |= 0xFF000000u;
        bitmap->Is32Bit = true;
    }
    ownBitmap_ = std::move(bitmap);
    bitmap_ = ownBitmap_.get();
    UpdateAlphaFlag();
}

void TARGB8888::Attach(TBitmap* bitmap) {
    // Other pixels: the kept changes no longer describe them.
    changeCount_ = 0;
    attachedBitmap_ = bitmap;
    // Attaching gives no new serial; a null pointer returns drawing to the owned bitmap, which is
    // kept.
    bitmap_ = bitmap ? bitmap : ownBitmap_.get();
}

bool TARGB8888::HasAlpha() const { return OnQueryAlpha ? OnQueryAlpha() : AlphaFlag; }

const std::vector<TARGB8888::TInkRow>* TARGB8888::InkRows(uint64_t frame) const {
    if (!bitmap_ || bitmap_->Empty()) return nullptr;
    const int32_t w = Width(), h = Height();
    // Any new serial, bitmap or size restarts the count. For example, a picture first asked about
    // at frame 100 gets null until frame 108.
    if (inkSerial_ != Serial || inkBitmap_ != bitmap_ || inkWidth_ != w || inkHeight_ != h) {
        inkSerial_ = Serial;
        inkBitmap_ = bitmap_;
        inkWidth_ = w;
        inkHeight_ = h;
        inkSince_ = frame;
        inkKnown_ = false;
        return nullptr;
    }
    if (inkKnown_) return &ink_;
    if (frame - inkSince_ < kInkStill) return nullptr;
    ink_.resize(static_cast<size_t>(h));
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* row = ScanLine(y);
        int32_t first = 0, last = w;
        while (first < w && (row[first] >> 24) == 0) ++first;
        while (last > first && (row[last - 1] >> 24) == 0) --last;
        ink_[static_cast<size_t>(y)] = {first, last};
    }
    inkKnown_ = true;
    return &ink_;
}

void TARGB8888::UpdateAlphaFlag() {
    AlphaFlag = true;
    // Only the owned bitmap is scanned; an attached one or none leaves the flag true.
    if (!ownBitmap_ || ownBitmap_->Empty()) return;
    const int32_t w = ownBitmap_->Width();
    for (int32_t y = 0; y < ownBitmap_->Height(); ++y) {
        const uint32_t* row = ownBitmap_->ScanLine(y);
        uint32_t all = 0xFF000000u;
        // ANDing the row keeps 0xFF000000 only if every pixel has alpha 255.
        for (int32_t x = 0; x < w; ++x) all &= row[x];
        if (all != 0xFF000000u) return;
    }
    AlphaFlag = false;
}

uint32_t TARGB8888::GetPixel(double x, double y) const {
    if (!bitmap_) return 0;
    // For example (1.5, 0.4) reads pixel (2, 0); points outside the picture read 0.
    const int32_t px = RoundCoord(x), py = RoundCoord(y);
    if (px < 0 || py < 0 || px >= Width() || py >= Height()) return 0;
    return bitmap_->ScanLine(py)[px];
}

}  // namespace vek
