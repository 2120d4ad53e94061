// The path gate for script-named files (see GamePathPolicy.h).
#include "storage/GamePathPolicy.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/stat.h>

#include "base/AtomicFile.h"
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "storage/LooseFiles.h"

namespace vek {
namespace {

// An empty host path with a reason; an empty host with no reason means the file is simply not
// there, and Told prints only the former.
TGamePath Refused(std::string why) { return {{}, std::move(why)}; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The path with "\" made "/", stepping over two-byte characters: the second
// byte of many (表, ソ, 能 ...) is the byte of "\".
std::string WithSlashes(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size();) {
        const size_t next = NextCharPos(path, i);
        // Only a one-byte '\' becomes '/'; a two-byte character is copied as its two bytes.
        if (next - i == 1 && path[i] == '\\') out += '/';
        else out.append(path.substr(i, next - i));
        i = next;
    }
    return out;
}

// The components between "/", without empty and "." ones.
std::vector<std::string> Components(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= lets the last component after the final '/' be read; "a//./b/" gives ["a", "b"], and
    // an empty path gives no parts.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") parts.emplace_back(part);
        start = end + 1;
    }
    return parts;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Files the engine runs on, given as folded components from the game
// folder: the pack archives, hash indexes and the outside libraries.
const char* ProtectedReason(const std::vector<std::string>& folded) {
    if (folded.empty()) return nullptr;
    // Anything below a dll folder is protected, but a top-level file named dll is not; .hash is
    // refused at any depth, while pack names only as gamedata\data*.pack, exactly two components
    // deep.
    if (folded.size() > 1 && folded[0] == "dll") return "the outside libraries are not written by scripts";
    const std::string& name = folded.back();
    if (EndsWith(name, ".hash")) return "hash indexes are not written by scripts";
    if (folded.size() == 2 && folded[0] == "gamedata" && StartsWith(name, "data") && EndsWith(name, ".pack"))
        return "pack archives are not written by scripts";
    return nullptr;
}

std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::optional<std::string> RealPath(const std::string& path) {
    // Resolves every link and fails when the path does not exist.
    char buffer[PATH_MAX];
    if (!realpath(path.c_str(), buffer)) return std::nullopt;
    return std::string(buffer);
}

std::string ParentOf(const std::string& hostPath) {
    const size_t slash = hostPath.rfind('/');
    // "save.dat" gives ".", "/x" gives "/", "a/b" gives "a".
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : hostPath.substr(0, slash);
}

std::string LastComponent(const std::string& hostPath) {
    const size_t slash = hostPath.rfind('/');
    return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// A path that names the game folder itself, as \gcd gives it to scripts
// ("\home\p\game\" in Shift-JIS), made relative to it; any other path
// unchanged.
std::string InsideGameFolder(std::string path, const std::string& root) {
    if (path.empty() || path[0] != '/') return path;
    const auto gameFolder = RealPath(root.empty() ? std::string(".") : root);
    if (!gameFolder) return path;
    const std::string folder = WithSlashes(Utf8ToSjis(*gameFolder)) + "/";
    // The folder is compared with its trailing '/', so "/home/p/gamex/f" is not cut by a game
    // folder "/home/p/game"; the folder naming itself leaves "", which Check refuses as naming no
    // file.
    if (path.compare(0, folder.size(), folder) != 0) return path;
    return path.substr(folder.size());
}

void TellRefusal(std::string_view scriptPath, const std::string& why) {
    std::fprintf(stderr, "vek: refused the game path \"%s\": %s\n", SjisToUtf8(scriptPath).c_str(), why.c_str());
}

}  // namespace

TGamePath TGamePathPolicy::ForRead(std::string_view scriptPath) { return Check(scriptPath, false); }

TGamePath TGamePathPolicy::ForWrite(std::string_view scriptPath) { return Check(scriptPath, true); }

TGamePath TGamePathPolicy::Check(std::string_view scriptPath, bool write) {
    // Checked first: the host calls below take C strings, which would end at the NUL and name a
    // different path.
    if (scriptPath.find('\0') != std::string_view::npos) return Refused("it holds a NUL byte");
    const std::string path = InsideGameFolder(WithSlashes(scriptPath), root_);
    // An absolute path still left after InsideGameFolder points elsewhere.
    if (!path.empty() && path[0] == '/') return Refused("absolute paths outside the game folder are refused");
    if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') return Refused("drive paths are refused");
    const std::vector<std::string> parts = Components(path);
    if (parts.empty()) return Refused("it names no file");
    std::vector<std::string> folded;
    for (const std::string& p : parts) {
        // ".." is refused outright rather than resolved as NormalizePath does.
        if (p == "..") return Refused("\"..\" is refused");
        folded.push_back(FoldCase(p));
    }
    // This first protected check sees the names as the script wrote them, folded.
    if (write)
        if (const char* why = ProtectedReason(folded)) return Refused(why);

    const std::string host = write ? files_.PathForNewFile(path) : files_.Find(path);
    // Not found, for reading, is no refusal: both fields are empty, so nothing is printed.
    if (host.empty()) return {};  // nothing there to read

    struct stat st;
    // lstat looks only at the last component and is skipped when it fails, as for a file yet to be
    // written; linked folders above it are caught by the realpath of the parent.
    if (lstat(host.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) return Refused("it is a symbolic link");
        if (write && S_ISDIR(st.st_mode)) return Refused("it is a folder");
    }
    const auto gameFolder = RealPath(root_.empty() ? std::string(".") : root_);
    const auto folder = RealPath(ParentOf(host));
    if (!gameFolder) return Refused("the game folder cannot be found");
    if (!folder) return Refused("its folder does not exist");
    std::string inside;  // the real folder, relative to the game folder
    if (*folder == *gameFolder) {
    } else if (StartsWith(*folder, *gameFolder + "/")) {
        inside = folder->substr(gameFolder->size() + 1);
    } else {
        return Refused("its folder lies outside the game folder");
    }
    if (write) {
        // Again on the real names: a linked folder may lead to the packs.
        std::vector<std::string> real;
        for (const std::string& p : Components(inside)) real.push_back(LowerAscii(p));
        real.push_back(LowerAscii(LastComponent(host)));
        if (const char* why = ProtectedReason(real)) return Refused(why);
    }
    return {host, {}};
}

namespace {

std::optional<std::string> Told(std::string_view scriptPath, TGamePath result) {
    // Refusals and missing files both become nullopt; only refusals are printed.
    if (!result.refusal.empty()) TellRefusal(scriptPath, result.refusal);
    if (result.hostPath.empty()) return std::nullopt;
    return std::move(result.hostPath);
}

}  // namespace

std::optional<std::string> ResolveGamePathForRead(TLooseFiles& files, std::string_view scriptPath) {
    return Told(scriptPath, TGamePathPolicy(files).ForRead(scriptPath));
}

std::optional<std::string> ResolveGamePathForWrite(TLooseFiles& files, std::string_view scriptPath) {
    return Told(scriptPath, TGamePathPolicy(files).ForWrite(scriptPath));
}

bool WriteGameFile(TLooseFiles& files, std::string_view scriptPath, std::string_view bytes) {
    const auto host = ResolveGamePathForWrite(files, scriptPath);
    if (!host) return false;
    std::string why;
    // A refused or missing path has already returned false; this reports only a failed write with
    // its reason.
    if (WriteFileAtomically(*host, bytes, &why)) return true;
    std::fprintf(stderr, "vek: the game file \"%s\" could not be written: %s\n", SjisToUtf8(scriptPath).c_str(),
                 why.c_str());
    return false;
}

}  // namespace vek
