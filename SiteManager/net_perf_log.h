// The network performance log: one tab-separated UTF-8 file per run in the
// folder "ql3netperformancelog" on the user's desktop, one row per network
// operation or timed action. It is on only when that folder exists the first
// time the log's path is asked for in a run; the program never makes the
// folder and never reports the log's own failures.
#pragma once

#include <ctime>
#include <string>

#include "platform/base/strings/cstring.h"

// The header and the program's start row; once, at program start.
void NetPerfLogStart();
// The log file of this run, fixed at the first call; empty when off.
const CString& NetPerfLogPath();
// Writes "<n>\t<text>\r\n", n counting every call of the run from 0.
void NetPerfLogWriteLine(const std::string& text);
void NetPerfLogWriteRow(std::time_t time, const std::string& system, const std::string& op, int error, long perr,
                        long rerr, double milliseconds, const std::string& rootAddress, const std::string& path);
// "TIMED_OUT" for the library's numbers 1 to 28, else the number.
std::string NetPerfLogErrorName(int error);
// The user's short date and time, separated by a blank.
std::string NetPerfLogTime(std::time_t time);
// The login name; "user" when the system knows none.
std::string NetPerfLogUserName();
// An address for a log column: its password left out.
std::string NetPerfLogAddress(const std::string& address);

// Closes the file and forgets path and line count, as a new run starts
// afresh. For tests, which play many runs in one process.
void NetPerfLogBeginRun();
