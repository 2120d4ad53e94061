// Two-picture region operations of the screen transitions: AverageOnto,
// CrossFade and RuleFade. Each clips like a 1:1 draw against all the
// pictures involved, works on pairs of columns (an odd last column is left
// as it was) and obeys the interlace rule.
#include "graphics/ARGB8888Internal.h"

namespace vek {
namespace {

// from + (((to - from) * w) >> 7) for every byte of n pixels.
void MixBytes(uint8_t* out, const uint8_t* from, const uint8_t* to, int32_t n, int32_t w) {
    for (int32_t i = 0; i < n * 4; ++i) {
        const int32_t f = from[i];
        out[i] = static_cast<uint8_t>(f + (((to[i] - f) * w) >> 7));
    }
}

}  // namespace

void TARGB8888::AverageOnto(TARGB8888* dest, int32_t dx, int32_t dy, int32_t sx1, int32_t sy1, int32_t sx2,
                            int32_t sy2) const {
    if (!bitmap_ || !dest || !dest->bitmap_) return;
    TCopyArea a;
    if (!ClipCopyArea(dx, dy, sx1, sy1, sx2, sy2, Width(), Height(), dest->Width(), dest->Height(), a)) return;
    const int32_t pairs = a.w & ~1;
    if (pairs < 2) return;
    for (int32_t k = 0; k < a.h; ++k) {
        if (!RowVisible(a.dy + k)) continue;
        const uint32_t* s = bitmap_->ScanLine(a.sy + k) + a.sx;
        uint32_t* d = dest->bitmap_->ScanLine(a.dy + k) + a.dx;
        for (int32_t x = 0; x < pairs; ++x) d[x] = ((s[x] >> 1) & 0x7F7F7F7F) + ((d[x] >> 1) & 0x7F7F7F7F);
    }
}

void TARGB8888::CrossFade(TARGB8888* out, const TARGB8888* to, int32_t alpha, int32_t sx1, int32_t sy1, int32_t sx2,
                          int32_t sy2, int32_t dx, int32_t dy) const {
    if (!bitmap_ || !out || !out->bitmap_ || !to || !to->bitmap_) return;
    TCopyArea a;
    if (!ClipCopyArea(dx, dy, sx1, sy1, sx2, sy2, std::min(Width(), to->Width()), std::min(Height(), to->Height()),
                      out->Width(), out->Height(), a))
        return;
    const int32_t pairs = a.w & ~1;
    if (pairs < 2) return;
    const int32_t w = (255 - std::clamp(alpha, 0, 255)) >> 1;
    for (int32_t k = 0; k < a.h; ++k) {
        if (!RowVisible(a.dy + k)) continue;
        MixBytes(reinterpret_cast<uint8_t*>(out->bitmap_->ScanLine(a.dy + k) + a.dx),
                 reinterpret_cast<const uint8_t*>(bitmap_->ScanLine(a.sy + k) + a.sx),
                 reinterpret_cast<const uint8_t*>(to->bitmap_->ScanLine(a.sy + k) + a.sx), pairs, w);
    }
}

void TARGB8888::RuleFade(TARGB8888* out, const TARGB8888* to, int32_t vague, int32_t progress, int32_t sx1, int32_t sy1,
                         int32_t sx2, int32_t sy2, int32_t dx, int32_t dy) const {
    if (!bitmap_ || !out || !out->bitmap_ || !to || !to->bitmap_) return;
    TCopyArea a;
    if (!ClipCopyArea(dx, dy, sx1, sy1, sx2, sy2, std::min(Width(), to->Width()), std::min(Height(), to->Height()),
                      out->Width(), out->Height(), a))
        return;
    const int32_t pairs = a.w & ~1;
    if (pairs < 2) return;
    const TRule rule(vague, std::clamp(progress, 0, 255));
    for (int32_t k = 0; k < a.h; ++k) {
        if (!RowVisible(a.dy + k)) continue;
        const uint32_t* f = bitmap_->ScanLine(a.sy + k) + a.sx;
        const uint32_t* t = to->bitmap_->ScanLine(a.sy + k) + a.sx;
        uint32_t* o = out->bitmap_->ScanLine(a.dy + k) + a.dx;
        for (int32_t x = 0; x < pairs; ++x) o[x] = MixLanes(f[x], t[x], rule.Weight(f[x] >> 24) >> 1);
    }
}

}  // namespace vek
