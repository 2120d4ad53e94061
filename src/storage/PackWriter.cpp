// TFilePackWriter (see PackWriter.h). The archive is laid out as the reader
// expects it: entry data, the entry table, for 2.0 and 3.0 the index table,
// then the trailer.
#include "storage/PackWriter.h"

#include <cstring>
#include <random>

#include "base/AtomicFile.h"
#include "base/ByteStream.h"
#include "base/Names.h"
#include "storage/BpeLib.h"
#include "storage/PackLib.h"

namespace vek {
namespace {

void Magic16(ByteWriter& w, std::string_view text) {
    char field[16] = {};
    // At most 15 bytes of text go into the zero-filled 16-byte field, so it always ends in at
    // least one NUL.
    std::memcpy(field, text.data(), std::min<size_t>(text.size(), 15));
    w.Bytes(field, sizeof field);
}

std::string_view VersionText(int version) {
    return version == 10 ? "FilePackVer1.0" : version == 20 ? "FilePackVer2.0" : "FilePackVer3.0";
}


}  // namespace

std::string PackHashPath(const std::string& packPath) {
    const size_t slash = packPath.find_last_of('/');
    const size_t dot = packPath.find_last_of('.');
    // The extension is what follows the last dot only when that dot comes after the last slash:
    // "GameData/data.pack" gives "GameData/data.hash", and "a.d/pack" gives "a.d/pack.hash".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return packPath + ".hash";
    return packPath.substr(0, dot) + ".hash";
}

TFilePackWriter::~TFilePackWriter() {
    // An open file here means Finish never closed it, so the partial temporary file is removed and
    // the target path is left as it was.
    if (file_) {
        std::fclose(file_);
        std::remove(tempPath_.c_str());
    }
}

bool TFilePackWriter::Fail(std::string* error, std::string what) {
    if (error) *error = std::move(what);
    return false;
}

void TFilePackWriter::BeginMemory(const TFilePackOptions& options) {
    options_ = options;
    toMemory_ = true;
    memory_.clear();
    written_ = 0;
    // The key block comes from std::mt19937 seeded with keySeed, keeping the low byte of each
    // output, so the same keySeed gives the same key block and, for 3.0, the same cipher seed.
    std::mt19937 random(options_.keySeed);
    for (uint8_t& b : keyBlock_) b = static_cast<uint8_t>(random());
    seed_ = options_.version == 30 ? PackSeedFromKeyBlock(keyBlock_) : 0;
}

bool TFilePackWriter::Begin(const std::string& hostPath, const TFilePackOptions& options, std::string* error) {
    BeginMemory(options);
    toMemory_ = false;
    if (options.version != 10 && options.version != 20 && options.version != 30)
        return Fail(error, "version must be 1, 2 or 3");
    path_ = hostPath;
    tempPath_ = hostPath + ".tmp";
    file_ = std::fopen(tempPath_.c_str(), "wb");
    if (!file_) return Fail(error, "cannot create " + tempPath_);
    return true;
}

bool TFilePackWriter::Write(const void* data, size_t n) {
    if (n == 0) return !failed_;
    // written_ is counted before the bytes go out, and it is the offset recorded for the next
    // entry and for the entry table.
    written_ += n;
    if (toMemory_) {
        auto* p = static_cast<const uint8_t*>(data);
        memory_.insert(memory_.end(), p, p + n);
        return true;
    }
    if (!file_ || std::fwrite(data, 1, n, file_) != n) failed_ = true;
    return !failed_;
}

bool TFilePackWriter::Add(std::string_view name, std::span<const uint8_t> data, std::string* error) {
    if (name.empty()) return Fail(error, "an entry needs a name");
    if (name.size() > kPackMaxNameLength) return Fail(error, "name longer than 65535 bytes: " + std::string(name.substr(0, 64)) + "...");
    if (entries_.size() >= kPackMaxEntries) return Fail(error, "more than 65536 entries: an index cannot number them");
    if (data.size() > 0xFFFFFFFFull) return Fail(error, "entry of 4 GB or more: " + std::string(name));
    std::string folded = FoldCase(name);
    if (!folded_.insert(folded).second) return Fail(error, "two entries with the same name: " + std::string(name));

    TFilePackEntry e;
    e.offset = static_cast<int64_t>(written_);
    e.extra = static_cast<uint32_t>(data.size());
    std::vector<uint8_t> stored;
    // Compression is tried only for non-empty data up to kBpeMaxSize and kept only when strictly
    // smaller: 100 bytes that compress to 100 are stored raw with compressed 0.
    if (options_.compress && data.size() <= kBpeMaxSize && !data.empty()) {
        stored = BpeCompress(data);
        if (stored.size() < data.size()) e.compressed = 1;
        else stored.clear();
    }
    if (!e.compressed) stored.assign(data.begin(), data.end());
    if (options_.encipher) {
        // Enciphering runs over the stored bytes after compression, and the checksum covers the
        // bytes as written; extra keeps the original size and size the stored one.
        CipherBlock(stored.data(), stored.size(), false, seed_);
        e.enciphered = 1;
    }
    e.size = static_cast<uint32_t>(stored.size());
    e.checksum = options_.checksums ? PackChecksum(stored.data(), stored.size()) : 0;
    if (!Write(stored.data(), stored.size())) return Fail(error, "cannot write " + tempPath_);
    entries_.push_back(e);
    names_.push_back(options_.version == 10 ? std::move(folded) : std::string(name));
    return true;
}

std::vector<uint8_t> TFilePackWriter::EntryTable(uint32_t nameSeed) const {
    ByteWriter w;
    for (size_t k = 0; k < entries_.size(); ++k) {
        // The cipher works on a copy, so names_ keeps the plain names for the hash tables built in
        // Finish.
        std::string name = names_[k];
        CipherName(name, nameSeed);
        w.CountedString(name);
        const TFilePackEntry& e = entries_[k];
        w.U32(static_cast<uint32_t>(static_cast<uint64_t>(e.offset) & 0xFFFFFFFFu));
        w.U32(static_cast<uint32_t>(static_cast<uint64_t>(e.offset) >> 32));
        w.U32(e.size);
        w.U32(e.extra);
        w.U32(e.compressed);
        w.U32(e.enciphered);
        w.U32(e.checksum);
    }
    return w.Take();
}

std::vector<uint8_t> TFilePackWriter::Trailer(uint32_t indexLength, uint32_t count, uint64_t indexOffset) const {
    ByteWriter w;
    if (options_.version != 10) {
        uint8_t key[32];
        std::memcpy(key, kPackKey.data(), sizeof key);
        CipherBlock(key, sizeof key, false, seed_);
        w.Bytes(key, sizeof key);
        w.U32(indexLength);
        w.Bytes(keyBlock_, sizeof keyBlock_);
        // The enciphered key, the index length and the key block are zero-padded to 1060 bytes;
        // 1.0 has none of this, only the 28 bytes of magic, count and index offset.
        w.Zeros(1060 - w.Size());
    }
    Magic16(w, VersionText(options_.version));
    w.U32(count);
    w.U64(indexOffset);
    return w.Take();
}

bool TFilePackWriter::Finish(std::string* error) {
    // Everything written so far is entry data, so the entry table starts here and the trailer
    // points at it.
    const uint64_t indexOffset = written_;
    const uint32_t nameSeed = options_.version == 30 ? seed_ : kPackNameSeed;
    const std::vector<uint8_t> table = EntryTable(nameSeed);
    Write(table.data(), table.size());

    THashTable inside(256), beside(512);
    for (size_t k = 0; k < names_.size(); ++k) {
        // Each name maps to its entry number as two bytes, low byte first; kPackMaxEntries keeps
        // that number within 16 bits.
        const uint8_t value[2] = {static_cast<uint8_t>(k), static_cast<uint8_t>(k >> 8)};
        inside.Add(names_[k], value);
        beside.Add(names_[k], value);
    }
    uint32_t indexLength = 0;
    if (options_.version != 10) {
        const std::vector<uint8_t> index = inside.Save();
        indexLength = static_cast<uint32_t>(index.size());
        Write(index.data(), index.size());
    }
    const std::vector<uint8_t> trailer = Trailer(indexLength, static_cast<uint32_t>(entries_.size()), indexOffset);
    Write(trailer.data(), trailer.size());
    hashBytes_ = options_.hashFile ? beside.Save() : std::vector<uint8_t>();
    // A memory pack ends here with no rename, and HashFile() holds the index bytes.
    if (toMemory_) return !failed_;

    bool ok = !failed_;
    // fclose runs even after a failed write, and its own failure also counts.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok) {
        std::remove(tempPath_.c_str());
        return Fail(error, "cannot write " + tempPath_);
    }
    if (std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        std::remove(tempPath_.c_str());
        return Fail(error, "cannot rename " + tempPath_ + " to " + path_);
    }
    const std::string hashPath = PackHashPath(path_);
    // The index is written after the pack is renamed, so a failure here leaves the new pack in
    // place and reports the hash path.
    if (options_.hashFile) {
        const std::string_view bytes(reinterpret_cast<const char*>(hashBytes_.data()), hashBytes_.size());
        if (!WriteFileAtomically(hashPath, bytes)) return Fail(error, "cannot write " + hashPath);
    } else {
        std::remove(hashPath.c_str());  // a stale index would point at the wrong entries
    }
    return true;
}

}  // namespace vek
