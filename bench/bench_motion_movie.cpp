// Motion movies on an 800 x 600 frame: the frame hook at an unchanged time
// (what every draw of a still frame costs), a JPEG frame decoded through the
// movie against bare libjpeg-turbo decoding the same file into a buffer, and
// the raw formats (5-6-5, 4-4-4-4, BGR24) converted by the movie against
// pixman's conversion of the same pixels. Each decode benchmark alternates
// two frames, so every iteration decodes one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "animation/MotionMovie.h"
#include "animation/MotionMovieWriter.h"
#include "graphics/ImageCodecs.h"

#ifdef VEK_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

using namespace vek;

constexpr int32_t kW = 800, kH = 600;

// A picture with some structure, so the JPEG is not trivially small.
TBitmap Scene(uint32_t seed) {
    TBitmap b(kW, kH);
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t noise = (seed >> 16) & 15;
            b.ScanLine(y)[x] = 0xFF000000u | ((x + noise) & 255) << 16 | ((y * 2 + noise) & 255) << 8 | ((x ^ y) & 255);
        }
    return b;
}

std::vector<uint8_t> TwoFrames(int32_t format, const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    TMotionMovieFile file;
    file.Length = 2;
    file.Frames = {{format, a}, {format, b}};
    return WriteMotionMovie(file);
}

void Alternate(benchmark::State& state, const std::vector<uint8_t>& file) {
    TARGB8888Movie movie;
    if (!movie.Load(file)) {
        state.SkipWithError("the movie does not load");
        return;
    }
    int32_t t = 0;
    for (auto _ : state) {
        t ^= 1;
        movie.SelectTime(t);
        benchmark::DoNotOptimize(movie.Picture()->ScanLine(0)[0]);
    }
    if (movie.Movie().DecodeCount() < static_cast<uint64_t>(state.iterations())) state.SkipWithError("frames were not decoded");
}

void BM_MovieSameTime(benchmark::State& state) {
    TARGB8888Movie movie;
    movie.Load(TwoFrames(16, EncodeRawFrame(16, Scene(1)), EncodeRawFrame(16, Scene(2))));
    for (auto _ : state) {
        movie.SelectTime(0);
        benchmark::DoNotOptimize(movie.Picture()->Serial);
    }
}
BENCHMARK(BM_MovieSameTime);

void BM_MovieJpegFrame(benchmark::State& state) {
    Alternate(state, TwoFrames(0, EncodeJpeg(Scene(1), 85), EncodeJpeg(Scene(2), 85)));
}
BENCHMARK(BM_MovieJpegFrame)->Unit(benchmark::kMillisecond);

// libjpeg-turbo alone: the same file into a reused 32-bit buffer.
void BM_BareLibjpegTurbo(benchmark::State& state) {
    const std::vector<uint8_t> file = EncodeJpeg(Scene(1), 85);
    std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
    for (auto _ : state) {
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr err{};
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_EXT_BGRA;
        cinfo.dct_method = JDCT_ISLOW;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = reinterpret_cast<JSAMPROW>(out.data() + static_cast<size_t>(cinfo.output_scanline) * kW);
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(out[0]);
    }
}
BENCHMARK(BM_BareLibjpegTurbo)->Unit(benchmark::kMillisecond);

// Arg: 18 (5-6-5), 19 (4-4-4-4), 16 (BGR24).
void BM_MovieRawFrame(benchmark::State& state) {
    const auto format = static_cast<int32_t>(state.range(0));
    Alternate(state, TwoFrames(format, EncodeRawFrame(format, Scene(1)), EncodeRawFrame(format, Scene(2))));
}
BENCHMARK(BM_MovieRawFrame)->Arg(18)->Arg(19)->Arg(16)->Unit(benchmark::kMicrosecond);

#ifdef VEK_HAVE_PIXMAN
// pixman's SRC composite from the stored pixels to a8r8g8b8.
void BM_PixmanRawFrame(benchmark::State& state) {
    const auto format = static_cast<int32_t>(state.range(0));
    std::vector<uint8_t> data = EncodeRawFrame(format, Scene(1));
    const int bpp = format == 16 ? 3 : 2;
    const pixman_format_code_t code = format == 18 ? PIXMAN_r5g6b5 : format == 19 ? PIXMAN_a4r4g4b4 : PIXMAN_r8g8b8;
    pixman_image_t* src = pixman_image_create_bits(code, kW, kH, reinterpret_cast<uint32_t*>(data.data() + 8), kW * bpp);
    std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, out.data(), kW * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::DoNotOptimize(out[0]);
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
BENCHMARK(BM_PixmanRawFrame)->Arg(18)->Arg(19)->Arg(16)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
