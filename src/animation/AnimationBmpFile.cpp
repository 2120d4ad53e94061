// Reading ".b" files: "abmp10" to "abmp12" (a compressed data block, then
// picture and sound blocks) and the oldest "ABMP7" (fixed layers of 32 old
// keys). Every count and size is checked against the bytes left before it is
// used, so a damaged file fails or yields empty data and never reads past its
// end.
#include <algorithm>
#include <cstdio>

#include "animation/AnimationBmpLib.h"
#include "animation/AnimationConvert.h"
#include "animation/MotionDataManager.h"
#include "base/Names.h"
#include "storage/BpeLib.h"

namespace vek {

namespace {

// Cuts the text after the last dot, but only when that dot comes after the last slash or
// backslash. For example, "a/b.c.b" gives "a/b.c", while "dir.v/anim" is returned whole because
// its dot belongs to a folder.
std::string StripExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    const size_t slash = name.find_last_of("\\/");
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::string(name);
    return std::string(name.substr(0, dot));
}

// Returns the suffix from the last dot, dot included, under the same folder rule as
// StripExtension. It returns an empty view when there is no such dot.
std::string_view ExtensionOf(std::string_view name) {
    const size_t dot = name.rfind('.');
    const size_t slash = name.find_last_of("\\/");
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return name.substr(dot);
}

// The remaining bytes of a stream as a reader; the caller moves the stream
// by the reader's position afterwards.
ByteReader Rest(const TMemoryStream& s) {
    // The position is clamped to the size, so a stream already at or past its end gives an empty
    // reader instead of an out-of-range subspan.
    const size_t from = std::min(s.Position(), s.Size());
    return ByteReader(s.Bytes().subspan(from));
}

}  // namespace

bool TAnimationBMP::Load(TMemoryStream& stream, std::string_view fileName) {
    const std::string ext = FoldCase(ExtensionOf(fileName));
    if (ext == ".b") {
        const size_t start = stream.Position();
        if (LoadCurrent(stream, fileName)) return true;
        // LoadCurrent seeks back to start whenever the tag does not match. A moved position
        // therefore means a current-format file failed partway, and it must not be retried as
        // ABMP7.
        if (stream.Position() != start) return false;  // the tag matched; the file is damaged
        if (LoadAbmp7(stream, fileName)) return true;
        // An unmoved stream with no error recorded means neither tag matched. An error recorded by
        // a reader that failed without moving is kept.
        if (stream.Position() == start && lastError_.empty()) lastError_ = std::string(fileName) + ": not an animation";
        return false;
    }
    if (ext == ".bmp" || ext == ".jpg" || ext == ".png" || ext == ".m" || ext == ".argb")
        return LoadPicture(stream, fileName);
    lastError_ = std::string(fileName) + ": unknown kind of picture";
    return false;
}

bool TAnimationBMP::LoadCurrent(TMemoryStream& stream, std::string_view fileName) {
    const size_t start = stream.Position();
    ByteReader head = Rest(stream);
    const std::string tag = ReadTag(head);
    int version = 0;
    if (tag == "abmp10") version = 10;
    else if (tag == "abmp11") version = 11;
    else if (tag == "abmp12") version = 12;
    // A short read leaves head not Ok; a tag outside the three versions leaves version at 0. Both
    // restore the stream and report no match.
    if (!head.Ok() || version == 0) {
        stream.Seek(start);
        return false;
    }
    Reset();
    Name = StripExtension(fileName);
    // The data block begins 16 bytes after the start.
    stream.Seek(start + 16);

    // Data block: shared through the cache when another player holds it.
    const std::string key = FullName() + "_Data";
    ByteReader peek = Rest(stream);
    peek.Skip(16);
    // The block's length field sits 16 bytes in, and the block spans 20 bytes plus that value. For
    // example, a field of 100 gives 120 bytes. The 64-bit sum cannot overflow.
    const uint64_t blockLength = 20 + uint64_t{peek.U32()};
    // Clamping to the stream size keeps a lying length field from moving past the file's end.
    const size_t blockEnd = static_cast<size_t>(std::min<uint64_t>(stream.Size(), stream.Position() + blockLength));
    ReleaseData();
    TMotionDataManager& cache = Motions();
    const bool cached = cache.Find(key, false, false) != nullptr;
    const uint64_t decodedBefore = cache.DecodeCount();
    Data = cache.Get(&stream, blockEnd - stream.Position(), key);
    // The data counts as fresh only if it was not cached beforehand and this call made the cache
    // decode. Only fresh data has its keys converted below, so shared data is converted once.
    const bool fresh = !cached && cache.DecodeCount() != decodedBefore && Data != nullptr;
    dataShared_ = cached && Data != nullptr;
    // The stream moves to the block's computed end whatever the cache consumed, so the picture
    // block is always read from the same offset.
    stream.Seek(blockEnd);
    // A failed data block records the cache's error but keeps loading, with empty data under the
    // shared key.
    if (!Data) {
        lastError_ = Name + ": " + cache.LastError();
        Data = std::make_shared<TABMPData10>();
        Data->Name = key;
    }

    // Picture block.
    ByteReader r = Rest(stream);
    const size_t base = stream.Position();
    // Places the stream where reading stopped, past the start, so Load reports a damaged file. It
    // leaves the player on motion 0 and stores the reason.
    auto fail = [&](std::string why) {
        stream.Seek(base + std::min(r.Position(), r.Size()));
        PlayMotion(0);
        return Fail(std::move(why));
    };
    if (ReadTag(r) != "abimage10") return fail("picture block missing");
    // The count is one byte, so there are at most 255 entries.
    const size_t pictures = r.U8();
    for (size_t i = 0; i < pictures; ++i) {
        const std::string etag = ReadTag(r);
        if (etag != "abimgdat10" && etag != "abimgdat11") return fail("bad picture entry");
        auto entry = std::make_unique<TABMPImageData10>();
        std::string entryName = r.CountedString();
        if (etag == "abimgdat11") entry->FileName = r.CountedString();
        entry->Kind = r.U8();
        const uint32_t size = r.U32();
        // The size is checked against the bytes left before anything reads the entry's contents.
        if (!r.Ok() || size > r.Remaining()) return fail("picture entry runs past the end of the file");
        char buf[16];
        std::snprintf(buf, sizeof buf, "ImgDat%zu", i);
        entry->SetName(buf);
        // LoadPictureEntry reads from the stream, so the stream is placed at the entry's bytes.
        // The reader then skips exactly size bytes, however much the loader used.
        stream.Seek(base + r.Position());
        LoadPictureEntry(*entry, static_cast<int>(i), stream, size, entry->FileName);
        r.Skip(size);
        // The entry keeps the ImgDat name while it loads; its stored name, with its keyword and
        // link flags, is set only afterwards.
        entry->SetName(std::move(entryName));
        Pictures.push_back(std::move(entry));
    }

    // Sound block.
    if (ReadTag(r) != "absound10") return fail("sound block missing");
    const size_t sounds = r.U8();
    for (size_t i = 0; i < sounds; ++i) {
        const std::string etag = ReadTag(r);
        if (etag != "absnddat10" && etag != "absnddat11") return fail("bad sound entry");
        auto entry = std::make_unique<TABMPSoundData10>();
        std::string entryName = r.CountedString();
        if (etag == "absnddat11") entry->FileName = r.CountedString();
        entry->Kind = r.U8();
        const uint32_t size = r.U32();
        if (!r.Ok() || size > r.Remaining()) return fail("sound entry runs past the end of the file");
        LoadSoundEntry(*entry, static_cast<int>(i), r.View(size));
        entry->Name = std::move(entryName);
        Sounds.push_back(std::move(entry));
    }
    stream.Seek(base + r.Position());

    // Only data decoded by this call is converted, because cached data was converted by whichever
    // player decoded it.
    if (fresh) ConvertKeys(*Data, *this, version, false);
    if (version == 10) MarkGroupOpeners(*Data);
    Data->Prepare();
    Version = version;
    // Links are resolved after every picture, nested animations included, has been loaded.
    ResolveLinks();
    PlayMotion(0);
    return true;
}

bool TAnimationBMP::LoadAbmp7(TMemoryStream& stream, std::string_view fileName) {
    const size_t start = stream.Position();
    ByteReader r = Rest(stream);
    auto head = r.View(12);
    // An empty view ends the attempt with the stream unmoved, which Load treats as no match.
    if (head.empty()) return false;
    size_t n = 0;
    while (n < 8 && head[n] != 0) ++n;
    if (FoldCase(std::string_view(reinterpret_cast<const char*>(head.data()), n)) != "abmp7") return false;
    const size_t motions = head[8];
    const uint8_t pictureKind = head[10];
    const size_t sounds = head[11];
    Reset();
    Name = StripExtension(fileName);
    const std::string key = FullName() + "_Data";

    auto fail = [&](std::string why) {
        stream.Seek(start + std::min(r.Position(), r.Size()));
        PlayMotion(0);
        return Fail(std::move(why));
    };

    TMotionDataManager& cache = Motions();
    ReleaseData();
    // Cached data is reused, and only a miss decodes. The packed block is still stepped over
    // either way so the picture that follows is found.
    Data = cache.Find(key, true, true);
    const bool fresh = Data == nullptr;
    dataShared_ = !fresh;
    const uint32_t packed = r.U32();
    if (!r.Ok() || packed > r.Remaining()) {
        if (!Data) Data = std::make_shared<TABMPData10>();
        return fail("data runs past the end of the file");
    }
    auto compressed = r.View(packed);
    if (fresh) {
        std::string why;
        Data = DecodeAbmp7Data(compressed, motions, &why);
        if (Data) {
            // Only successfully decoded data goes into the cache; a failure leaves an empty,
            // uncached placeholder.
            cache.Add(Data, key);
        } else {
            lastError_ = Name + ": " + why;
            Data = std::make_shared<TABMPData10>();
            Data->Name = key;
        }
    }

    // The one embedded picture.
    const uint32_t size = r.U32();
    if (!r.Ok() || size > r.Remaining()) return fail("picture runs past the end of the file");
    auto entry = std::make_unique<TABMPImageData10>();
    entry->SetName("ImgDat0");
    entry->Kind = pictureKind;
    stream.Seek(start + r.Position());
    // Only kinds 0 to 3 are decoded. Any other kind still yields an entry with no picture, and its
    // bytes are skipped.
    if (pictureKind <= 3) LoadPictureEntry(*entry, 0, stream, size, {});
    r.Skip(size);
    entry->SetName("NoName");
    Pictures.push_back(std::move(entry));

    for (size_t i = 0; i < sounds; ++i) {
        auto s = std::make_unique<TABMPSoundData10>();
        std::string soundName = r.ShortString(32);
        // Every ABMP7 sound is given kind 1, which LoadSoundEntry names as ".ogg".
        s->Kind = 1;
        const uint32_t bytes = r.U32();
        if (!r.Ok() || bytes > r.Remaining()) return fail("sound runs past the end of the file");
        LoadSoundEntry(*s, static_cast<int>(i), r.View(bytes));
        s->Name = std::move(soundName);
        Sounds.push_back(std::move(s));
    }
    stream.Seek(start + r.Position());

    // Conversion runs only for freshly decoded data that has motions.
    if (fresh && !Data->Motions.empty()) ConvertKeys(*Data, *this, 7, true);
    Data->Prepare();
    Version = 7;
    ResolveLinks();
    PlayMotion(0);
    return true;
}

}  // namespace vek
