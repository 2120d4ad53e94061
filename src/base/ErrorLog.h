// The error list behind the script-error screen and ERRORLOG.txt.
//
// One process-wide list of Shift-JIS lines and an error flag that the frame
// step reads. Every appended line also goes to ERRORLOG.txt in the game
// folder: the first line after the list was emptied rewrites the file, later
// lines are appended, each ending in CR LF.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

// Sets the error flag and appends "[ERROR]:" followed by the message.
void ReportError(std::string_view message);
// Appends a line without touching the flag (context lines after a report).
void AddErrorLine(std::string_view text);
// Empties the list (every engine reset does); the flag is left alone.
void ClearErrors();

bool ErrorFlag();
// How many errors were reported since the program started; a script thread
// compares it before and after a command to see whether that command failed.
uint32_t ErrorCount();
void SetErrorFlag(bool on);
const std::vector<std::string>& ErrorLines();

// Where the log file goes; "ERRORLOG.txt" (the current directory is the game
// folder) unless a test points it elsewhere.
void SetErrorLogPath(std::string path);

// A failure that must end the program (a damaged pack entry): the frame
// loop sees the request and ends through its normal shutdown, so the
// player's configuration is still written and the instance lock released.
// Code deep inside a read never ends the process itself.
void RequestFatalExit();
bool FatalExitRequested();
// Tests and a new start clear the request.
void ClearFatalExit();

// Called with each appended line (Shift-JIS); the program uses it to echo
// errors to the terminal. Empty by default.
void SetErrorEcho(std::function<void(std::string_view)> echo);

}  // namespace vek
