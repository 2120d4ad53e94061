// The picture paths every frame goes through, on an 800 x 600 screen:
// the memcpy of a frame (the physical floor), `Blend` of a full-screen
// picture with random alpha 1..254 over an opaque destination, the same draw
// of a sprite (opaque shape, soft rim, transparent elsewhere), a straight
// opaque copy, DrawStretch 2x up, a rotated DrawQuad and a translucent
// FillRect; and, as the outside reference, pixman's OVER composite of the
// same pictures (premultiplied). The Blend draws also run at each kernel
// build (/0 scalar, /1 SSE2, /2 AVX2) so the builds can be compared.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/ARGB8888Kernels.h"
#include "BenchPictures.h"
#include "graphics/ARGB8888Lib.h"

#ifdef VEK_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

using namespace vek;

constexpr int32_t kW = 800, kH = 600;

using bench::NextRandom;
using bench::Picture;

// Colours and alpha 1..254 at random.
std::unique_ptr<TARGB8888> RandomAlphaPicture() {
    auto img = Picture(kW, kH);
    uint32_t s = 12345;
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            const uint32_t r = NextRandom(s);
            img->ScanLine(y)[x] = (r & 0xFFFFFF) | (1 + (r >> 24) % 254) << 24;
        }
    img->UpdateAlphaFlag();
    return img;
}

// A disc filling most of the screen.
std::unique_ptr<TARGB8888> SpritePicture() { return bench::DiscPicture(kW, kH, 280.0, 777); }

std::unique_ptr<TARGB8888> OpaquePicture(int32_t w, int32_t h) { return bench::OpaquePicture(w, h, 99); }

void SetBytes(benchmark::State& state) { state.SetBytesProcessed(state.iterations() * int64_t{kW} * kH * 4); }

void BM_Memcpy(benchmark::State& state) {
    auto src = OpaquePicture(kW, kH), dst = Picture(kW, kH);
    for (auto _ : state) {
        std::memcpy(dst->ScanLine(0), src->ScanLine(0), size_t{kW} * kH * 4);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_Memcpy);

// Runs `draw` at the kernel build of the benchmark's argument.
template <class Draw>
void AtLevel(benchmark::State& state, Draw draw) {
    const TKernelLevel level = static_cast<TKernelLevel>(state.range(0));
    if (static_cast<int>(level) > static_cast<int>(BestKernelLevel())) {
        state.SkipWithError("kernel build not supported here");
        return;
    }
    const TKernelLevel saved = ActiveKernelLevel();
    SetKernelLevel(level);
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    SetKernelLevel(saved);
    SetBytes(state);
}

void BM_BlendFullScreen(benchmark::State& state) {
    auto src = RandomAlphaPicture(), dst = OpaquePicture(kW, kH);
    AtLevel(state, [&] { src->DrawRect(dst.get(), 0, 0, 0, 0, kW, kH, TDrawStyle{kBlend, 255, 0xFFFFFF, 0}); });
}
BENCHMARK(BM_BlendFullScreen)->Arg(0)->Arg(1)->Arg(2);

void BM_BlendSprite(benchmark::State& state) {
    auto src = SpritePicture(), dst = OpaquePicture(kW, kH);
    AtLevel(state, [&] { src->DrawRect(dst.get(), 0, 0, 0, 0, kW, kH, TDrawStyle{kBlend, 255, 0xFFFFFF, 0}); });
}
BENCHMARK(BM_BlendSprite)->Arg(0)->Arg(1)->Arg(2);

void BM_BlendFaded(benchmark::State& state) {
    auto src = RandomAlphaPicture(), dst = OpaquePicture(kW, kH);
    AtLevel(state, [&] { src->DrawRect(dst.get(), 0, 0, 0, 0, kW, kH, TDrawStyle{kBlend, 160, 0xFFE0C0, 0}); });
}
BENCHMARK(BM_BlendFaded)->Arg(2);

void BM_OpaqueCopy(benchmark::State& state) {
    auto src = OpaquePicture(kW, kH), dst = Picture(kW, kH);
    AtLevel(state, [&] { src->DrawRect(dst.get(), 0, 0, 0, 0, kW, kH, TDrawStyle{kBlend, 255, 0xFFFFFF, 0}); });
}
BENCHMARK(BM_OpaqueCopy)->Arg(2);

void BM_Stretch2x(benchmark::State& state) {
    auto src = RandomAlphaPicture(), small = Picture(kW / 2, kH / 2), dst = OpaquePicture(kW, kH);
    src->Copy(small.get(), 0, 0, 0, 0, kW / 2, kH / 2);
    AtLevel(state, [&] {
        small->DrawStretch(dst.get(), 0, 0, kW, kH, 0, 0, kW / 2, kH / 2, TDrawStyle{kBlend, 255, 0xFFFFFF, 0});
    });
}
BENCHMARK(BM_Stretch2x)->Arg(2);

void BM_QuadRotated(benchmark::State& state) {
    auto src = RandomAlphaPicture(), dst = OpaquePicture(kW, kH);
    // The whole picture turned by 20 degrees about the screen centre, scaled
    // to stay mostly on screen.
    TQuad q;
    const double c = std::cos(0.35), s = std::sin(0.35), k = 0.75;
    const double us[4] = {0, kW, kW, 0}, vs[4] = {0, 0, kH, kH};
    for (int i = 0; i < 4; ++i) {
        const double x = (us[i] - kW / 2.0) * k, y = (vs[i] - kH / 2.0) * k;
        q.X[i] = static_cast<float>(kW / 2.0 + x * c - y * s);
        q.Y[i] = static_cast<float>(kH / 2.0 + x * s + y * c);
        q.U[i] = static_cast<float>(us[i]);
        q.V[i] = static_cast<float>(vs[i]);
    }
    AtLevel(state, [&] { src->DrawQuad(dst.get(), q, TDrawStyle{kBlend, 255, 0xFFFFFF, 0}); });
}
BENCHMARK(BM_QuadRotated)->Arg(2);

void BM_FillTranslucent(benchmark::State& state) {
    auto dst = OpaquePicture(kW, kH);
    AtLevel(state, [&] { dst->FillRect(0x80204060, kBlend, TClipWindow{0, kH}, 0, 0, kW, kH); });
}
BENCHMARK(BM_FillTranslucent)->Arg(2);

#ifdef VEK_HAVE_PIXMAN
// pixman works on premultiplied colour: the same pictures, premultiplied.
std::vector<uint32_t> Premultiplied(const TARGB8888& img) {
    std::vector<uint32_t> out(size_t{kW} * kH);
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            const uint32_t p = img.ScanLine(y)[x], a = p >> 24;
            uint32_t q = a << 24;
            for (int i = 0; i < 24; i += 8) q |= (((p >> i) & 0xFF) * a + 127) / 255 << i;
            out[static_cast<size_t>(y) * kW + x] = q;
        }
    return out;
}

void PixmanOver(benchmark::State& state, const TARGB8888& picture) {
    std::vector<uint32_t> src = Premultiplied(picture);
    auto opaque = OpaquePicture(kW, kH);
    std::vector<uint32_t> dst(opaque->ScanLine(0), opaque->ScanLine(0) + size_t{kW} * kH);
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, src.data(), kW * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, dst.data(), kW * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    SetBytes(state);
}

void BM_PixmanOverFullScreen(benchmark::State& state) { PixmanOver(state, *RandomAlphaPicture()); }
BENCHMARK(BM_PixmanOverFullScreen);

void BM_PixmanOverSprite(benchmark::State& state) { PixmanOver(state, *SpritePicture()); }
BENCHMARK(BM_PixmanOverSprite);
#endif

}  // namespace
