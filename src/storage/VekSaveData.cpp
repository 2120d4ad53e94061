// Save files in memory and on disk (see VekSaveData.h).
#include "storage/VekSaveData.h"

#include <chrono>
#include <cstring>
#include <ctime>

#include "base/AtomicFile.h"
#include "base/ByteStream.h"
#include "base/Names.h"
#include "storage/BpeLib.h"
#include "storage/LooseFiles.h"
#include "storage/PackLib.h"
#include "storage/VekLogData.h"

namespace vek {
namespace {

// Written into the first bytes of the 16-byte magic field by SetInfo and compared by MagicMatches
// on read; the rest of the field is zero-padded.
constexpr std::string_view kSaveMagic = "VEKSAVE110";

// The header's 16-byte magic field as a NUL-terminated string, compared
// after case folding.
bool MagicMatches(std::span<const uint8_t> field, std::string_view magic) {
    // The length stops at 16 even without a NUL, so a field with no terminator never reads past
    // the header's magic slot.
    size_t n = 0;
    while (n < 16 && n < field.size() && field[n] != 0) ++n;
    return SameName(std::string_view(reinterpret_cast<const char*>(field.data()), n), magic);
}

}  // namespace

// Three 32-bit words (magic, checksum of the content, content length) come before the content, so
// a sealed stream is always 12 bytes longer than what it wraps; the checksum covers only the
// content.
std::vector<uint8_t> Seal(std::span<const uint8_t> content) {
    ByteWriter out;
    out.U32(kSealMagic);
    out.U32(PackChecksum(content.data(), content.size()));
    out.U32(static_cast<uint32_t>(content.size()));
    out.Bytes(content.data(), content.size());
    return out.Take();
}

namespace {

// The sealed content where it lies, once its seal checks.
std::optional<std::span<const uint8_t>> UnsealView(std::span<const uint8_t> sealed) {
    ByteReader in(sealed);
    const uint32_t magic = in.U32();
    const uint32_t sum = in.U32();
    const uint32_t length = in.U32();
    // The declared length must be exactly what the file holds: a file cut
    // short or grown is not the file that was written.
    if (!in.Ok() || magic != kSealMagic || length != in.Remaining()) return std::nullopt;
    // The view points into the caller's buffer and stays valid only as long as `sealed` does;
    // Unseal copies it, while ReadSaveBytes reads it in place.
    auto content = in.View(length);
    if (PackChecksum(content.data(), content.size()) != sum) return std::nullopt;
    return content;
}

}  // namespace

std::optional<std::vector<uint8_t>> Unseal(std::span<const uint8_t> sealed) {
    const auto content = UnsealView(sealed);
    if (!content) return std::nullopt;
    return std::vector<uint8_t>(content->begin(), content->end());
}

// The fixed key is enciphered under `seed` and stored in the header; SaveKeyCheckMatches deciphers
// it with the same seed, so a save written under another seed fails before any game state is
// touched.
std::vector<uint8_t> SaveKeyCheck(uint32_t seed) {
    std::vector<uint8_t> check(kSaveKey.begin(), kSaveKey.end());
    CipherBlock(check.data(), check.size(), false, seed);
    return check;
}

bool SaveKeyCheckMatches(std::span<const uint8_t> check, uint32_t seed) {
    if (check.size() != kSaveKey.size()) return false;
    std::vector<uint8_t> plain(check.begin(), check.end());
    CipherBlock(plain.data(), plain.size(), true, seed);
    return std::memcmp(plain.data(), kSaveKey.data(), kSaveKey.size()) == 0;
}

// The order is compress, then encipher; UnpackSection undoes it by deciphering, then expanding,
// and both sides need the same seed and flags, which Build records in the header.
std::vector<uint8_t> PackSection(std::span<const uint8_t> data, bool compress, bool encipher, uint32_t seed) {
    std::vector<uint8_t> out = compress ? BpeCompress(data) : std::vector<uint8_t>(data.begin(), data.end());
    if (encipher) CipherBlock(out.data(), out.size(), false, seed);
    return out;
}

bool UnpackSection(std::span<const uint8_t> section, bool compressed, bool enciphered, uint32_t seed,
                   std::vector<uint8_t>& out, std::string* error) {
    std::vector<uint8_t> plain(section.begin(), section.end());
    if (enciphered) CipherBlock(plain.data(), plain.size(), true, seed);
    if (!compressed) {
        out = std::move(plain);
        return true;
    }
    std::vector<uint8_t> expanded;
    if (!BpeExpand(plain, expanded, error)) return false;
    // A stream that expands cleanly but to a size other than the one its own header declares is
    // rejected too, so truncated or padded data never becomes the game state.
    if (expanded.size() != BpeDeclaredSize(plain)) {
        if (error) *error = "expanded size differs from the declared one";
        return false;
    }
    out = std::move(expanded);
    return true;
}

double LocalDayCount() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // Only the millisecond part of the clock is taken here; whole seconds come from the local
    // broken-down time and the fraction is added to tm_sec below.
    const int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // Days from 1899-12-30 to the local calendar date, by the civil-date
    // formula (no time zone arithmetic: the fields are already local).
    int64_t y = local.tm_year + 1900, m = local.tm_mon + 1;
    const int64_t d = local.tm_mday;
    // January and February count as months of the previous year, which puts the leap day at the
    // end of the shifted year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Worked example: 1970-01-01 gives y=1969, era 4, yoe 369, doy 306, doe 135080, and
    // 4*146097+135080-719468 = 0 days.
    const int64_t unixDays = era * 146097 + doe - 719468;
    const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ms / 1000.0;
    // Adding 25569 moves the origin from 1970-01-01 to 1899-12-30; local noon on 1970-01-01
    // returns 25569.5.
    return static_cast<double>(unixDays + 25569) + seconds / 86400.0;
}

void TVekSaveData::Clear() {
    // The header goes back to 1024 zero bytes rather than empty, so accessors that index into it
    // (flags, time, titles) stay in range after Clear.
    header_.assign(kSaveHeaderSize, 0);
    thumbnail_.clear();
    data_.clear();
    hasData_ = false;
}

void TVekSaveData::SetInfo(std::string_view title0, std::string_view title1, std::string_view title2,
                           std::string_view title3, std::string_view message, double dayCount) {
    // Zeroing first leaves every byte the writer does not reach, the key check included, at zero
    // until Build fills it.
    header_.assign(kSaveHeaderSize, 0);
    ByteWriter w;
    w.Bytes(kSaveMagic);
    w.Zeros(16 - kSaveMagic.size());
    w.U8(0);
    w.U8(0);
    // The time lands at offset 18 (16 magic bytes plus two flag bytes), which is where SaveTime
    // reads it.
    w.F64(dayCount < 0 ? LocalDayCount() : dayCount);
    for (std::string_view t : {title0, title1, title2, title3}) w.ShortString(t);
    w.ShortString(FirstChars(message, static_cast<int32_t>(kSaveMessageChars)));
    std::memcpy(header_.data(), w.Data().data(), w.Size());
}

std::vector<uint8_t> TVekSaveData::Build(bool encipher, bool compress) {
    // Without data (SetData never called, or a read made without data) nothing is built, and
    // WriteSave treats the empty result as failure.
    if (!hasData_) return {};
    // The flags and key check are written into header_ itself, so after Build the in-memory header
    // matches the file and Enciphered()/Compressed() report what was last built.
    header_[kSaveFlagCipher] = encipher ? 1 : 0;
    header_[kSaveFlagCompress] = compress ? 1 : 0;
    const std::vector<uint8_t> check = SaveKeyCheck(seed_);
    std::memcpy(header_.data() + kSaveKeyCheckAt, check.data(), check.size());
    const std::vector<uint8_t> data = PackSection(data_, compress, encipher, seed_);
    ByteWriter content;
    // Content order: the whole 1024-byte header, a 32-bit thumbnail length and its bytes, a 32-bit
    // data length and the packed bytes; ReadSaveBytes expects exactly this order.
    content.Bytes(header_.data(), header_.size());
    content.U32(static_cast<uint32_t>(thumbnail_.size()));
    content.Bytes(thumbnail_.data(), thumbnail_.size());
    content.U32(static_cast<uint32_t>(data.size()));
    content.Bytes(data.data(), data.size());
    return Seal(content.Data());
}

bool TVekSaveData::WriteSave(const std::string& path, bool encipher, bool compress) {
    const std::vector<uint8_t> file = Build(encipher, compress);
    if (file.empty()) return false;
    return WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
}

bool TVekSaveData::ReadSave(const std::string& path, bool withData, bool withThumbnail) {
    std::vector<uint8_t> file;
    if (path.empty() || !ReadHostFile(path, file)) return false;
    return ReadSaveBytes(file, withData, withThumbnail);
}

bool TVekSaveData::ReadSaveBytes(std::span<const uint8_t> file, bool withData, bool withThumbnail,
                                 std::string* error) {
    // Every early return goes through fail; the members are assigned only after all checks pass,
    // so a failed read leaves this object as it was.
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    // Read in place: a preview of the header and thumbnail copies nothing
    // of the game state.
    const auto content = UnsealView(file);
    if (!content) return fail("the seal is broken");
    ByteReader in(*content);
    const auto header = in.View(kSaveHeaderSize);
    if (!in.Ok()) return fail("the header is cut short");
    if (!MagicMatches(header, kSaveMagic)) return fail("not a save file");
    // The check is compared under this object's seed_, so the seed must be set (constructor or
    // Create) before reading.
    if (!SaveKeyCheckMatches(header.subspan(kSaveKeyCheckAt, kSaveKey.size()), seed_))
        return fail("saved under another key");
    // 0 <= T <= content - 1032 and D = what follows exactly.
    const uint32_t thumbLength = in.U32();
    const auto thumb = in.View(thumbLength);
    const uint32_t dataLength = in.U32();
    // The thumbnail view and both lengths are checked together here: a read past the content
    // leaves the reader not Ok, and the data length must use up the rest exactly.
    if (!in.Ok() || dataLength != in.Remaining()) return fail("a length runs past the content");
    const auto packed = in.View(dataLength);
    std::vector<uint8_t> data;
    // Without withData the game state is neither deciphered nor expanded, so a header preview of a
    // save with a damaged state still succeeds and data stays empty.
    if (withData) {
        std::string why;
        if (!UnpackSection(packed, header[kSaveFlagCompress] != 0, header[kSaveFlagCipher] != 0, seed_, data, &why))
            return fail("the game state does not expand");
    }
    header_.assign(header.begin(), header.end());
    thumbnail_.clear();
    if (withThumbnail) thumbnail_.assign(thumb.begin(), thumb.end());
    data_ = std::move(data);
    // hasData_ follows the request, not the file: an object read without data cannot be built
    // again until SetData is called.
    hasData_ = withData;
    return true;
}

std::string TVekSaveData::Title(int index) const {
    // Index 4 is accepted and reads the message slot after the four titles, which is how Message
    // works; any other index outside 0..4 gives an empty string.
    if (index < 0 || index > 4) return {};
    // Each slot is 128 bytes from offset 26; index 2, for example, starts at 26+256 = 282, and the
    // reader is bounded to that slot.
    ByteReader in(header_.data() + kSaveTitlesAt + static_cast<size_t>(index) * 128, 128);
    return in.ShortString();
}

std::string TVekSaveData::Message() const { return Title(4); }

double TVekSaveData::SaveTime() const {
    ByteReader in(header_.data() + kSaveTimeAt, 8);
    return in.F64();
}

}  // namespace vek
