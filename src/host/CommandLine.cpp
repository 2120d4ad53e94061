// Command-line parsing for the vek program (see CommandLine.h).
#include "host/CommandLine.h"

#include <charconv>
#include <cstdlib>

namespace vek {
namespace {

// Accepts only a string made entirely of decimal digits whose value fits in uint64_t: from_chars
// rejects a sign, leading space or overflow, and the end check rejects trailing text, so "12"
// gives 12 while "12x", "" and "-3" fail.
bool ParseCount(const std::string& s, uint64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

const char* CommandLineUsage() {
    return "usage: vek [GAMEDIR] [options]\n"
           "  GAMEDIR                    the game folder (default: the current folder when it\n"
           "                             holds GameData/, else the demo game)\n"
           "  --headless                 no window, no sound device, virtual clock\n"
           "  --frames N                 stop after N frames\n"
           "  --seconds S                stop after S seconds of game time\n"
           "  --input FILE               scripted input (headless)\n"
           "  --capture DIR              write frames as PNG files into DIR\n"
           "  --capture-every N          capture every Nth frame (default 1)\n"
           "  --capture-at F1,F2,...     capture these frames only\n"
           "  --audio-out FILE.wav       write the mixed sound output\n"
           "  --dump-vars FILE           write every script variable as JSON when the program ends\n"
           "  --trace FILE               write every script command run, with its position\n"
           "  --window | --fullscreen    override the configured display mode\n";
}

// Index 0 is treated like any other argument, so args must not hold the program name. A later
// --window or --fullscreen overrides an earlier one, and a repeated value option keeps its last
// value.
std::optional<TCommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    TCommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and advances i past it so the loop skips
        // it. The value is taken as it stands even when it starts with '-', so "--input
        // --headless" sets inputFile to "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--window") {
            cl.fullScreen = 0;
        } else if (a == "--fullscreen") {
            cl.fullScreen = 1;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--frames") {
            uint64_t n;
            if (!value(v)) return std::nullopt;
            // Zero is rejected, so "--frames 0" is an error rather than an immediate stop; without
            // the option, frames stays unset.
            if (!ParseCount(v, n) || n == 0) {
                error = "--frames needs a positive number, not '" + v + "'";
                return std::nullopt;
            }
            cl.frames = n;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            double s = std::strtod(v.c_str(), &end);
            // strtod accepts forms such as "1.5" or "2e1", and end must reach the terminator. The
            // empty check is needed because for "" strtod leaves end on the terminator itself. !(s
            // > 0) rejects zero, negatives and NaN.
            if (v.empty() || *end != '\0' || !(s > 0)) {
                error = "--seconds needs a positive number, not '" + v + "'";
                return std::nullopt;
            }
            cl.seconds = s;
        } else if (a == "--input") {
            if (!value(cl.inputFile)) return std::nullopt;
        } else if (a == "--capture") {
            if (!value(cl.captureDir)) return std::nullopt;
        } else if (a == "--capture-every") {
            if (!value(v)) return std::nullopt;
            // The value is parsed straight into captureEvery; any failure returns before the
            // result is used.
            if (!ParseCount(v, cl.captureEvery) || cl.captureEvery == 0) {
                error = "--capture-every needs a positive number, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--capture-at") {
            // Kept as raw text here; FrameCapture::Configure parses the list and reports bad
            // pieces.
            if (!value(cl.captureAt)) return std::nullopt;
        } else if (a == "--audio-out") {
            if (!value(cl.audioOut)) return std::nullopt;
        } else if (a == "--dump-vars") {
            if (!value(cl.dumpVars)) return std::nullopt;
        } else if (a == "--trace") {
            if (!value(cl.trace)) return std::nullopt;
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a;
            return std::nullopt;
        } else if (cl.gameDir.empty()) {
            cl.gameDir = a;
        } else {
            error = "more than one game folder given ('" + cl.gameDir + "' and '" + a + "')";
            return std::nullopt;
        }
    }
    return cl;
}

}  // namespace vek
