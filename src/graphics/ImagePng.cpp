// PNG pictures through libpng: decoding to 32-bit pixels and the encoder the
// author tool and tests use.
//
// libpng reports errors by longjmp. The functions that call it are kept
// free of C++ objects created after setjmp; everything they fill lives in a
// job record owned by the caller.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "graphics/ImageCodecs.h"

namespace vek {
namespace {

// The record DecodePng shares with the libpng callbacks through the io and error pointers. It
// lives in the caller's frame, so a longjmp out of libpng skips no destructors of objects created
// after setjmp. It holds the read position, the libpng handles, the error text, the header values
// and the palette.
struct TPngJob {
    std::span<const uint8_t> data;
    size_t pos = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string error;
    png_uint_32 width = 0, height = 0;
    int colorType = 0;
    bool palette = false;
    std::vector<uint32_t> colours;  // palette entries as 0xFFRRGGBB
};

// This read callback compares n with the bytes left (size - pos), not pos + n with the size, so
// the test cannot overflow. png_error longjmps, so the memcpy is never reached on a short file.
void ReadBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* job = static_cast<TPngJob*>(png_get_io_ptr(png));
    if (n > job->data.size() - job->pos) png_error(png, "file ends early");
    std::memcpy(out, job->data.data() + job->pos, n);
    job->pos += n;
}

// Keeps libpng's message (a null one becomes "error") for DecodePng to report, then jumps back to
// the setjmp in ReadHeader or ReadRows. It never returns.
void OnError(png_structp png, png_const_charp message) {
    auto* job = static_cast<TPngJob*>(png_get_error_ptr(png));
    job->error = message ? message : "error";
    png_longjmp(png, 1);
}

// Warnings are dropped; only errors fail a decode.
void OnWarning(png_structp, png_const_charp) {}

// Reads the header and sets the transformations to 8-bit B, G, R, A (or X)
// per pixel, or to one palette index per pixel.
bool ReadHeader(TPngJob& job) {
    // A longjmp from OnError lands here with a nonzero value, so the function returns false with
    // job.error set.
    if (setjmp(png_jmpbuf(job.png))) return false;
    // libpng rejects a width or height above kMaxSide while it reads the header.
    png_set_user_limits(job.png, TBitmap::kMaxSide, TBitmap::kMaxSide);
    png_read_info(job.png, job.info);
    int depth = 0, interlace = 0;
    png_get_IHDR(job.png, job.info, &job.width, &job.height, &depth, &job.colorType, &interlace, nullptr, nullptr);
    // The product is taken in 64 bits, because two sides that each pass the limit above can still
    // exceed kMaxPixels together.
    if (static_cast<int64_t>(job.width) * job.height > TBitmap::kMaxPixels) png_error(job.png, "picture too large");
    png_set_strip_16(job.png);
    if (job.colorType == PNG_COLOR_TYPE_PALETTE) {
        // The palette is applied by hand: libpng's palette expansion would
        // also turn a tRNS chunk into alpha.
        job.palette = true;
        // Unpacks 1-, 2- and 4-bit indexes to one byte per pixel.
        png_set_packing(job.png);
        png_colorp entries = nullptr;
        int count = 0;
        // Without a PLTE chunk the list stays empty, and every index then becomes opaque black in
        // DecodePng.
        if (png_get_PLTE(job.png, job.info, &entries, &count) != 0 && entries) {
            for (int i = 0; i < count; ++i)
                job.colours.push_back(0xFF000000u | uint32_t{entries[i].red} << 16 | uint32_t{entries[i].green} << 8 |
                                      entries[i].blue);
        }
    } else {
        // Grey images are widened to 8 bits and copied into three channels, so they follow the
        // same B, G, R, A path as colour.
        if ((job.colorType & PNG_COLOR_MASK_COLOR) == 0) {
            png_set_expand_gray_1_2_4_to_8(job.png);
            png_set_gray_to_rgb(job.png);
        }
        // With BGR order and the filler after, each pixel is the bytes B, G, R, A. Read as a
        // little-endian uint32_t, that is 0xAARRGGBB.
        png_set_bgr(job.png);
        if ((job.colorType & PNG_COLOR_MASK_ALPHA) == 0) png_set_filler(job.png, 0xFF, PNG_FILLER_AFTER);
    }
    // Lets png_read_image put the interlace passes together into full rows.
    png_set_interlace_handling(job.png);
    png_read_update_info(job.png, job.info);
    // The row buffers are sized as width bytes (palette) or width * 4 bytes. Any other layout
    // after the transformations would overrun them, so it is refused.
    const size_t expected = job.palette ? job.width : size_t{job.width} * 4;
    if (png_get_rowbytes(job.png, job.info) != expected) png_error(job.png, "unexpected row layout");
    return true;
}

// This second setjmp covers the pixel data. png_read_end also reads the chunks after the image, so
// damage there fails the decode too.
bool ReadRows(TPngJob& job, png_bytepp rows) {
    if (setjmp(png_jmpbuf(job.png))) return false;
    png_read_image(job.png, rows);
    png_read_end(job.png, nullptr);
    return true;
}

}  // namespace

// Returns the span unchanged when it starts with 0x89 'P' 'N' 'G'; otherwise it drops the first
// four bytes. For example, 10 bytes without the signature give the 6 bytes from offset 4. Fewer
// than 4 bytes give an empty span.
std::span<const uint8_t> PngStart(std::span<const uint8_t> data) {
    static const uint8_t kSig[4] = {0x89, 'P', 'N', 'G'};
    if (data.size() >= 4 && std::memcmp(data.data(), kSig, 4) == 0) return data;
    return data.size() >= 4 ? data.subspan(4) : std::span<const uint8_t>{};
}

// Each stage runs only while ok holds, so there is a single cleanup at the png_destroy_read_struct
// call whichever stage failed.
std::unique_ptr<TBitmap> DecodePng(std::span<const uint8_t> data, std::string* error) {
    TPngJob job;
    job.data = data;
    std::unique_ptr<TBitmap> bmp;
    std::vector<uint8_t> indexes;
    std::vector<png_bytep> rows;
    bool ok = data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0;
    if (!ok) job.error = "no PNG signature";
    if (ok) {
        job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnError, OnWarning);
        job.info = job.png ? png_create_info_struct(job.png) : nullptr;
        ok = job.info != nullptr;
        if (!ok) job.error = "out of memory";
    }
    if (ok) {
        png_set_read_fn(job.png, &job, ReadBytes);
        ok = ReadHeader(job);
    }
    if (ok) {
        // An empty bitmap means the size was refused, and that is reported as too large.
        bmp = std::make_unique<TBitmap>(static_cast<int32_t>(job.width), static_cast<int32_t>(job.height));
        ok = !bmp->Empty();
        if (!ok) job.error = "picture too large";
    }
    if (ok) {
        rows.resize(job.height);
        if (job.palette) indexes.resize(size_t{job.width} * job.height);
        // Truecolour rows point straight into the bitmap's scanlines, so libpng writes the pixels
        // in place. Palette rows go to a byte buffer of indexes.
        for (png_uint_32 y = 0; y < job.height; ++y)
            rows[y] = job.palette ? indexes.data() + size_t{y} * job.width
                                  : reinterpret_cast<png_bytep>(bmp->ScanLine(static_cast<int32_t>(y)));
        ok = ReadRows(job, rows.data());
    }
    // This runs on success and on failure; the info struct is passed only when it was created.
    if (job.png) png_destroy_read_struct(&job.png, job.info ? &job.info : nullptr, nullptr);
    if (!ok) {
        if (error) *error = "png: " + job.error;
        return nullptr;
    }
    if (job.palette) {
        uint32_t* out = bmp->Pixels();
        // An index past the palette becomes opaque black. tRNS is never applied here, so every
        // palette pixel is opaque.
        for (size_t i = 0; i < indexes.size(); ++i)
            out[i] = indexes[i] < job.colours.size() ? job.colours[indexes[i]] : 0xFF000000u;
    }
    return bmp;
}

// Packs the pixels into RGBA, RGB or grey bytes, then writes them with libpng's simplified API. It
// returns an empty vector when writing fails.
std::vector<uint8_t> EncodePng(const TBitmap& bitmap, TPngKind kind) {
    const int32_t w = bitmap.Width(), h = bitmap.Height();
    const int channels = kind == TPngKind::Rgba ? 4 : kind == TPngKind::Rgb ? 3 : 1;
    std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * channels);
    uint8_t* o = bytes.data();
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* row = bitmap.ScanLine(y);
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            if (kind == TPngKind::Grey) {
                *o++ = static_cast<uint8_t>(p >> 8);
                continue;
            }
            *o++ = static_cast<uint8_t>(p >> 16);
            *o++ = static_cast<uint8_t>(p >> 8);
            *o++ = static_cast<uint8_t>(p);
            if (kind == TPngKind::Rgba) *o++ = static_cast<uint8_t>(p >> 24);
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = kind == TPngKind::Rgba ? PNG_FORMAT_RGBA : kind == TPngKind::Rgb ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    // The first call, with no buffer, only measures the encoded size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, bytes.data(), 0, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, bytes.data(), 0, nullptr)) return {};
    // Trims the vector to the size the second call actually wrote.
    out.resize(size);
    return out;
}

}  // namespace vek
