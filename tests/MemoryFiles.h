// Game files from memory, by folded name: the pseudo-files of a data-files
// object for as long as the MemoryFiles lives. Either its own data files
// (no packs), or those of a test that also opened packs (the memory files
// then come after the packs).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/MemoryStream.h"
#include "base/Names.h"
#include "storage/DataFile.h"

namespace vek::test {

class MemoryFiles {
public:
    MemoryFiles() : MemoryFiles(own_) {}
    explicit MemoryFiles(TDataFiles& files) : files_(files) {
        files_.SetPseudoFiles([this](const std::string& n) { return entries_.count(FoldCase(n)) > 0; },
                              [this](const std::string& n) -> std::unique_ptr<TMemoryStream> {
                                  ++opens;
                                  auto it = entries_.find(FoldCase(n));
                                  if (it == entries_.end()) return nullptr;
                                  return std::make_unique<TMemoryStream>(it->second);
                              });
    }
    ~MemoryFiles() { files_.SetPseudoFiles({}, {}); }
    MemoryFiles(const MemoryFiles&) = delete;
    MemoryFiles& operator=(const MemoryFiles&) = delete;

    // The data files that serve them.
    TDataFiles& Files() { return files_; }

    void Put(const std::string& name, std::vector<uint8_t> bytes) { entries_[FoldCase(name)] = std::move(bytes); }
    void Remove(const std::string& name) { entries_.erase(FoldCase(name)); }
    int opens = 0;

private:
    TDataFiles own_;
    TDataFiles& files_;
    std::map<std::string, std::vector<uint8_t>> entries_;
};

}  // namespace vek::test
