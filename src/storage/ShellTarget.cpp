// The check of what scripts ask the desktop to open (see ShellTarget.h).
#include "storage/ShellTarget.h"

#include <sys/stat.h>

#include <filesystem>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "storage/GamePathPolicy.h"
#include "storage/LooseFiles.h"

namespace vek {
namespace {

// Each scheme is compared against the folded start of the text (StartsFolded), so a capitalised
// scheme also matches.
constexpr std::string_view kSchemes[] = {"http://", "https://", "mailto:"};

// Programs, scripts, installers, libraries and shortcuts: the desktop's
// opener would run them, or hand them to something that does.
constexpr std::string_view kRunnable[] = {
    ".exe", ".com", ".bat", ".cmd", ".pif", ".scr", ".msi", ".msp", ".vbs", ".vbe", ".js",
    ".jse", ".wsf", ".wsh", ".ps1", ".psm1", ".lnk", ".url", ".jar", ".sh", ".bash", ".zsh",
    ".csh", ".desktop", ".py", ".pyw", ".pl", ".rb", ".php", ".reg", ".hta", ".cpl", ".dll",
    ".so", ".appimage", ".run", ".bin", ".deb", ".rpm", ".apk", ".app", ".command", ".inf",
    ".sys", ".ocx", ".elf", ".out",
};

// A refusal always carries an empty target, which is what callers test.
TShellTarget Refused(std::string why) { return {{}, std::move(why)}; }

bool StartsFolded(std::string_view text, std::string_view prefix) {
    // Only the first prefix.size() bytes are folded; the rest of the text is not.
    return text.size() >= prefix.size() && FoldCase(text.substr(0, prefix.size())) == prefix;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

TShellTarget Address(std::string_view text, std::string_view scheme) {
    // The text is the scheme alone, for example "mailto:", so there is nothing to open.
    if (text.size() == scheme.size()) return Refused("the address is empty");
    for (const char ch : text)
        if (static_cast<uint8_t>(ch) <= 0x20 || ch == 0x7F) return Refused("an address holds no spaces or control characters");
    return {SjisToUtf8(text), {}};
}

TShellTarget Document(std::string_view text, TGamePathPolicy& policy) {
    const TGamePath path = policy.ForRead(text);
    // The policy's own refusal is passed through unchanged.
    if (!path.refusal.empty()) return Refused(path.refusal);
    // No refusal but no host path means the file is not in the game folder.
    if (path.hostPath.empty()) return Refused("no such file in the game folder");
    struct stat st;
    // stat follows symbolic links, so it is the link's target that must be a regular file; folders
    // and devices are refused.
    if (stat(path.hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Refused("it is not a file");
    // Any execute bit refuses the file, whatever its extension.
    if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return Refused("it is executable");
    // When the path holds no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is
    // the name.
    std::string name = path.hostPath.substr(path.hostPath.rfind('/') + 1);
    for (char& ch : name)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    // A suffix test on the whole name: "notes.tar.sh" is refused, while "data.json" does not match
    // ".js".
    for (std::string_view ext : kRunnable)
        if (EndsWith(name, ext)) return Refused("it is a program, a script or a shortcut");
    std::error_code ec;
    // The path is made absolute against the current directory; lexically_normal then removes "."
    // and ".." without touching the disk.
    const std::filesystem::path absolute = std::filesystem::absolute(path.hostPath, ec);
    if (ec) return Refused("its folder cannot be found");
    return {absolute.lexically_normal().string(), {}};
}

}  // namespace

TShellTarget CheckShellTarget(std::string_view scriptText, TGamePathPolicy& policy) {
    const std::string_view text = TrimView(scriptText);
    if (text.empty()) return Refused("nothing to open");
    for (std::string_view scheme : kSchemes)
        if (StartsFolded(text, scheme)) return Address(text, scheme);
    return Document(text, policy);
}

}  // namespace vek
