// A request to end the program from outside (SIGTERM, SIGHUP): the
// handler only notes it, and the main loop closes the game the normal way,
// so the system data and the configuration are written as on a close.
#pragma once

namespace vek {

// Installs the handlers (once; later calls do nothing).
void WatchTerminationSignals();
bool TerminationRequested();
// Forgets a request (tests).
void ClearTerminationRequest();

}  // namespace vek
