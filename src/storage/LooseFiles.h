// Loose files on a case-sensitive file system.
//
// Games name files with "\" and in any letter case, as Windows allowed. A game
// path is mapped to a host path by matching each component without regard to
// case (FoldCase of its Shift-JIS form; host names are UTF-8), preferring an
// exact match. Folder listings are cached, so a lookup costs no system call
// once its folders are known; whoever creates a file asks PathForNewFile
// first, which drops the listing of the folder concerned.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vek {

class TLooseFiles {
public:
    // `root` is the host folder game paths are relative to; empty means the
    // current directory (the game folder).
    explicit TLooseFiles(std::string root = {}) : root_(std::move(root)) {}

    // Host path of an existing file or folder, or empty. "." components are
    // skipped; ".." is refused.
    std::string Find(std::string_view gamePath);
    // Host path of an existing regular file, or empty.
    std::string FindFile(std::string_view gamePath);
    bool FileExists(std::string_view gamePath) { return !FindFile(gamePath).empty(); }

    // Where a new file of that game path goes: the existing file if one
    // matches in another case, else the folders that exist (in their case)
    // and the rest as the game wrote it.
    std::string PathForNewFile(std::string_view gamePath);

    // Drops every cached listing (after the current directory changed, or
    // files appeared behind our back).
    void Forget() { folders_.clear(); }

private:
    struct Item {
        std::string hostName;
        bool isDir = false;
        bool isFile = false;
    };
    struct Listing {
        std::unordered_map<std::string, Item> exact;   // Shift-JIS name
        std::unordered_map<std::string, Item> folded;  // FoldCase of it
    };

    // Resolves as many leading components as exist; returns how many.
    size_t Walk(const std::vector<std::string>& parts, std::string& hostPath, const Item** last);
    const Listing& ListingOf(const std::string& hostFolder);
    std::string HostFolder(const std::string& relative) const;

    std::string root_;
    std::unordered_map<std::string, Listing> folders_;
    // The folding the listings were made with; a game may switch it.
    bool foldMultiByte_ = true;
};

// Reads a whole host file; false when it cannot be opened or read.
bool ReadHostFile(const std::string& hostPath, std::vector<uint8_t>& out);

}  // namespace vek
