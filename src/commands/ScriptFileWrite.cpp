// Script-written files (see ScriptFileWrite.h).
#include "commands/ScriptFileWrite.h"

#include <cstdio>
#include <vector>

#include "base/AtomicFile.h"
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "storage/LooseFiles.h"

namespace vek {
namespace {

// Both slash kinds split a name, so "a/b" and "a\b" give the same game path.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The size test comes first so substr is never given an offset past the end.
bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Stores the reason and yields false, so each check is a single return statement.
bool Refuse(std::string& why, const char* reason) {
    why = reason;
    return false;
}

}  // namespace

bool WritableGamePath(std::string_view name, std::string& gamePath, std::string& why) {
    // Cleared first: every refusal returns before the join below, so a refused name always leaves
    // gamePath empty.
    gamePath.clear();
    if (name.find('\0') != std::string_view::npos) return Refuse(why, "the name holds a NUL byte");
    // A leading separator would make the path absolute rather than relative to the game folder.
    if (name.empty() || IsSeparator(name[0])) return Refuse(why, "not a path inside the game folder");
    // Components at '\' or '/', never inside a two-byte character (whose
    // second byte may be a '\').
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The pass at i == name.size() acts as a final separator, closing the last component.
    for (size_t i = 0; i <= name.size();) {
        if (i < name.size() && !IsSeparator(name[i])) {
            // A colon anywhere is refused, which also catches drive paths such as "C:x".
            if (name[i] == ':') return Refuse(why, "not a path inside the game folder");
            // NextCharPos steps over a whole character, so a Shift-JIS trail byte equal to '\'
            // never splits a component.
            i = NextCharPos(name, i);
            continue;
        }
        const std::string_view part = name.substr(start, i - start);
        if (part == "..") return Refuse(why, "the name climbs out of its folder");
        // Empty and "." steps are dropped: "a//./b" yields parts "a" and "b".
        if (!part.empty() && part != ".") parts.push_back(part);
        start = ++i;
    }
    if (parts.empty()) return Refuse(why, "the name names no file");
    // Case is folded so "DLL\x" and "dll\x" are refused alike.
    const std::string first = FoldCase(parts.front());
    const std::string last = FoldCase(parts.back());
    if (first == "dll") return Refuse(why, "the outside libraries are not written by scripts");
    // The pack rule needs exactly two parts: "GameData\Data1.pack" is refused,
    // "GameData\sub\data1.pack" is allowed.
    if (EndsWith(last, ".hash") || (first == "gamedata" && parts.size() == 2 && last.starts_with("data") &&
                                    EndsWith(last, ".pack")))
        return Refuse(why, "the game's packs are not written by scripts");
    // Joins the kept parts with '\', with no leading or trailing separator.
    for (std::string_view p : parts) {
        if (!gamePath.empty()) gamePath += '\\';
        gamePath += p;
    }
    return true;
}

bool WriteScriptFile(const char* command, std::string_view name, std::string_view bytes) {
    std::string gamePath, why;
    if (WritableGamePath(name, gamePath, why)) {
        // An empty host path counts as a refusal even after the name passed WritableGamePath.
        const std::string host = LooseFiles().PathForNewFile(gamePath);
        if (host.empty()) why = "not a path inside the game folder";
        else if (WriteFileAtomically(host, bytes, &why)) return true;
    }
    // Refusals and failed writes share this one message; the name is converted from Shift-JIS to
    // UTF-8 for stderr.
    std::fprintf(stderr, "vek: \\%s did not write \"%s\": %s\n", command, SjisToUtf8(name).c_str(), why.c_str());
    return false;
}

}  // namespace vek
