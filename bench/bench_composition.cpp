// Frame composition on an 800 x 600 screen, against pixman doing the same
// work: a static frame (64 and 256 commands added, nothing changed), a full
// recompose (opaque background, three translucent sprites, a translucent
// message window), one changed band (text typing), the full-screen
// transitions (cross-fade, rule fade, colour blend) and the present
// (CopyToSurface) next to a memcpy of the frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/ARGB8888CellDrawLib.h"
#include "BenchPictures.h"
#include "graphics/ARGB8888Lib.h"

#ifdef VEK_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

using namespace vek;

// Screen size, used for the background, the transition pictures, the memory target and every byte
// count.
constexpr int32_t kW = 800, kH = 600;

using bench::NextRandom;
using bench::OpaquePicture;
using bench::Picture;

// A square disc whose radius is half the side, so its soft rim ends at the picture's edge. For
// size 300 the centre is at 150: pixels nearer than 142 are opaque, 142..150 is the rim, and the
// corners are transparent.
std::unique_ptr<TARGB8888> Sprite(int32_t size, uint32_t seed) { return bench::DiscPicture(size, size, size / 2.0, seed); }

// A message window: colour at alpha 160 everywhere.
std::unique_ptr<TARGB8888> WindowPicture() {
    auto img = Picture(760, 180);
    uint32_t s = 5;
    for (int32_t y = 0; y < 180; ++y)
        for (int32_t x = 0; x < 760; ++x) img->ScanLine(y)[x] = (NextRandom(s) & 0x3F3F7F) | 0xA0000000u;
    img->UpdateAlphaFlag();
    return img;
}

// Presents into memory, as the display device's back surface.
class MemoryTarget final : public IPresentTarget {
public:
    MemoryTarget() : pixels(size_t{kW} * kH) {}
    // Always succeeds and hands out its own buffer: kW x kH pixels, a pitch of kW * 4 bytes, 32
    // bits per pixel.
    bool LockBackSurface(TSurfaceDesc& s) override {
        s.Width = kW;
        s.Height = kH;
        s.Pitch = kW * 4;
        s.Pixels = pixels.data();
        s.BitCount = 32;
        return true;
    }
    void UnlockBackSurface() override {}
    // Counts presents; BM_StaticCompositorFrame requires this count to stay unchanged over its
    // timed frames.
    void PresentBackSurface(bool) override { ++presents; }
    std::vector<uint32_t> pixels;
    int64_t presents = 0;
};

// The recompose scene: an opaque full-screen background, discs of 300, 260 and 220 at (40,60),
// (300,80) and (540,100), and a 760 x 180 window at (20,400). These are the coordinates the pixman
// version composites at. The 24 x 24 `text` disc is added only by BM_OneBandChanged.
struct Scene {
    std::unique_ptr<TARGB8888> background = OpaquePicture(kW, kH, 11);
    std::unique_ptr<TARGB8888> sprites[3] = {Sprite(300, 21), Sprite(260, 22), Sprite(220, 23)};
    std::unique_ptr<TARGB8888> window = WindowPicture();
    std::unique_ptr<TARGB8888> text = Sprite(24, 31);

    void Add(TARGB8888CellDraw& cd) const {
        cd.AddImage(background.get(), 0, 2, 0xFFFFFF, 0, 255, 0, 0, 0, kW, kH, 0, 0);
        cd.AddImage(sprites[0].get(), 0, 2, 0xFFFFFF, 0, 255, 10, 0, 0, 300, 300, 40, 60);
        cd.AddImage(sprites[1].get(), 0, 2, 0xFFFFFF, 0, 255, 11, 0, 0, 260, 260, 300, 80);
        cd.AddImage(sprites[2].get(), 0, 2, 0xFFFFFF, 0, 255, 12, 0, 0, 220, 220, 540, 100);
        cd.AddImage(window.get(), 0, 2, 0xFFFFFF, 0, 255, 20, 0, 0, 760, 180, 20, 400);
    }
};

// The compositor alone: the commands of a still scene added and composed
// (the scene's own still frame, which adds none, is BM_StaticFrame).
void BM_StaticCompositorFrame(benchmark::State& state) {
    const auto commands = static_cast<int32_t>(state.range(0));
    TARGB8888CellDraw cd;
    cd.SetSize(kW, kH);
    MemoryTarget target;
    auto tile = Sprite(32, 3);
    auto frame = [&] {
        // Adds commands - 1 tiles. The positions i * 37 mod 768 and i * 53 mod 568 keep every 32 x
        // 32 tile on screen; for example, i = 20 lands at (740, 492).
        for (int32_t i = 0; i < commands - 1; ++i)
            cd.AddImage(tile.get(), 0, 2, 0xFFFFFF, 0, 255, static_cast<float>(i % 7), 0, 0, 32, 32,
                        static_cast<float>((i * 37) % (kW - 32)), static_cast<float>((i * 53) % (kH - 32)));
        cd.Render(0xFF000000u, false, 65535, 1, 1);
        cd.PresentToSurface(target, 0, false, false, 0);
    };
    // Four untimed frames come before the present count is taken. After that, any present during
    // the timed frames fails the run, because the same commands were added again.
    for (int i = 0; i < 4; ++i) frame();
    const int64_t presentsBefore = target.presents;
    for (auto _ : state) frame();
    if (target.presents != presentsBefore) state.SkipWithError("a static frame was presented");
}
BENCHMARK(BM_StaticCompositorFrame)->Arg(64)->Arg(256);

void BM_FullRecompose(benchmark::State& state) {
    TARGB8888CellDraw cd;
    cd.SetSize(kW, kH);
    Scene scene;
    for (auto _ : state) {
        scene.Add(cd);
        // Marks the whole screen dirty every iteration, so the time covers composing all 800 x 600
        // pixels even though the scene's commands repeat.
        cd.MarkAllDirty();
        cd.Render(0xFF000000u, false, 65535, 1, 1);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kW} * kH * 4);
}
BENCHMARK(BM_FullRecompose);

void BM_OneBandChanged(benchmark::State& state) {
    TARGB8888CellDraw cd;
    cd.SetSize(kW, kH);
    Scene scene;
    int32_t x = 0;
    for (auto _ : state) {
        scene.Add(cd);
        // The next character of a typed line appears in the window's band.
        scene.text->Touch();
        cd.AddImage(scene.text.get(), 0, 2, 0xFFFFFF, 0, 255, 21, 0, 0, 24, 24, static_cast<float>(40 + x), 430);
        // The glyph steps 24 pixels per frame and wraps at 700. After 696 comes 20, so its x runs
        // from 40 up to 736 and then restarts at 60, always inside the window's rows.
        x = (x + 24) % 700;
        cd.Render(0xFF000000u, false, 65535, 1, 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OneBandChanged);

void BM_CrossFade(benchmark::State& state) {
    auto from = OpaquePicture(kW, kH, 1), to = OpaquePicture(kW, kH, 2), out = Picture(kW, kH);
    for (auto _ : state) {
        from->CrossFade(out.get(), to.get(), 100, 0, 0, kW, kH, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kW} * kH * 4);
}
BENCHMARK(BM_CrossFade);

void BM_RuleFade(benchmark::State& state) {
    auto from = OpaquePicture(kW, kH, 1), to = OpaquePicture(kW, kH, 2), out = Picture(kW, kH);
    uint32_t s = 9;
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x)
            from->ScanLine(y)[x] = (from->ScanLine(y)[x] & 0xFFFFFF) | (NextRandom(s) << 24);
    for (auto _ : state) {
        from->RuleFade(out.get(), to.get(), 3, 128, 0, 0, kW, kH, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kW} * kH * 4);
}
BENCHMARK(BM_RuleFade);

void BM_ColorBlend(benchmark::State& state) {
    auto screen = OpaquePicture(kW, kH, 1), out = Picture(kW, kH);
    for (auto _ : state) {
        screen->ColorBlend(out.get(), 2, 0x80FFFFFFu, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kW} * kH * 4);
}
BENCHMARK(BM_ColorBlend);

void BM_Present(benchmark::State& state) {
    auto screen = OpaquePicture(kW, kH, 1);
    std::vector<uint32_t> surface(size_t{kW} * kH);
    // The first five fields match the ones MemoryTarget fills: width, height, pitch in bytes,
    // pixels and bit count.
    TSurfaceDesc desc{kW, kH, kW * 4, surface.data(), 32, 0xFF00};
    for (auto _ : state) {
        screen->CopyToSurface(desc, 0, 0, kW, kH, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kW} * kH * 4);
}
BENCHMARK(BM_Present);

// The floor for BM_Present: the same 800 x 600 x 4 bytes copied with no per-pixel work.
void BM_Memcpy(benchmark::State& state) {
    auto screen = OpaquePicture(kW, kH, 1);
    std::vector<uint32_t> surface(size_t{kW} * kH);
    for (auto _ : state) {
        std::memcpy(surface.data(), screen->ScanLine(0), size_t{kW} * kH * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kW} * kH * 4);
}
BENCHMARK(BM_Memcpy);

#ifdef VEK_HAVE_PIXMAN
// pixman works on premultiplied colour: the same pictures, premultiplied.
std::vector<uint32_t> Premultiplied(const TARGB8888& img) {
    // Sized from the picture itself, so it serves the background, the sprites and the window
    // alike. Each channel is multiplied by alpha and divided by 255 with truncation; for example,
    // red 200 at alpha 160 becomes 125.
    std::vector<uint32_t> out(static_cast<size_t>(img.Width()) * img.Height());
    for (int32_t y = 0; y < img.Height(); ++y)
        for (int32_t x = 0; x < img.Width(); ++x) {
            const uint32_t p = img.ScanLine(y)[x], a = p >> 24;
            const uint32_t r = ((p >> 16) & 255) * a / 255, g = ((p >> 8) & 255) * a / 255, b = (p & 255) * a / 255;
            out[static_cast<size_t>(y) * img.Width() + x] = a << 24 | r << 16 | g << 8 | b;
        }
    return out;
}

// pixman draws straight into the vector's storage. The vector must outlive the image and must not
// be resized while the image exists. The stride is w * 4 bytes.
pixman_image_t* Wrap(std::vector<uint32_t>& bits, int32_t w, int32_t h) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, bits.data(), w * 4);
}

void BM_PixmanFullRecompose(benchmark::State& state) {
    Scene scene;
    std::vector<uint32_t> bg = Premultiplied(*scene.background), s0 = Premultiplied(*scene.sprites[0]),
                          s1 = Premultiplied(*scene.sprites[1]), s2 = Premultiplied(*scene.sprites[2]),
                          win = Premultiplied(*scene.window), dst(size_t{kW} * kH);
    pixman_image_t* images[] = {Wrap(bg, kW, kH), Wrap(s0, 300, 300), Wrap(s1, 260, 260), Wrap(s2, 220, 220),
                                Wrap(win, 760, 180)};
    pixman_image_t* d = Wrap(dst, kW, kH);
    for (auto _ : state) {
        // The background goes in with SRC, a plain copy since it is opaque. The four OVER calls
        // then match the scene's layers and positions.
        pixman_image_composite32(PIXMAN_OP_SRC, images[0], nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH);
        pixman_image_composite32(PIXMAN_OP_OVER, images[1], nullptr, d, 0, 0, 0, 0, 40, 60, 300, 300);
        pixman_image_composite32(PIXMAN_OP_OVER, images[2], nullptr, d, 0, 0, 0, 0, 300, 80, 260, 260);
        pixman_image_composite32(PIXMAN_OP_OVER, images[3], nullptr, d, 0, 0, 0, 0, 540, 100, 220, 220);
        pixman_image_composite32(PIXMAN_OP_OVER, images[4], nullptr, d, 0, 0, 0, 0, 20, 400, 760, 180);
        benchmark::ClobberMemory();
    }
    // Releases the five source images and the destination. The vectors they wrap are freed when
    // the function returns.
    for (pixman_image_t* i : images) pixman_image_unref(i);
    pixman_image_unref(d);
    state.SetBytesProcessed(state.iterations() * int64_t{kW} * kH * 4);
}
BENCHMARK(BM_PixmanFullRecompose);

// The reference of a full-screen transition: OVER of a full-screen picture
// through a solid mask.
void BM_PixmanOverSolidMask(benchmark::State& state) {
    auto from = OpaquePicture(kW, kH, 1), to = OpaquePicture(kW, kH, 2);
    std::vector<uint32_t> src = Premultiplied(*from), dst = Premultiplied(*to);
    pixman_image_t* s = Wrap(src, kW, kH);
    pixman_image_t* d = Wrap(dst, kW, kH);
    // pixman colours are 16-bit per channel, so 0x8000 is half. OVER through this mask mixes
    // roughly half of one opaque picture into the other, the same work as a full-screen fade.
    const pixman_color_t half{0x8000, 0x8000, 0x8000, 0x8000};
    pixman_image_t* mask = pixman_image_create_solid_fill(&half);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, s, mask, d, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(mask);
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetBytesProcessed(state.iterations() * int64_t{kW} * kH * 4);
}
BENCHMARK(BM_PixmanOverSolidMask);
#endif

}  // namespace
