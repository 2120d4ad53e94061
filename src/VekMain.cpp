// Program entry of the vek player: parses the command line, enters the game
// folder, takes the single-instance lock, picks the platform (SDL window or
// headless) and runs the main window until it closes.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "host/CommandLine.h"
#include "base/ErrorLog.h"
#include "host/FrameCapture.h"
#include "host/Unit1.h"
#include "host/VekSystemLib.h"
#include "platform/GlyphRasterizer.h"
#include "platform/posix/InstanceLock.h"
#include "platform/posix/MovieDecoderModule.h"
#include "platform/posix/TerminationSignal.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"
#include "script/VekScriptDump.h"
#include "script/VekScriptLib.h"

namespace fs = std::filesystem;

namespace {

// The game folder: as given; else the current folder when it holds
// GameData/; else the demo game built beside the program.
fs::path ChooseGameDir(const std::string& given, const char* argv0) {
    if (!given.empty()) return given;
    std::error_code ec;
    if (fs::is_directory("GameData", ec)) return fs::current_path();
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = argv0;
    fs::path beside = exe.parent_path() / "games" / "demo";
    if (fs::is_directory(beside, ec)) return beside;
    return "games/demo";
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto cl = vek::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!cl) {
        std::fprintf(stderr, "vek: %s\n%s", error.c_str(), vek::CommandLineUsage());
        return 2;
    }
    if (cl->help) {
        std::fputs(vek::CommandLineUsage(), stdout);
        return 0;
    }

    // Paths given on the command line stay relative to where vek was started,
    // not to the game folder it enters.
    for (std::string* p : {&cl->captureDir, &cl->inputFile, &cl->audioOut, &cl->dumpVars, &cl->trace})
        if (!p->empty()) *p = fs::absolute(fs::path(*p)).string();

    // Wherever the engine speaks of the folder of the executable, Vek means
    // the game folder, so one installed program serves every game.
    std::error_code ec;
    fs::path gameDir = fs::absolute(ChooseGameDir(cl->gameDir, argv[0]), ec);
    if (!fs::is_directory(gameDir, ec) || chdir(gameDir.c_str()) != 0) {
        std::fprintf(stderr, "vek: game folder not found: %s\n", gameDir.c_str());
        return 1;
    }

    // One running copy per game. The original keyed its lock by the program's
    // file name; one vek program serves many games, so the game folder is the
    // key instead.
    vek::InstanceLock lock;
    switch (lock.Acquire("Application_" + vek::FoldCase(gameDir.string()), &error)) {
        case vek::InstanceLock::Result::Acquired: break;
        case vek::InstanceLock::Result::HeldElsewhere: return 0;  // a second copy ends silently
        case vek::InstanceLock::Result::Failed:
            std::fprintf(stderr, "vek: warning: no single-instance lock: %s\n", error.c_str());
            break;
    }

    // The installed fonts are listed on a thread of their own from here on:
    // fontconfig's configuration and caches take about as long as the
    // window system's start, which runs meanwhile.
    const std::unique_ptr<vek::IGlyphRasterizer> glyphs = vek::CreateFreeTypeRasterizer();
    glyphs->ListFacesAhead();

    std::unique_ptr<vek::Platform> platform;
    if (cl->headless) {
        vek::HeadlessOptions options;
        options.inputFile = cl->inputFile;
        options.audioOut = cl->audioOut;
        platform = vek::CreateHeadlessPlatform(options, &error);
    } else {
        bool noDisplay = false;
        platform = vek::CreateSdlPlatform(&error, &noDisplay);
        if (noDisplay) {
            std::fprintf(stderr, "vek: no display available; run with --headless to play without a window\n");
            return 1;
        }
    }
    if (!platform) {
        std::fprintf(stderr, "vek: %s\n", error.c_str());
        return 1;
    }
    vek::PreloadMovieDecoderModule();
    // The movie decoder's libraries load while the window opens and the
    // engine sets up, after the window system's own libraries have loaded
    // (the dynamic loader takes one library at a time).

    // Script errors are also told on the terminal.
    vek::SetErrorEcho([](std::string_view line) { std::fprintf(stderr, "%s\n", vek::SjisToUtf8(line).c_str()); });

    if (!cl->audioOut.empty() && !cl->headless)
        std::fprintf(stderr, "vek: --audio-out is written by headless runs only; no file is written\n");

    vek::FrameCapture capture;
    if (!cl->captureDir.empty() && !capture.Configure(cl->captureDir, static_cast<uint32_t>(cl->captureEvery), cl->captureAt, &error)) {
        std::fprintf(stderr, "vek: %s\n", error.c_str());
        return 1;
    }

    if (!vek::SetCommandTrace(cl->trace)) {
        std::fprintf(stderr, "vek: cannot write the trace file %s\n", cl->trace.c_str());
        return 1;
    }

    vek::TForm1 form(*platform);
    vek::WatchTerminationSignals();
    form.SetFullScreenOverride(cl->fullScreen);
    form.UseGlyphs(glyphs.get());
    if (!cl->dumpVars.empty()) {
        form.SetShutdownHook([&](vek::TVekSystem& system) {
            std::ofstream out(cl->dumpVars, std::ios::binary);
            out << vek::DumpVariablesJson(system.GameThread().Calculation());
            if (!out) std::fprintf(stderr, "vek: cannot write %s\n", cl->dumpVars.c_str());
        });
    }
    const uint32_t errorsBefore = vek::ErrorCount();
    const int64_t startMs = platform->clock->NowMs();
    int status = form.Run([&](uint64_t frame) {
        if (capture.Enabled() && capture.ShouldCapture(frame) && platform->display->IsOpen()) {
            if (!capture.Capture(frame, platform->display->BackBuffer(), &error))
                std::fprintf(stderr, "vek: capture: %s\n", error.c_str());
        }
        if (cl->frames && frame >= *cl->frames) return false;
        if (cl->seconds && platform->clock->NowMs() - startMs >= static_cast<int64_t>(*cl->seconds * 1000)) return false;
        return true;
    });
    vek::SetCommandTrace({});
    // The engine is gone, so the sink has closed its file.
    if (vek::HeadlessAudio* audio = vek::GetHeadlessDrivers(*platform).audio; audio && !audio->Error().empty()) {
        std::fprintf(stderr, "vek: --audio-out: %s\n", audio->Error().c_str());
        if (status == 0) status = 1;
    }
    // Headless runs tell scripts and tests that a script error happened.
    if (status == 0 && cl->headless && vek::ErrorCount() != errorsBefore) return 3;
    return status;
}
