// Loading a picture by the extension of its name, and saving one as a BMP
// or JPEG file.

#include "base/AtomicFile.h"
#include "base/ShiftJis.h"
#include "graphics/ARGB8888Lib.h"
#include "graphics/ImageCodecs.h"
#include "graphics/uARGBSaveFile.h"

namespace vek {
namespace {

// The text from the last "." on, lower-cased (ASCII).
std::string Extension(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string ext(name.substr(dot));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return ext;
}

}  // namespace

namespace {

// Decodes by extension. `all` is the whole stream, `rest` the part from the
// stream's position: JPEG and ".argb" files are read from the start of the
// stream, bitmaps and PNG from its position.
std::unique_ptr<TBitmap> DecodeByExtension(std::span<const uint8_t> all, std::span<const uint8_t> rest,
                                           std::string_view name, TImageLoadResult& result) {
    const std::string ext = Extension(name);
    std::unique_ptr<TBitmap> bitmap;
    if (ext == ".bmp") {
        bitmap = DecodeBmp(rest, &result.Detail);
        if (!bitmap) result.Detail = Sjis("Bitmapの読み込みに失敗") + ": " + result.Detail;
    } else if (ext == ".jpg") {
        bitmap = DecodeJpeg(all, false, &result.Detail);
        if (!bitmap) {
            // A JPEG the decoder rejects is announced and skipped, not
            // reported as a script error; the caller shows the notice.
            result.Notice = Sjis("規格外のJPEGを読み込みました。読み込みを中断します。");
            result.Ok = false;
            return nullptr;
        }
    } else if (ext == ".png") {
        bitmap = DecodePng(PngStart(rest), &result.Detail);
    } else if (ext == ".argb") {
        TARGBDecodeResult argb = DecodeARGBFile(all);
        if (argb.Unrecognised) return nullptr;
        bitmap = std::move(argb.Bitmap);
        result.Detail = argb.Error;
    } else {
        return nullptr;
    }
    if (!bitmap) {
        result.Ok = false;
        result.Message = std::string(name) + Sjis("の読み込みに失敗しました");
    }
    return bitmap;
}

}  // namespace

TImageLoadResult TARGB8888::LoadFromStream(TMemoryStream& stream, std::string_view name) {
    Reset();
    const std::span<const uint8_t> all = stream.Bytes();
    TImageLoadResult result;
    std::unique_ptr<TBitmap> bitmap =
        DecodeByExtension(all, all.subspan(std::min(stream.Position(), all.size())), name, result);
    stream.Seek(stream.Size());
    AdoptBitmap(std::move(bitmap));
    return result;
}

TImageLoadResult TARGB8888::LoadFromBytes(std::span<const uint8_t> file, std::string_view name) {
    Reset();
    TImageLoadResult result;
    AdoptBitmap(DecodeByExtension(file, file, name, result));
    return result;
}

bool TARGB8888::SaveBitmapToStream(TMemoryStream& stream) const {
    if (!bitmap_) return false;
    const std::vector<uint8_t> bytes = EncodeBmp32(*bitmap_);
    stream.Write(bytes.data(), bytes.size());
    return true;
}

bool TARGB8888::SaveJpegToStream(TMemoryStream& stream, int32_t quality) const {
    if (!bitmap_) return false;
    const std::vector<uint8_t> bytes = EncodeJpeg(*bitmap_, quality);
    if (bytes.empty()) return false;
    stream.Write(bytes.data(), bytes.size());
    return true;
}

bool TARGB8888::SaveToFile(const std::string& path, int32_t quality) const {
    TMemoryStream stream;
    const std::string ext = Extension(path);
    const bool ok = ext == ".jpg" || ext == ".jpeg" ? SaveJpegToStream(stream, quality) : SaveBitmapToStream(stream);
    if (!ok) return false;
    return WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(stream.Data()), stream.Size()));
}

}  // namespace vek
