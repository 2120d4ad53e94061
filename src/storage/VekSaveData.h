// One save file (".svd") in memory, and the sealed stream that wraps both
// save files and the system data file.
//
// Sealed stream: magic 0xFD324D4E, PackChecksum of the content, content
// length, content. Save content: the 1024-byte header (magic "VEKSAVE110",
// enciphered and compressed flags, save time as a day count since
// 1899-12-30, four titles and the message as short strings, the key check),
// the thumbnail (length, then a 15-bit Windows bitmap file image), the game
// state (length, then the interpreter's state stream, compressed and
// enciphered as the flags say).
//
// Reading checks every length against what remains and fails without
// touching anything the caller holds: a save is parsed whole before it is
// believed. Writing goes through the atomic writer, so the old file stays
// when anything fails.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

inline constexpr uint32_t kSealMagic = 0xFD324D4Eu;
inline constexpr size_t kSaveHeaderSize = 1024;
// The 32 characters the key check of saves and system data deciphers to.
inline constexpr std::string_view kSaveKey = "m4kz7rq2xv9bn3tc8hw5jy6pd1fg0sla";
// Header offsets.
inline constexpr size_t kSaveFlagCipher = 16;
inline constexpr size_t kSaveFlagCompress = 17;
inline constexpr size_t kSaveTimeAt = 18;
inline constexpr size_t kSaveTitlesAt = 26;    // four titles, then the message, 128 bytes each
inline constexpr size_t kSaveKeyCheckAt = 666;
// The message title holds this many characters of the newest backlog text.
inline constexpr size_t kSaveMessageChars = 30;

// content -> magic, checksum, length, content.
std::vector<uint8_t> Seal(std::span<const uint8_t> content);
// The content of a sealed stream, or nullopt when the magic, the length or
// the checksum is wrong. The declared length must match the bytes present.
std::optional<std::vector<uint8_t>> Unseal(std::span<const uint8_t> sealed);

// The 32-byte key check for a cipher seed.
std::vector<uint8_t> SaveKeyCheck(uint32_t seed);
// True when `check` (32 bytes) deciphers to the save key under `seed`.
bool SaveKeyCheckMatches(std::span<const uint8_t> check, uint32_t seed);

// Compressed with BpeCompress, then enciphered; and back. The unpacking
// fails (false) on a stream that does not expand to exactly its declared
// size.
std::vector<uint8_t> PackSection(std::span<const uint8_t> data, bool compress, bool encipher, uint32_t seed);
bool UnpackSection(std::span<const uint8_t> section, bool compressed, bool enciphered, uint32_t seed,
                   std::vector<uint8_t>& out, std::string* error = nullptr);

// Local time now as a day count since 1899-12-30 (fraction = time of day).
double LocalDayCount();

class TVekSaveData {
public:
    explicit TVekSaveData(uint32_t seed = 0) : seed_(seed) { Clear(); }
    void Create(uint32_t seed) {
        seed_ = seed;
        Clear();
    }

    // Header zeroed, thumbnail and data freed.
    void Clear();
    // Fills the titles, the message (cut to 30 characters) and the save time
    // (`dayCount`, or the local time now when negative); flags stay 0 until
    // written.
    void SetInfo(std::string_view title0, std::string_view title1, std::string_view title2,
                 std::string_view title3, std::string_view message, double dayCount = -1);
    void SetData(std::span<const uint8_t> state) { data_.assign(state.begin(), state.end()); hasData_ = true; }
    // A Windows bitmap file image (15 bits per pixel); empty: no thumbnail.
    void SetThumbnail(std::span<const uint8_t> bmp) { thumbnail_.assign(bmp.begin(), bmp.end()); }

    // The sealed file's bytes; empty without data.
    std::vector<uint8_t> Build(bool encipher, bool compress);
    // Builds and writes atomically to a host path; false without data or
    // when the write fails (the old file stays).
    bool WriteSave(const std::string& path, bool encipher, bool compress);
    // Reads a save from a host path, or from its bytes. False for a missing
    // or unreadable file, a broken seal, a wrong magic or key check, a length
    // that runs past the content, or data that does not decipher and expand;
    // on false this object is unchanged.
    bool ReadSave(const std::string& path, bool withData, bool withThumbnail);
    bool ReadSaveBytes(std::span<const uint8_t> file, bool withData, bool withThumbnail,
                       std::string* error = nullptr);

    std::string Title(int index) const;  // 0..3
    std::string Message() const;
    double SaveTime() const;
    bool Enciphered() const { return header_[kSaveFlagCipher] != 0; }
    bool Compressed() const { return header_[kSaveFlagCompress] != 0; }
    const std::vector<uint8_t>& Header() const { return header_; }
    const std::vector<uint8_t>& Thumbnail() const { return thumbnail_; }
    const std::vector<uint8_t>& Data() const { return data_; }
    bool HasData() const { return hasData_; }
    uint32_t Seed() const { return seed_; }

private:
    uint32_t seed_ = 0;
    std::vector<uint8_t> header_;
    std::vector<uint8_t> thumbnail_;
    std::vector<uint8_t> data_;
    bool hasData_ = false;
};

}  // namespace vek
