// Tools for authors and tests: the variables of a thread as JSON
// (--dump-vars) and a trace of every command run (--trace).
#pragma once

#include <string>
#include <string_view>

namespace vek {

class TVekCalculation;
class TVekScript;

// {"system": {...}, "game": {...}, "local": {...}}: each variable by its
// declared name with its type, dimensions and elements, in UTF-8. Local
// variables of deeper routines carry their level after an "@".
std::string DumpVariablesJson(TVekCalculation& calc);

// Opens the trace file (empty: tracing off); false when it cannot be made.
bool SetCommandTrace(const std::string& path);
// One line per command: thread name, position text and the command.
void TraceCommandLine(TVekScript& thread, std::string_view command);

namespace detail {
extern bool traceOn;
}
inline void TraceCommand(TVekScript& thread, std::string_view command) {
    if (detail::traceOn) TraceCommandLine(thread, command);
}

}  // namespace vek
