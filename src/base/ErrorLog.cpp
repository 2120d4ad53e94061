// Error list and ERRORLOG.txt (see ErrorLog.h). Failures to write the file
// are ignored: the log must never stop the game.
#include "base/ErrorLog.h"

#include <cstdio>

#include "base/AtomicFile.h"

namespace vek {
namespace {

struct ErrorState {
    std::vector<std::string> lines;
    bool flag = false;
    uint32_t count = 0;
    std::string path = "ERRORLOG.txt";
    std::function<void(std::string_view)> echo;
    bool fatal = false;
};

ErrorState& State() {
    static ErrorState s;
    return s;
}

void WriteLogLine(const std::string& line, bool rewrite) {
    ErrorState& s = State();
    if (rewrite) {
        // The first line replaces the old log; write it beside and rename so
        // a crash never leaves half a file.
        WriteFileAtomically(s.path, line + "\r\n");
    } else if (FILE* f = std::fopen(s.path.c_str(), "ab")) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fwrite("\r\n", 1, 2, f);
        std::fclose(f);
    }
}

void Append(std::string line) {
    ErrorState& s = State();
    s.lines.push_back(std::move(line));
    WriteLogLine(s.lines.back(), s.lines.size() == 1);
    if (s.echo) s.echo(s.lines.back());
}

}  // namespace

void ReportError(std::string_view message) {
    State().flag = true;
    ++State().count;
    Append("[ERROR]:" + std::string(message));
}

void AddErrorLine(std::string_view text) { Append(std::string(text)); }

void ClearErrors() { State().lines.clear(); }

void RequestFatalExit() { State().fatal = true; }

bool FatalExitRequested() { return State().fatal; }

void ClearFatalExit() { State().fatal = false; }

uint32_t ErrorCount() { return State().count; }

bool ErrorFlag() { return State().flag; }
void SetErrorFlag(bool on) { State().flag = on; }
const std::vector<std::string>& ErrorLines() { return State().lines; }
void SetErrorLogPath(std::string path) { State().path = std::move(path); }
void SetErrorEcho(std::function<void(std::string_view)> echo) { State().echo = std::move(echo); }

}  // namespace vek
