// --play: the game run headless for a while by a simple player, clicking
// once a second (on the first button while the game waits for a button),
// and the first script error it meets. The engine writes into its game
// folder (the player's configuration, the error log, saves), so it plays a
// copy in which the packs and other large files are links to the
// originals, which it only reads. It plays in a process of its own, this
// program started again, so that whatever the game does to the engine
// ends with that process.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "VekCheck.h"
#include "base/ErrorLog.h"
#include "base/ShiftJis.h"
#include "host/Unit1.h"
#include "host/VekSystemLib.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scene/uVekObjectManager.h"
#include "script/VekScriptLib.h"
#include "storage/DataPath.h"
#include "text/ButtonObject.h"

namespace fs = std::filesystem;

namespace vek::check {

namespace {

// Files this large are linked rather than copied.
constexpr uintmax_t kLinkSize = 16u << 20;

bool CopyGame(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    fs::recursive_directory_iterator it(from, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path target = to / it->path().lexically_relative(from);
        std::error_code e;
        if (it->is_directory(e)) {
            fs::create_directories(target, e);
        } else if (it->is_regular_file(e)) {
            const std::string ext = FoldedExtension(it->path().filename().string());
            if (ext == ".pack" || ext == ".hash" || it->file_size(e) >= kLinkSize)
                fs::create_symlink(fs::absolute(it->path()), target, e);
            else
                fs::copy_file(it->path(), target, e);
        }
        if (e) {
            error = it->path().string() + ": " + e.message();
            return false;
        }
    }
    if (ec) error = ec.message();
    return !ec;
}

// A word for the shell, whatever the folder's name holds.
std::string Quoted(const std::string& word) {
    std::string out = "'";
    for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string SelfProgram() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("vekcheck") : self.string();
}

// While the game thread waits for a button, the pointer rests on the
// centre of the first button that shows, so the next click chooses it.
void PointAtFirstButton(TVekSystem& system, IInput& input) {
    TVekScript& game = system.GameThread();
    if (game.Routines().Count() == 0 || game.Routines().Top().waitKind != kWaitButton) return;
    TVekObjectManager& scene = game.Objects();
    for (size_t i = 0; i < scene.Count(); ++i) {
        TButtonLib* button = ButtonOf(scene.At(i));
        if (!button || !button->IsEnabled()) continue;
        input.WarpPointer(button->EdgeX(1), button->EdgeY(1));
        return;
    }
}

}  // namespace

void PlaySmokeTest(const std::string& gameDir, int seconds, Report& report) {
    std::string pattern = (fs::temp_directory_path() / "vekcheck-play-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        report.Warning("", 0, "--play: no temporary folder for the copy of the game");
        return;
    }
    const fs::path work = pattern, copy = work / "game";
    std::string error;
    std::error_code ec;
    if (!fs::create_directory(copy, ec) || !CopyGame(gameDir, copy, error)) {
        report.Warning("", 0, "--play: the game cannot be copied to play it: " + error);
        fs::remove_all(work, ec);
        return;
    }
    {
        std::ofstream input(work / "input.txt");
        for (int s = 1; s <= seconds; ++s) input << "time " << s * 1000 << " click left\n";
    }
    // The engine ends the run itself after `seconds` of game time; the
    // timeout only guards against a player that never ends.
    const std::string guard = fs::exists("/usr/bin/timeout", ec)
                                  ? "/usr/bin/timeout -k 5 " + std::to_string(seconds + 300) + " "
                                  : std::string();
    // The player's single-instance lock goes into the work folder, which
    // goes when the run is over, rather than one file per run in /tmp.
    const std::string command = "XDG_RUNTIME_DIR=" + Quoted(work.string()) + " " + guard +
                                Quoted(SelfProgram()) + " --play-child " + std::to_string(seconds) + " " +
                                Quoted((work / "input.txt").string()) + " " + Quoted(copy.string()) +
                                " </dev/null 2>&1";
    std::string output;
    if (FILE* p = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), p)) > 0) output.append(buffer.data(), n);
        const int status = pclose(p);
        if (!WIFEXITED(status) || WEXITSTATUS(status) == 127)
            report.Warning("", 0, "--play: the player " + SelfProgram() + " did not run");
    }
    fs::remove_all(work, ec);

    // The first error and the position lines the engine adds after it.
    const size_t at = output.find("[ERROR]:");
    if (at == std::string::npos) {
        report.Info("", 0, "--play: " + std::to_string(seconds) + " seconds played headless without a script error");
        return;
    }
    std::string first = output.substr(at + 8, output.find('\n', at) - at - 8);
    // The position line the engine adds after the error, before the next one.
    const std::string positionKey = "[現在の詳細な位置]:";
    const size_t next = output.find("[ERROR]:", at + 8);
    const size_t position = output.find(positionKey, at);
    if (position != std::string::npos && position < next) {
        const size_t from = position + positionKey.size();
        first += " at " + output.substr(from, output.find('\n', from) - from);
    }
    // The report keeps game text in Shift-JIS; the player printed UTF-8.
    report.Error("", 0, Utf8ToSjis("--play: the first script error: " + first));
}

int PlayChild(const std::string& gameDir, int seconds, const std::string& inputFile) {
    if (chdir(gameDir.c_str()) != 0) {
        std::fprintf(stderr, "vekcheck: cannot enter %s\n", gameDir.c_str());
        return 2;
    }
    HeadlessOptions options;
    options.inputFile = inputFile;
    std::string error;
    const std::unique_ptr<Platform> platform = CreateHeadlessPlatform(options, &error);
    if (!platform) {
        std::fprintf(stderr, "vekcheck: %s\n", error.c_str());
        return 2;
    }
    SetErrorEcho([](std::string_view line) { std::fprintf(stderr, "%s\n", SjisToUtf8(line).c_str()); });
    TForm1 form(*platform);
    const int64_t startMs = platform->clock->NowMs();
    const int status = form.Run([&](uint64_t) {
        if (TVekSystem* system = form.System()) PointAtFirstButton(*system, *platform->input);
        return platform->clock->NowMs() - startMs < int64_t{seconds} * 1000;
    });
    std::fflush(stderr);
    return status;
}

}  // namespace vek::check
