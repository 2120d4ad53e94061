// Action names of the system requests (see VekSystemRequest.h).
#include "script/VekSystemRequest.h"

#include "base/Names.h"

namespace vek {
namespace {

// Indexed by the value of TSystemRequest. Empty entries are requests with no action name, and
// SystemRequestOfAction skips them.
constexpr std::string_view kActions[kSystemRequestLast + 1] = {
    "",     "",           "exit",       "menu",       "log",          "screen",      "reset",    "",
    "save", "load",       "config",     "view",       "auto",         "skip",        "logskip",  "quicksave",
    "quickload", "selectload", "configvolume", "configvoice", "scenereturn", "custom", "", "minimize",
};

}  // namespace

std::string_view SystemRequestAction(TSystemRequest request) {
    const auto i = static_cast<size_t>(request);
    // Values past kSystemRequestLast give an empty name instead of reading past the array.
    return i <= kSystemRequestLast ? kActions[i] : std::string_view();
}

TSystemRequest SystemRequestOfAction(std::string_view action) {
    if (action.empty()) return TSystemRequest::None;
    // Starts at 1 and skips empty names, so only a real action name can match.
    for (int i = 1; i <= kSystemRequestLast; ++i)
        if (!kActions[i].empty() && SameName(action, kActions[i])) return static_cast<TSystemRequest>(i);
    return TSystemRequest::None;
}

}  // namespace vek
