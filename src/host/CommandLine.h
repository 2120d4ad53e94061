// The vek program's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vek {

struct TCommandLine {
    std::string gameDir;            // empty: the default game
    bool headless = false;
    std::optional<uint64_t> frames;  // stop after this many frames
    std::optional<double> seconds;   // stop after this much game time
    std::string inputFile;          // scripted input (headless)
    std::string captureDir;         // PNG frames go here
    uint64_t captureEvery = 0;      // every Nth frame (0: every frame unless captureAt)
    std::string captureAt;          // frame numbers separated by commas
    std::string audioOut;
    std::string dumpVars;           // the variables as JSON at the end
    std::string trace;              // every command run, with its position
    int fullScreen = -1;            // -1 as configured, 0 --window, 1 --fullscreen
    bool help = false;
};

// Parses argv; on a bad argument returns nothing and sets `error`.
std::optional<TCommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

const char* CommandLineUsage();

}  // namespace vek
