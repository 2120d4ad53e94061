// Path resolver of a script thread (see uVekPath.h). All scanning steps over
// two-byte characters: the trail byte of many kanji is 0x5C, the '\' byte.
#include "script/uVekPath.h"

#include "base/ByteStream.h"
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "base/ErrorLog.h"
#include "storage/DataFile.h"

namespace vek {
namespace {


// Drops each ".." with the segment before it.

// Replaces each single-byte `from` pair or byte, never inside a character.
std::string ReplaceBytes(std::string_view text, std::string_view from, char to, bool& changed) {
    // Tests for `from` only at character starts, so a 0x5C trail byte is never taken as a
    // separator. changed is only ever set, so callers reset it.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text.substr(i, from.size()) == from) {
            out += to;
            i += from.size();
            changed = true;
            continue;
        }
        // Copies one whole character, one or two bytes, as NextCharPos measures it.
        size_t next = NextCharPos(text, i);
        out.append(text.substr(i, next - i));
        i = next;
    }
    return out;
}

bool EndsWithBackslash(std::string_view s) {
    size_t last = std::string_view::npos;
    // Walks by character so last is the start of the final character. A 0x5C trail byte at the end
    // does not count as a backslash.
    for (size_t i = 0; i < s.size(); i = NextCharPos(s, i)) last = i;
    return last != std::string_view::npos && last + 1 == s.size() && s[last] == '\\';
}

void Warn(const char* utf8Message, std::string_view name) {
    // The message is converted with Sjis, then the name is appended byte for byte.
    std::string text = Sjis(utf8Message);
    text += name;
    ReportError(text);
}

}  // namespace

TVekPath::TVekPath(bool warningsOff) : warningsOff_(warningsOff) {}

std::string TVekPath::AsFolder(std::string_view name) {
    std::string folder(name);
    // E.g. "bg" becomes "bg\" and "bg\" is kept as is.
    if (!EndsWithBackslash(folder)) folder += '\\';
    return folder;
}

int TVekPath::IndexOf(std::string_view folder) const {
    for (size_t i = 0; i < folders_.size(); ++i)
        if (SameName(folders_[i], folder)) return static_cast<int>(i);
    return -1;
}

void TVekPath::AddFolder(std::string_view name) {
    // An empty folder would only repeat the search of the name as written.
    if (name.empty()) return;
    std::string folder = AsFolder(name);
    // Compared after the '\' is added and ignoring case, so "BG" and "bg\" are one folder.
    if (IndexOf(folder) < 0) folders_.push_back(std::move(folder));
}

void TVekPath::RemoveFolder(std::string_view name) {
    if (name.empty()) return;
    // Put in folder form first, so "bg" removes a stored "bg\".
    int at = IndexOf(AsFolder(name));
    if (at >= 0) folders_.erase(folders_.begin() + at);
}

void TVekPath::ClearFolders() {
    folders_.clear();
    locked_ = false;
}

std::string TVekPath::Normalize(std::string_view name, bool warn) const {
    const bool speak = warn && !warningsOff_;
    std::string out(name);
    if (out.find("..") != std::string::npos) out = CollapseParentSteps(out, true);
    // Only the first byte is removed, e.g. "\bg\a.png" becomes "bg\a.png".
    if (!out.empty() && out[0] == '\\') {
        out.erase(0, 1);
        if (speak) Warn("FileIO：パスの最初に\\を付けないでください：", name);
    }
    bool changed = false;
    // Pairs are replaced in one pass, so three '\' in a row become two.
    out = ReplaceBytes(out, "\\\\", '\\', changed);
    if (changed && speak) Warn("FileIO：パスに\\\\が含まないでください：", name);
    changed = false;
    // '/' is replaced after the pair fix, so "a//b" becomes "a\\b" and keeps its double.
    out = ReplaceBytes(out, "/", '\\', changed);
    if (changed && speak) Warn("FileIO：パスに/を使わないでください：", name);
    return out;
}

std::string TVekPath::Resolve(std::string_view name, bool notify, bool warn) const {
    const bool speak = warn && !warningsOff_;
    // The name's own faults are reported once, not once per candidate.
    if (speak) Normalize(name, true);

    std::string found;
    auto tryCandidate = [&](const std::string& candidate) {
        std::string normal = Normalize(candidate, false);
        // Exists is optional; without it no candidate is found.
        if (!normal.empty() && Exists && Exists(normal)) found = std::move(normal);
        return !found.empty();
    };
    if (!name.empty()) {
        std::string base = BaseFolder ? BaseFolder() : std::string();
        std::string plain(name);
        // || short-circuits, so no later candidate is tried after a hit, and an empty base skips
        // the first try.
        bool hit = (!base.empty() && tryCandidate(base + plain)) || tryCandidate(plain);
        for (size_t i = 0; !hit && i < folders_.size(); ++i) hit = tryCandidate(folders_[i] + plain);
    }
    if (found.empty()) {
        // An empty name also ends here and warns when warnings are on.
        if (speak) Warn("FileIO：指定されたファイルが見つかりません：", name);
        return found;
    }
    // Found is told only on success with notify set.
    if (notify && Found) Found(found);
    return found;
}

void TVekPath::SaveState(ByteWriter& out) const {
    // Count, folders, then the lock byte; LoadState reads them in the same order.
    out.I32(static_cast<int32_t>(folders_.size()));
    for (const std::string& f : folders_) out.CountedString(f);
    out.U8(locked_ ? 1 : 0);
}

bool TVekPath::LoadState(ByteReader& in) {
    int32_t count = in.I32();
    // Each folder takes at least its 2-byte length, which bounds a damaged count.
    if (!in.Ok() || count < 0 || static_cast<size_t>(count) > in.Remaining() / 2) return false;
    // Everything is read into locals first, so a failure leaves folders_ and locked_ as they were.
    std::vector<std::string> folders(static_cast<size_t>(count));
    for (std::string& f : folders) f = in.CountedString();
    bool locked = in.U8() != 0;
    if (!in.Ok()) return false;

    folders_.clear();
    // Loaded through AddFolder, so empty or repeated entries are dropped and a missing '\' is
    // added.
    for (const std::string& f : folders) AddFolder(f);
    locked_ = locked;
    return true;
}

}  // namespace vek
