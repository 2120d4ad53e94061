// Termination signals (see TerminationSignal.h).
#include "platform/posix/TerminationSignal.h"

#include <csignal>
#include <initializer_list>

namespace vek {
namespace {

// Volatile sig_atomic_t, so the handler's write is seen by TerminationRequested in the main loop.
// It stays 1 until ClearTerminationRequest.
volatile std::sig_atomic_t g_terminate = 0;
bool g_installed = false;

// The handler may interrupt any code, so it does nothing but set the flag.
extern "C" void NoteTermination(int) { g_terminate = 1; }

}  // namespace

void WatchTerminationSignals() {
    if (g_installed) return;
    g_installed = true;
    struct sigaction action {};
    action.sa_handler = NoteTermination;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool TerminationRequested() { return g_terminate != 0; }

void ClearTerminationRequest() { g_terminate = 0; }

}  // namespace vek
