// THashFilePack: one pack slot, the pair of a ".pack" archive and the
// optional ".hash" index beside it. When the index file exists it answers
// name lookups (a 512-bucket table whose values are entry numbers); otherwise
// the archive's own index or, for version 1.0, its entry names do.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "storage/uFilePack.h"
#include "storage/uHashTable.h"

namespace vek {

class THashFilePack {
public:
    // `hashHostPath` may be empty (no index file). False, with the reason in
    // `error`, when either file fails to load.
    bool Open(const std::string& packHostPath, const std::string& hashHostPath, bool keepOpen,
              std::string* error = nullptr);

    bool Failed() const { return failed_; }

    // Entry number of a folded name (NameHash in `hash`), or -1. Numbers the
    // archive does not have count as absent.
    int IndexOfFolded(std::string_view folded, uint32_t hash);
    bool ContainsFolded(std::string_view folded, uint32_t hash) { return IndexOfFolded(folded, hash) >= 0; }

    TFilePack& Pack() { return pack_; }
    THashTable* HashIndex() { return index_.get(); }

private:
    std::unique_ptr<THashTable> index_;
    TFilePack pack_;
    bool failed_ = false;
};

}  // namespace vek
