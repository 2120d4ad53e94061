// TFilePack (see uFilePack.h). Every count, length and offset read from the
// archive is checked against the archive's real size before it is used: a
// damaged pack fails with a message naming what runs where, never a crash.
#include "storage/uFilePack.h"

#include <algorithm>
#include <cstring>

#include "base/ByteStream.h"
#include "base/Names.h"
#include "storage/BpeLib.h"
#include "storage/PackLib.h"

namespace vek {
namespace {

// Takes at most 16 bytes, stopping at the first NUL; the caller folds case before comparing
// versions.
std::string MagicText(const uint8_t* field) {
    size_t n = 0;
    while (n < 16 && field[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

}  // namespace

// Marks the pack failed and prefixes the label so every message names its archive; it always
// returns false, so callers can return its result directly.
bool TFilePack::Fail(std::string* error, const std::string& what) {
    failed_ = true;
    if (error) *error = "pack " + label_ + ": " + what;
    return false;
}

bool TFilePack::Open(const std::string& hostPath, bool keepOpen, std::string* error) {
    // The label is set before opening so that even the open failure names the path.
    label_ = hostPath;
    auto source = THostFilePackSource::Open(hostPath, keepOpen);
    if (!source) return Fail(error, "cannot be opened");
    const uint64_t size = source->Size();
    return Open(std::move(source), 0, size, hostPath, error);
}

// All earlier state is reset first, so reopening never mixes entries or an index from another
// archive; start and end bound the archive inside the source, and every offset read later is
// relative to start.
bool TFilePack::Open(std::unique_ptr<IPackSource> source, uint64_t start, uint64_t end, std::string label,
                     std::string* error) {
    source_ = std::move(source);
    label_ = std::move(label);
    start_ = start;
    end_ = end;
    failed_ = false;
    version_ = 0;
    entries_.clear();
    names_.clear();
    byName_.clear();
    index_.reset();
    // This check must come before any read, because the trailer is located from end_ and sizes
    // below are computed as end_ - start_.
    if (start_ > end_ || end_ > source_->Size()) return Fail(error, "archive lies outside the file");
    const bool ok = ReadTrailer(error) && ReadEntryTable(error);
    // The source is released whether parsing succeeded or not; ReadStored releases it again after
    // each entry it reads.
    source_->Release();
    return ok;
}

bool TFilePack::ReadTrailer(std::string* error) {
    const uint64_t size = end_ - start_;
    uint8_t tail[kPackShortTrailerSize];
    // The short trailer at the very end holds a 16-byte version string, then a 32-bit entry count
    // and a 64-bit entry table offset.
    if (size < sizeof tail || !source_->ReadAt(end_ - sizeof tail, tail, sizeof tail))
        return Fail(error, "file is too short for a pack trailer");
    const std::string version = FoldCase(MagicText(tail));
    ByteReader t(tail + 16, 12);
    declaredCount_ = t.U32();
    indexOffset_ = t.U64();
    // Version 1.0 stops here: no key check, no seed and no hashed index, so lookups go through
    // byName_, which ReadEntryTable builds.
    if (version == "filepackver1.0") {
        version_ = 10;
        seed_ = 0;
        std::memset(keyBlock_, 0, sizeof keyBlock_);
        return true;
    }
    if (version == "filepackver2.0") version_ = 20;
    else if (version == "filepackver3.0") version_ = 30;
    else return Fail(error, "unknown version string \"" + version + "\"");

    std::vector<uint8_t> trailer(kPackTrailerSize);
    // Versions 2.0 and 3.0 also read the full trailer: a 32-byte key check, the index table length
    // and the key block; only 3.0 derives a seed from the key block, and 2.0 keeps seed 0.
    if (size < kPackTrailerSize || !source_->ReadAt(end_ - kPackTrailerSize, trailer.data(), trailer.size()))
        return Fail(error, "file is too short for a pack trailer");
    ByteReader r(trailer);
    auto keyCheck = r.View(32);
    const int32_t indexLength = r.I32();
    r.Bytes(keyBlock_, sizeof keyBlock_);
    seed_ = version_ == 30 ? PackSeedFromKeyBlock(keyBlock_) : 0;

    uint8_t key[32];
    std::memcpy(key, keyCheck.data(), sizeof key);
    CipherBlock(key, sizeof key, true, seed_);
    // The deciphered check must equal kPackKey, which rejects a pack whose seed or trailer does
    // not agree with its key block.
    if (std::memcmp(key, kPackKey.data(), sizeof key) != 0) return Fail(error, "key check does not match");

    // Bounding the length by the bytes before the trailer keeps the subtraction below from
    // wrapping; the index table lies directly in front of the trailer.
    if (indexLength < 0 || static_cast<uint64_t>(indexLength) > size - kPackTrailerSize)
        return Fail(error, "index table runs past the start of the file");
    std::vector<uint8_t> table(static_cast<size_t>(indexLength));
    if (!source_->ReadAt(end_ - kPackTrailerSize - table.size(), table.data(), table.size()))
        return Fail(error, "index table cannot be read");
    index_ = std::make_unique<THashTable>(256);
    std::string why;
    if (!index_->Load(table, &why)) return Fail(error, "index table: " + why);
    return true;
}

bool TFilePack::ReadEntryTable(std::string* error) {
    const uint64_t size = end_ - start_;
    if (indexOffset_ > size) return Fail(error, "entry table starts past the end of the file");
    // Each entry takes at least 2 + 28 bytes; a count that cannot fit is
    // damage, and must not make us reserve memory for it.
    const uint64_t available = size - indexOffset_;
    if (declaredCount_ > available / (2 + kPackEntryRecordSize))
        return Fail(error, "entry table runs past the end of the file");
    // The table's length is known only by parsing it: read a generous guess
    // and double it while the parse runs out, so a damaged index offset never
    // makes us load the whole archive at once.
    uint64_t chunk = std::min<uint64_t>(available, uint64_t(declaredCount_) * 64 + 4096);
    std::vector<uint8_t> bytes;
    for (;;) {
        bytes.resize(static_cast<size_t>(chunk));
        if (!source_->ReadAt(start_ + indexOffset_, bytes.data(), bytes.size()))
            return Fail(error, "entry table cannot be read");
        if (ParseEntryTable(bytes)) break;
        // Once the whole remainder has been parsed and still runs short, the table is damaged; the
        // partly filled vectors are cleared so no half-read entries remain.
        if (chunk == available) {
            entries_.clear();
            names_.clear();
            return Fail(error, "entry table runs past the end of the file");
        }
        chunk = std::min(available, chunk * 2);
    }
    if (version_ == 10) {
        byName_.reserve(names_.size());
        // For duplicate names emplace keeps the first entry's index.
        for (uint32_t k = 0; k < names_.size(); ++k) byName_.emplace(names_[k], k);
    }
    return true;
}

bool TFilePack::ParseEntryTable(std::span<const uint8_t> bytes) {
    // Names use the pack's own seed only in version 3.0; older versions use kPackNameSeed.
    const uint32_t nameSeed = version_ == 30 ? seed_ : kPackNameSeed;
    ByteReader r(bytes);
    // Each attempt resizes and overwrites every slot, so a pass that ran short on a smaller chunk
    // leaves nothing behind.
    entries_.resize(declaredCount_);
    names_.resize(declaredCount_);
    for (uint32_t k = 0; k < declaredCount_; ++k) {
        names_[k] = r.CountedString();
        TFilePackEntry& e = entries_[k];
        const uint32_t low = r.U32();
        const int32_t high = r.I32();
        // The 64-bit offset comes from a low word and a signed high word; high 1 and low 0x10 give
        // 0x100000010, and a negative result is refused in ReadStored.
        e.offset = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | low);
        e.size = r.U32();
        e.extra = r.U32();
        e.compressed = r.U32();
        e.enciphered = r.U32();
        e.checksum = r.U32();
        // A record that runs past the bytes read sends the caller back for a larger chunk; a name
        // is deciphered only once its record is complete.
        if (r.Failed()) return false;
        CipherName(names_[k], nameSeed);
    }
    return true;
}

int TFilePack::IndexOfFolded(std::string_view folded, uint32_t hash) {
    if (index_) {
        uint64_t location;
        if (!index_->FindFolded(folded, hash, location)) return -1;
        auto v = index_->Value(location, 2);
        if (v.empty()) return -1;
        // The index stores the entry number as two little-endian bytes, so 0x2C, 0x01 gives entry
        // 300; ReadStored still checks it against the entry count.
        return v[0] | (v[1] << 8);
    }
    auto it = byName_.find(std::string(folded));
    return it == byName_.end() ? -1 : static_cast<int>(it->second);
}

int TFilePack::IndexOf(std::string_view name) {
    const std::string folded = FoldCase(name);
    return IndexOfFolded(folded, NameHash(folded));
}

bool TFilePack::ReadStored(size_t k, std::vector<uint8_t>& out, std::string* error) {
    out.clear();
    if (k >= entries_.size()) {
        if (error) *error = "pack " + label_ + ": no entry " + std::to_string(k);
        return false;
    }
    const TFilePackEntry& e = entries_[k];
    const uint64_t size = end_ - start_;
    // The offset is checked against the size before the entry size is checked against the rest, so
    // size - offset cannot wrap; an entry of size 0 at the very end passes.
    if (e.offset < 0 || static_cast<uint64_t>(e.offset) > size || e.size > size - static_cast<uint64_t>(e.offset)) {
        if (error) *error = "pack " + label_ + ": entry " + names_[k] + " runs past the end of the file";
        return false;
    }
    out.resize(e.size);
    const bool ok = source_->ReadAt(start_ + static_cast<uint64_t>(e.offset), out.data(), out.size());
    source_->Release();
    if (!ok) {
        out.clear();
        if (error) *error = "pack " + label_ + ": entry " + names_[k] + " cannot be read";
    }
    return ok;
}

TFilePack::ReadStatus TFilePack::Read(size_t k, std::vector<uint8_t>& out, std::string* error) {
    if (!ReadStored(k, out, error)) return ReadStatus::Failed;
    const TFilePackEntry& e = entries_[k];
    // Entries shorter than one 8-byte block have no blocks to sum; tools
    // disagree on what they store there, so they are not checked.
    if (checkChecksums_ && e.size < kPackChecksumLimit && e.size >= 8 &&
        PackChecksum(out.data(), out.size()) != e.checksum) {
        // The sum covers the stored bytes, still enciphered and compressed; the output is cleared,
        // the optional callback gets the name, and ChecksumMismatch lets callers tell this apart
        // from other failures.
        out.clear();
        if (error) *error = "pack " + label_ + ": checksum of " + names_[k] + " does not match";
        if (onChecksumFailure_) onChecksumFailure_(names_[k]);
        return ReadStatus::ChecksumMismatch;
    }
    // Deciphering comes before expanding, the reverse of packing; a failed expansion clears the
    // output and reports Failed.
    if (e.enciphered) CipherBlock(out.data(), out.size(), true, seed_);
    if (e.compressed) {
        std::vector<uint8_t> plain;
        std::string why;
        if (!BpeExpand(out, plain, &why)) {
            out.clear();
            if (error) *error = "pack " + label_ + ": entry " + names_[k] + ": " + why;
            return ReadStatus::Failed;
        }
        out.swap(plain);
    }
    return ReadStatus::Ok;
}

}  // namespace vek
