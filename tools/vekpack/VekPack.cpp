// vekpack's command line: which command, which files, which options.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "VekPack.h"
#include "base/ShiftJis.h"
#include "storage/DataPath.h"

namespace vek::tool {

void Error(const std::string& message) { std::fprintf(stderr, "vekpack: %s\n", message.c_str()); }

// The path is converted, then converted back. If the round trip does not give the same UTF-8, some
// character has no Shift-JIS form, so false is returned and sjisName keeps the lossy result.
bool PathToEntryName(const std::string& utf8Path, std::string& sjisName) {
    sjisName = Utf8ToSjis(utf8Path);
    if (SjisToUtf8(sjisName) != utf8Path) return false;
    // Steps by whole characters with NextCharPos, so only a '/' that stands as a character of its
    // own becomes '\'.
    for (size_t i = 0; i < sjisName.size(); i = NextCharPos(sjisName, i))
        if (sjisName[i] == '/') sjisName[i] = '\\';
    return true;
}

bool EntryNameToPath(const std::string& sjisName, std::string& path) {
    // A name that climbs out of the destination, or starts at its root,
    // lands inside it instead.
    const std::string safe = NormalizePath(sjisName);
    // Builds the path one character at a time, so a single-byte '\' becomes '/'. A two-byte
    // character whose second byte has that same value is converted whole.
    std::string utf8;
    for (size_t i = 0; i < safe.size();) {
        const size_t next = NextCharPos(safe, i);
        utf8 += (next - i == 1 && safe[i] == '\\') ? std::string("/") : SjisToUtf8(safe.substr(i, next - i));
        i = next;
    }
    path = utf8;
    // Returns false for a name that normalizes to nothing. It also returns false when the UTF-8
    // holds U+FFFD, the replacement character, since that name has no faithful file name.
    return !safe.empty() && path.find("\xEF\xBF\xBD") == std::string::npos;
}

}  // namespace vek::tool

namespace {

const char kUsage[] =
    "usage:\n"
    "  vekpack build OUT.pack DIR [--version 1|2|3] [--no-compress] [--no-checksum]\n"
    "                              [--no-cipher] [--no-hash] [--quiet]\n"
    "      packs every file under DIR; names are the paths below DIR with '\\'.\n"
    "      Version 3 by default; compression, enciphering, checksums and the\n"
    "      .hash index beside the pack are on by default.\n"
    "  vekpack list PACK               names, sizes, stored sizes, checksum state\n"
    "  vekpack extract PACK DEST [NAME...]  all entries, or the named ones\n"
    "  vekpack verify PACK             every checksum, the key and every index entry\n";

// Every command-line mistake ends here with exit status 2, after the problem (when one is given)
// and then the full usage.
int Usage(const char* problem) {
    if (problem) vek::tool::Error(problem);
    std::fputs(kUsage, stderr);
    return 2;
}

int RunBuild(const std::vector<std::string>& args) {
    vek::tool::BuildOptions options;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--version") {
            if (i + 1 >= args.size()) return Usage("--version needs 1, 2 or 3");
            const std::string& v = args[++i];
            if (v != "1" && v != "2" && v != "3") return Usage("--version needs 1, 2 or 3");
            // The version is stored as ten times its number, so "2" becomes 20.
            options.pack.version = (v[0] - '0') * 10;
        } else if (a == "--no-compress") {
            options.pack.compress = false;
        } else if (a == "--no-checksum") {
            options.pack.checksums = false;
        } else if (a == "--no-cipher") {
            options.pack.encipher = false;
        } else if (a == "--no-hash") {
            options.pack.hashFile = false;
        } else if (a == "--quiet") {
            options.quiet = true;
        } else if (a.rfind("--", 0) == 0) {
            return Usage(("unknown option " + a).c_str());
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return Usage("build needs OUT.pack and DIR");
    return vek::tool::Build(files[0], files[1], options);
}

}  // namespace

// The first argument chooses the command and is then removed, so each command sees only its own
// arguments. list and verify need exactly one; extract needs at least two, and any beyond those
// name entries.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") return Usage(nullptr);
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "build") return RunBuild(args);
    if (command == "list") return args.size() == 1 ? vek::tool::List(args[0]) : Usage("list needs PACK");
    if (command == "verify") return args.size() == 1 ? vek::tool::Verify(args[0]) : Usage("verify needs PACK");
    if (command == "extract") {
        if (args.size() < 2) return Usage("extract needs PACK and DEST");
        return vek::tool::Extract(args[0], args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    }
    return Usage(("unknown command " + command).c_str());
}
