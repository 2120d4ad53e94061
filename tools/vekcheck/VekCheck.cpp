// vekcheck's command line: the folder, the JSON file, the exit status.
#include "VekCheck.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/ErrorLog.h"
#include "storage/DataFile.h"

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: vekcheck GAMEDIR [--json FILE] [--play SECONDS]\n"
    "  Reads the game in GAMEDIR with the engine's readers and reports what\n"
    "  would fail: damaged packs, scripts, jump targets, missing or damaged\n"
    "  pictures and sounds, settings and plug-ins.\n"
    "  --play SECONDS also runs the game headless that long on a copy of the\n"
    "  folder, clicking once a second, and reports the first script error.\n"
    "  Exit status: 0 no errors, 1 errors found, 2 the folder could not be read.\n";

// Prints the problem, if any, then the usage text, and always returns 2 so main can return its
// result directly.
int Usage(const char* problem) {
    if (problem) std::fprintf(stderr, "vekcheck: %s\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

// The engine's error list also goes to a log file in the current directory,
// which is the game folder here; the checker keeps it in a folder of its own
// so that the game folder is never written to.
struct ErrorLogAside {
    // Stays empty when mkdtemp fails, and the destructor then removes nothing.
    fs::path folder;
    ErrorLogAside() {
        std::string pattern = (fs::temp_directory_path() / "vekcheck-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of `pattern` in place, so on success `pattern` names the
        // folder it made.
        if (mkdtemp(pattern.data())) folder = pattern;
        // Without a temporary folder the log path names a file in a folder that does not exist.
        vek::SetErrorLogPath(folder.empty() ? std::string("/nonexistent/ERRORLOG.txt")
                                            : (folder / "ERRORLOG.txt").string());
    }
    ~ErrorLogAside() {
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }
};

}  // namespace

// The child form is tested first and needs exactly five arguments: argv[2] the seconds, argv[3]
// the input file, argv[4] the game folder.
int main(int argc, char** argv) {
    // The player of --play (PlaySmoke.cpp): not an option for people.
    if (argc == 5 && std::string(argv[1]) == "--play-child")
        return vek::check::PlayChild(argv[4], std::atoi(argv[2]), argv[3]);
    std::string gameDir, jsonFile;
    int playSeconds = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--json") {
            if (i + 1 >= argc) return Usage("--json needs a file name");
            jsonFile = argv[++i];
        } else if (a == "--play") {
            if (i + 1 >= argc) return Usage("--play needs a number of seconds");
            // atoi gives 0 for text that is not a number, so "abc" fails the range check; seconds
            // must lie from 1 to 86400.
            playSeconds = std::atoi(argv[++i]);
            if (playSeconds <= 0 || playSeconds > 86400) return Usage("--play needs a number of seconds");
        } else if (a == "-h" || a == "--help") {
            return Usage(nullptr);
        } else if (a.rfind("--", 0) == 0) {
            return Usage(("unknown option " + a).c_str());
        } else if (gameDir.empty()) {
            gameDir = a;
        } else {
            return Usage("one game folder only");
        }
    }
    if (gameDir.empty()) return Usage("no game folder");
    // The JSON file is named relative to where the tool was started.
    std::error_code ec;
    // Both paths are made absolute before chdir, after which relative names would resolve inside
    // the game folder.
    if (!jsonFile.empty()) jsonFile = fs::absolute(jsonFile, ec).string();
    const std::string gamePath = fs::absolute(gameDir, ec).string();

    // chdir makes the game folder the current directory that every later check reads from.
    if (!fs::is_directory(gameDir, ec) || chdir(gameDir.c_str()) != 0) {
        std::fprintf(stderr, "vekcheck: %s is not a folder that can be read\n", gameDir.c_str());
        return 2;
    }
    if (!fs::is_directory("GameData", ec)) {
        std::fprintf(stderr, "vekcheck: %s has no GameData folder: not a game folder\n", gameDir.c_str());
        return 2;
    }

    // Created only after the folder checks, so early returns leave no temporary folder; its
    // destructor removes the folder when main returns.
    ErrorLogAside log;
    vek::check::Report report;
    vek::check::GameIndex game;
    // The stages run in this order because each hands what it learns on to the next through
    // `game`.
    vek::check::CheckData(game, report);
    vek::check::CheckScripts(game, report);
    vek::check::CheckSettings(game, report);
    vek::ClosePacks();
    if (playSeconds > 0) vek::check::PlaySmokeTest(gamePath, playSeconds, report);

    // The text report always goes to stdout, also when a JSON file is asked for.
    std::fputs(report.Text().c_str(), stdout);
    if (!jsonFile.empty()) {
        std::ofstream out(jsonFile, std::ios::binary);
        out << report.Json(gameDir);
        // A failed write returns 2 even when the report holds no errors.
        if (!out) {
            std::fprintf(stderr, "vekcheck: cannot write %s\n", jsonFile.c_str());
            return 2;
        }
    }
    // Exit 1 needs at least one error; warnings and info alone give 0.
    return report.Count(vek::check::Severity::Error) ? 1 : 0;
}
