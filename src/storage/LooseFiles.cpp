// Case-insensitive loose-file lookup (see LooseFiles.h).
#include "storage/LooseFiles.h"

#include <cstdio>

#include <dirent.h>
#include <sys/stat.h>

#include "base/Names.h"
#include "base/ShiftJis.h"

namespace vek {
namespace {

// The lead byte gives the sequence length (below 0x80 one byte, 110xxxxx two, 1110xxxx three,
// 11110xxx four), and each following byte must be 10xxxxxx; a stray continuation byte or a cut-off
// sequence fails.
bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<uint8_t>(s[i]);
        size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// The Shift-JIS form under which a game would ask for a host name. A name
// that is not UTF-8 was most likely written in Shift-JIS already.
std::string GameFormOf(const std::string& hostName) {
    return IsValidUtf8(hostName) ? Utf8ToSjis(hostName) : hostName;
}

// The components of a path written with either separator, without empty
// and "." components.
std::vector<std::string> PathComponents(std::string_view path) {
    std::vector<std::string> parts;
    std::string cur;
    // A separator counts only when NextCharPos steps over it as a one-byte character, so a "\"
    // byte inside a longer character stays in the component; for example "a\.\\b/c" gives {"a",
    // "b", "c"}.
    for (size_t i = 0; i < path.size();) {
        const size_t next = NextCharPos(path, i);
        if (next - i == 1 && (path[i] == '\\' || path[i] == '/')) {
            if (!cur.empty() && cur != ".") parts.push_back(std::move(cur));
            cur.clear();
        } else {
            cur.append(path.substr(i, next - i));
        }
        i = next;
    }
    if (!cur.empty() && cur != ".") parts.push_back(std::move(cur));
    return parts;
}

bool HasParentStep(const std::vector<std::string>& parts) {
    for (const auto& p : parts)
        if (p == "..") return true;
    return false;
}

}  // namespace

// With root "", the relative path "" becomes "." and "a/b" stays "a/b"; with root "r", they become
// "r" and "r/a/b".
std::string TLooseFiles::HostFolder(const std::string& relative) const {
    if (root_.empty()) return relative.empty() ? std::string(".") : relative;
    return relative.empty() ? root_ : root_ + "/" + relative;
}

const TLooseFiles::Listing& TLooseFiles::ListingOf(const std::string& hostFolder) {
    // The folded keys depend on the multi-byte folding setting, so all cached listings are dropped
    // once that setting differs from the one they were built with.
    if (foldMultiByte_ != FoldCaseMultiByte()) {
        folders_.clear();
        foldMultiByte_ = FoldCaseMultiByte();
    }
    // The entry is inserted before the folder is read, so a folder that cannot be opened stays
    // cached as an empty listing until Forget or PathForNewFile drops it.
    auto [it, added] = folders_.try_emplace(hostFolder);
    if (!added) return it->second;
    Listing& listing = it->second;
    DIR* dir = opendir(hostFolder.c_str());
    if (!dir) return listing;
    while (dirent* d = readdir(dir)) {
        const std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        Item item;
        item.hostName = name;
        if (d->d_type == DT_DIR) item.isDir = true;
        else if (d->d_type == DT_REG) item.isFile = true;
        else {
            // Links and file systems that do not say: ask once, here.
            struct stat st;
            // stat follows links, so a link is typed by what it points to; when stat fails, the
            // item is neither folder nor file.
            if (stat((hostFolder + "/" + name).c_str(), &st) == 0) {
                item.isDir = S_ISDIR(st.st_mode);
                item.isFile = S_ISREG(st.st_mode);
            }
        }
        const std::string game = GameFormOf(name);
        listing.exact.emplace(game, item);
        // Two host names that fold alike: keep the smaller, so the choice
        // does not depend on the order the directory lists them in.
        auto [f, fresh] = listing.folded.try_emplace(FoldCase(game), item);
        // For example, "Data" and "data" fold alike; "Data" sorts first bytewise and is kept
        // whichever one the directory lists first.
        if (!fresh && name < f->second.hostName) f->second = item;
    }
    closedir(dir);
    return listing;
}

size_t TLooseFiles::Walk(const std::vector<std::string>& parts, std::string& hostPath, const Item** last) {
    hostPath.clear();
    *last = nullptr;
    size_t i = 0;
    for (; i < parts.size(); ++i) {
        // A component after one that is not a folder cannot exist, so "a.txt\x" resolves only
        // "a.txt" and returns 1.
        if (*last && !(*last)->isDir) break;
        const Listing& listing = ListingOf(HostFolder(hostPath));
        const Item* item = nullptr;
        if (auto e = listing.exact.find(parts[i]); e != listing.exact.end()) item = &e->second;
        else if (auto f = listing.folded.find(FoldCase(parts[i])); f != listing.folded.end()) item = &f->second;
        if (!item) break;
        if (!hostPath.empty()) hostPath += '/';
        hostPath += item->hostName;
        *last = item;
    }
    return i;
}

std::string TLooseFiles::Find(std::string_view gamePath) {
    const auto parts = PathComponents(gamePath);
    if (parts.empty() || HasParentStep(parts)) return {};
    std::string host;
    const Item* last;
    if (Walk(parts, host, &last) != parts.size()) return {};
    return HostFolder(host);
}

std::string TLooseFiles::FindFile(std::string_view gamePath) {
    const auto parts = PathComponents(gamePath);
    if (parts.empty() || HasParentStep(parts)) return {};
    std::string host;
    const Item* last;
    // last is non-null here because parts is non-empty and all of it resolved; a folder at the end
    // gives an empty result.
    if (Walk(parts, host, &last) != parts.size() || !last->isFile) return {};
    return HostFolder(host);
}

std::string TLooseFiles::PathForNewFile(std::string_view gamePath) {
    const auto parts = PathComponents(gamePath);
    if (parts.empty() || HasParentStep(parts)) return {};
    std::string host;
    const Item* last;
    const size_t found = Walk(parts, host, &last);
    if (found == parts.size()) return HostFolder(host);  // replaced in place: listings stay right
    // The folder where the first missing component would be created changes.
    folders_.erase(HostFolder(host));
    // The missing components keep the game's letter case, converted to UTF-8; for example, with a
    // folder "save" on disk, "SAVE\slot1.dat" gives "save/slot1.dat".
    for (size_t i = found; i < parts.size(); ++i) {
        if (!host.empty()) host += '/';
        host += SjisToUtf8(parts[i]);
    }
    return HostFolder(host);
}

bool ReadHostFile(const std::string& hostPath, std::vector<uint8_t>& out) {
    out.clear();
    std::FILE* f = std::fopen(hostPath.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    // fread returning 0 ends the loop both at end of file and on an error; ferror tells them
    // apart, and after an error out keeps the bytes read so far.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace vek

