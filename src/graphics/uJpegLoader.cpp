// JPEG decoding and encoding through libjpeg (interface 62): TJpegLoader,
// and the picture decoder and encoder of ImageCodecs.h.
//
// The decoder is pinned to the accurate integer DCT with fancy upsampling
// and no block smoothing, so the same file gives the same pixels on every
// machine. libjpeg reports errors by longjmp: the functions that call it
// hold no C++ objects of their own, and everything they fill lives in a job
// record owned by the caller. Warnings that mean damaged data (truncation,
// bad codes) are treated as errors.
#include "graphics/uJpegLoader.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <span>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "graphics/ImageCodecs.h"

namespace vek {
namespace {

// Caps libjpeg's memory manager at 384 MiB (384 x 2^20 bytes) per decode.
constexpr long kMaxDecoderMemory = 384L << 20;

// mgr must stay the first member: libjpeg holds a pointer to it, and ErrorExit casts that pointer
// back to the whole record to find the jump buffer and message.
struct TJpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    std::string* message;
};

// Copies libjpeg's formatted message into the job's string, then jumps back to whichever helper
// armed `jump` last.
void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<TJpegError*>(cinfo->err);
    char text[JMSG_LENGTH_MAX] = {};
    err->mgr.format_message(cinfo, text);
    *err->message = text;
    longjmp(err->jump, 1);
}

// Damaged-data warnings end the decode; harmless ones are ignored.
void EmitMessage(j_common_ptr cinfo, int level) {
    // libjpeg passes -1 for warnings and 0 or more for trace messages, so every trace message and
    // the four listed warnings are ignored.
    if (level >= 0) return;
    const int code = cinfo->err->msg_code;
    if (code == JWRN_EXTRANEOUS_DATA || code == JWRN_ADOBE_XFORM || code == JWRN_JFIF_MAJOR || code == JWRN_BOGUS_ICC)
        return;
    // Any other warning, the end-of-data one raised by FillInput included, aborts through the same
    // path as a fatal error.
    ErrorExit(cinfo);
}

void OutputMessage(j_common_ptr) {}

// Memory source: the whole file is in memory, so running out of data means
// the file is truncated.
void InitSource(j_decompress_ptr) {}
boolean FillInput(j_decompress_ptr cinfo) {
    // Running past the end of the in-memory file can only mean truncation, so this raises the
    // end-of-file warning, which EmitMessage turns into a failure.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    static const JOCTET kEoi[2] = {0xFF, JPEG_EOI};
    cinfo->src->next_input_byte = kEoi;
    cinfo->src->bytes_in_buffer = 2;
    return TRUE;
}
void SkipInput(j_decompress_ptr cinfo, long n) {
    if (n <= 0) return;
    // A skip past the buffered bytes is past the end of the file, so it is treated as running out
    // of data.
    if (static_cast<size_t>(n) > cinfo->src->bytes_in_buffer) {
        FillInput(cinfo);
        return;
    }
    cinfo->src->next_input_byte += n;
    cinfo->src->bytes_in_buffer -= static_cast<size_t>(n);
}
void TermSource(j_decompress_ptr) {}

// Owns everything a decode touches, so a longjmp out of libjpeg leaves nothing behind to destroy
// beyond what Destroy handles.
struct TDecodeJob {
    jpeg_decompress_struct cinfo{};
    TJpegError err{};
    jpeg_source_mgr src{};
    std::string error;
    bool created = false;
};

// Creates the decompressor, reads the header and sets the output: grey, or
// colour as R, G, B (`bgrx` false) or B, G, R, X.
bool ReadHeader(TDecodeJob& job, std::span<const uint8_t> data, bool grey, bool bgrx) {
    job.cinfo.err = jpeg_std_error(&job.err.mgr);
    job.err.mgr.error_exit = ErrorExit;
    job.err.mgr.emit_message = EmitMessage;
    job.err.mgr.output_message = OutputMessage;
    job.err.message = &job.error;
    // setjmp is armed in every helper that calls libjpeg, because a jump buffer is only valid
    // while the function that set it is still running.
    if (setjmp(job.err.jump)) return false;
    jpeg_create_decompress(&job.cinfo);
    // Marks the decompressor as existing, so Destroy frees it even when a later step fails.
    job.created = true;
    job.cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    job.src.init_source = InitSource;
    job.src.fill_input_buffer = FillInput;
    job.src.skip_input_data = SkipInput;
    job.src.resync_to_restart = jpeg_resync_to_restart;
    job.src.term_source = TermSource;
    job.src.next_input_byte = data.data();
    job.src.bytes_in_buffer = data.size();
    job.cinfo.src = &job.src;
    jpeg_read_header(&job.cinfo, TRUE);
    const int64_t w = job.cinfo.image_width, h = job.cinfo.image_height;
    // Sizes are checked in 64 bits, so the width x height product cannot overflow before it is
    // compared with kMaxPixels.
    if (w <= 0 || h <= 0 || w > TBitmap::kMaxSide || h > TBitmap::kMaxSide || w * h > TBitmap::kMaxPixels) {
        job.error = "unsupported size " + std::to_string(w) + " x " + std::to_string(h);
        return false;
    }
    // Only grey, RGB and BGRX are chosen here; callers may override the colour space before Start.
    job.cinfo.out_color_space = grey ? JCS_GRAYSCALE : (bgrx ? JCS_EXT_BGRX : JCS_RGB);
    job.cinfo.scale_num = 1;
    job.cinfo.scale_denom = 1;
    job.cinfo.dct_method = JDCT_ISLOW;
    job.cinfo.do_fancy_upsampling = TRUE;
    job.cinfo.do_block_smoothing = FALSE;
    job.cinfo.quantize_colors = FALSE;
    job.cinfo.buffered_image = FALSE;
    return true;
}

bool Start(TDecodeJob& job) {
    if (setjmp(job.err.jump)) return false;
    jpeg_start_decompress(&job.cinfo);
    return true;
}

bool ReadRow(TDecodeJob& job, uint8_t* row) {
    if (setjmp(job.err.jump)) return false;
    JSAMPROW rows[1] = {row};
    return jpeg_read_scanlines(&job.cinfo, rows, 1) == 1;
}

bool Finish(TDecodeJob& job) {
    if (setjmp(job.err.jump)) return false;
    jpeg_finish_decompress(&job.cinfo);
    return true;
}

void Destroy(TDecodeJob& job) {
    if (job.created) jpeg_destroy_decompress(&job.cinfo);
    job.created = false;
}

}  // namespace

bool TJpegLoader::Decode(TMemoryStream* stream) {
    error_.clear();
    if (!stream || stream->Position() >= stream->Size()) {
        error_ = "no data";
        return false;
    }
    const std::span<const uint8_t> data = stream->Bytes().subspan(stream->Position());
    TDecodeJob job;
    bool ok = ReadHeader(job, data, false, false);
    if (ok) {
        const bool grey = job.cinfo.jpeg_color_space == JCS_GRAYSCALE;
        // Grey files decode as one channel and all others as RGB, so each row holds width x 1 or
        // width x 3 bytes.
        job.cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
        if (OnHeader)
            OnHeader(static_cast<int32_t>(job.cinfo.image_width), static_cast<int32_t>(job.cinfo.image_height),
                     grey ? 3 : 6);
        ok = Start(job);
    }
    if (ok) {
        // output_width and output_components are valid only after jpeg_start_decompress, so the
        // row buffer is sized here and not after the header.
        std::vector<uint8_t> row(static_cast<size_t>(job.cinfo.output_width) * job.cinfo.output_components);
        for (int32_t y = 0; ok && y < static_cast<int32_t>(job.cinfo.output_height); ++y) {
            ok = ReadRow(job, row.data());
            if (ok && OnRow) OnRow(row.data(), y);
        }
        ok = ok && Finish(job);
    }
    Destroy(job);
    // The stream is left at its end whether the decode succeeded or not.
    stream->Seek(stream->Size());
    if (!ok) error_ = "jpeg: " + (job.error.empty() ? std::string("decoding failed") : job.error);
    return ok;
}

bool TJpegLoader::DecodeOpaque(std::span<const uint8_t> data, TBitmap& bitmap) {
    error_.clear();
    TDecodeJob job;
    bool ok = !data.empty() && ReadHeader(job, data, false, true);
    if (ok) {
        // Alpha 255 comes from the decoder's own colour conversion, for grey
        // JPEGs as well.
        job.cinfo.out_color_space = JCS_EXT_BGRA;
        const int32_t w = static_cast<int32_t>(job.cinfo.image_width);
        const int32_t h = static_cast<int32_t>(job.cinfo.image_height);
        // A bitmap of the right size is reused; any other is replaced, dropping its pixels.
        if (bitmap.Width() != w || bitmap.Height() != h) bitmap = TBitmap(w, h);
        ok = !bitmap.Empty() && Start(job);
    }
    for (int32_t y = 0; ok && y < bitmap.Height(); ++y)
        ok = ReadRow(job, reinterpret_cast<uint8_t*>(bitmap.ScanLine(y)));
    ok = ok && Finish(job);
    Destroy(job);
    if (!ok) error_ = "jpeg: " + (job.error.empty() ? std::string("decoding failed") : job.error);
    return ok;
}

bool TJpegLoader::DecodeAlpha(std::span<const uint8_t> data, TBitmap& bitmap) {
    error_.clear();
    TDecodeJob job;
    bool ok = !data.empty() && ReadHeader(job, data, true, false) && Start(job);
    // greyRow_ is a member kept between calls, so repeated mask decodes reuse its storage.
    if (ok) greyRow_.resize(job.cinfo.output_width);
    const int32_t rows = ok ? static_cast<int32_t>(job.cinfo.output_height) : 0;
    // A 100 x 50 mask on an 80 x 60 bitmap sets alpha in 80 columns of rows 0..49; rows 50..59
    // keep their old alpha.
    const int32_t columns = std::min(bitmap.Width(), static_cast<int32_t>(greyRow_.size()));
    for (int32_t y = 0; ok && y < rows; ++y) {
        ok = ReadRow(job, greyRow_.data());
        if (!ok || y >= bitmap.Height()) continue;
        uint32_t* out = bitmap.ScanLine(y);
        // Only the alpha byte is replaced; the colour bytes of the bitmap stay as they were.
        for (int32_t x = 0; x < columns; ++x) out[x] = (out[x] & 0x00FFFFFFu) | uint32_t{greyRow_[static_cast<size_t>(x)]} << 24;
    }
    // Rows below the picture are read (and dropped) so that a damaged end of
    // the file still counts as damage.
    ok = ok && Finish(job);
    Destroy(job);
    if (!ok) error_ = "jpeg: " + (job.error.empty() ? std::string("decoding failed") : job.error);
    return ok;
}

std::unique_ptr<TBitmap> DecodeJpeg(std::span<const uint8_t> data, bool grey, std::string* error) {
    TDecodeJob job;
    std::unique_ptr<TBitmap> bmp;
    std::vector<uint8_t> greyRow;
    bool ok = !data.empty() && ReadHeader(job, data, grey, true) && Start(job);
    // "no data" is set only for empty input; any other failure keeps libjpeg's message.
    if (data.empty()) job.error = "no data";
    if (ok) {
        bmp = std::make_unique<TBitmap>(static_cast<int32_t>(job.cinfo.output_width),
                                        static_cast<int32_t>(job.cinfo.output_height), false);
        ok = !bmp->Empty();
        if (grey) greyRow.resize(job.cinfo.output_width);
    }
    // `ok` is tested first, so bmp is dereferenced only after it was created.
    for (int32_t y = 0; ok && y < bmp->Height(); ++y) {
        uint32_t* out = bmp->ScanLine(y);
        if (!grey) {
            ok = ReadRow(job, reinterpret_cast<uint8_t*>(out));
            continue;
        }
        ok = ReadRow(job, greyRow.data());
        // Copying the grey value into blue, green and red lets MergeMask read a grey mask from its
        // green byte: grey 0x40 becomes 0x00404040.
        for (int32_t x = 0; ok && x < bmp->Width(); ++x) out[x] = greyRow[x] * 0x010101u;
    }
    ok = ok && Finish(job);
    Destroy(job);
    if (!ok) {
        if (error) *error = "jpeg: " + (job.error.empty() ? std::string("decoding failed") : job.error);
        return nullptr;
    }
    return bmp;
}

namespace {

struct TEncodeJob {
    jpeg_compress_struct cinfo{};
    TJpegError err{};
    jpeg_destination_mgr dest{};
    std::vector<uint8_t> out;
    std::vector<uint8_t> buffer;
    std::string error;
    bool created = false;
};

// Hands libjpeg the whole fixed buffer; the job is found through client_data, set in Compress.
void InitDestination(j_compress_ptr cinfo) {
    auto* job = reinterpret_cast<TEncodeJob*>(cinfo->client_data);
    cinfo->dest->next_output_byte = job->buffer.data();
    cinfo->dest->free_in_buffer = job->buffer.size();
}
boolean EmptyBuffer(j_compress_ptr cinfo) {
    auto* job = reinterpret_cast<TEncodeJob*>(cinfo->client_data);
    // libjpeg calls this only with the buffer full, so the whole buffer is appended regardless of
    // free_in_buffer.
    job->out.insert(job->out.end(), job->buffer.begin(), job->buffer.end());
    InitDestination(cinfo);
    return TRUE;
}
void TermDestination(j_compress_ptr cinfo) {
    auto* job = reinterpret_cast<TEncodeJob*>(cinfo->client_data);
    // At the end only the used part of the buffer is appended: with a 64 KiB buffer and 1000 bytes
    // free, 64536 bytes are added.
    job->out.insert(job->out.end(), job->buffer.begin(),
                    job->buffer.begin() + static_cast<ptrdiff_t>(job->buffer.size() - cinfo->dest->free_in_buffer));
}

bool Compress(TEncodeJob& job, const TBitmap& bitmap, int32_t quality, bool grey, uint8_t* row) {
    job.cinfo.err = jpeg_std_error(&job.err.mgr);
    job.err.mgr.error_exit = ErrorExit;
    // No emit_message is set here, so warnings take libjpeg's standard handler, whose output goes
    // to the silent OutputMessage.
    job.err.mgr.output_message = OutputMessage;
    job.err.message = &job.error;
    if (setjmp(job.err.jump)) return false;
    jpeg_create_compress(&job.cinfo);
    job.created = true;
    job.cinfo.client_data = &job;
    job.dest.init_destination = InitDestination;
    job.dest.empty_output_buffer = EmptyBuffer;
    job.dest.term_destination = TermDestination;
    job.cinfo.dest = &job.dest;
    job.cinfo.image_width = static_cast<JDIMENSION>(bitmap.Width());
    job.cinfo.image_height = static_cast<JDIMENSION>(bitmap.Height());
    job.cinfo.input_components = grey ? 1 : 4;
    job.cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRX;
    jpeg_set_defaults(&job.cinfo);
    jpeg_set_quality(&job.cinfo, quality, TRUE);
    job.cinfo.dct_method = JDCT_ISLOW;
    job.cinfo.smoothing_factor = 0;
    job.cinfo.optimize_coding = FALSE;
    jpeg_start_compress(&job.cinfo, TRUE);
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        const uint32_t* src = bitmap.ScanLine(y);
        // Colour rows are passed straight from the scanline as BGRX, so no copy is made.
        JSAMPROW rows[1] = {const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(src))};
        if (grey) {
            // Grey output takes the green byte of each pixel, the channel MergeMask reads a mask
            // from.
            for (int32_t x = 0; x < bitmap.Width(); ++x) row[x] = static_cast<uint8_t>(src[x] >> 8);
            rows[0] = row;
        }
        jpeg_write_scanlines(&job.cinfo, rows, 1);
    }
    jpeg_finish_compress(&job.cinfo);
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const TBitmap& bitmap, int32_t quality, bool grey) {
    if (bitmap.Empty()) return {};
    TEncodeJob job;
    // Output is gathered in 64 KiB pieces through EmptyBuffer and TermDestination.
    job.buffer.resize(64 * 1024);
    std::vector<uint8_t> row(static_cast<size_t>(bitmap.Width()));
    // Quality is clamped to 0..100; the row buffer is used only for grey output.
    const bool ok = Compress(job, bitmap, std::clamp(quality, 0, 100), grey, row.data());
    if (job.created) jpeg_destroy_compress(&job.cinfo);
    // Any libjpeg error gives an empty vector, never a partial file.
    return ok ? std::move(job.out) : std::vector<uint8_t>{};
}

}  // namespace vek
