// THashFilePack (see uHashFilePack.h).
#include "storage/uHashFilePack.h"

#include <vector>

#include "storage/LooseFiles.h"

namespace vek {

// Resets the failure flag and drops any earlier index first; when a hash file is named and cannot
// be read or parsed, the slot fails and the archive is not opened at all.
bool THashFilePack::Open(const std::string& packHostPath, const std::string& hashHostPath, bool keepOpen,
                         std::string* error) {
    failed_ = false;
    index_.reset();
    if (!hashHostPath.empty()) {
        std::vector<uint8_t> bytes;
        // The index is built with 512 buckets, and Load rejects a stored table whose bucket count
        // differs.
        index_ = std::make_unique<THashTable>(512);
        std::string why;
        if (!ReadHostFile(hashHostPath, bytes)) why = "cannot be read";
        else if (!index_->Load(bytes, &why) && why.empty()) why = "cannot be loaded";
        if (!why.empty()) {
            index_.reset();
            failed_ = true;
            if (error) *error = "hash index " + hashHostPath + ": " + why;
            return false;
        }
    }
    if (!pack_.Open(packHostPath, keepOpen, error)) failed_ = true;
    return !failed_;
}

int THashFilePack::IndexOfFolded(std::string_view folded, uint32_t hash) {
    int k;
    if (index_) {
        uint64_t location;
        if (!index_->FindFolded(folded, hash, location)) return -1;
        auto v = index_->Value(location, 2);
        if (v.empty()) return -1;
        // The first two value bytes hold the entry number, low byte first: bytes 0x05, 0x01 give
        // 261.
        k = v[0] | (v[1] << 8);
    } else {
        k = pack_.IndexOfFolded(folded, hash);
    }
    // A number the archive does not have is reported as -1, the same as a name that was not found.
    return k >= 0 && static_cast<size_t>(k) < pack_.Count() ? k : -1;
}

}  // namespace vek
