// The crash handler: a fault (segmentation fault, bus error, illegal
// instruction, arithmetic error, abort) writes a dump of the program's own
// form into the user's "CrashLogs" folder, keeping the five most recent,
// and the fault then takes its course. At most one dump is written per
// process, however many threads fault.
#pragma once

#include <signal.h>

#include "platform/base/strings/cstring.h"

// Installs the handlers on an alternate signal stack of the calling thread,
// so that its stack overflowing can still be reported; other threads run the
// handler on their own stacks, which is why it keeps its buffers off the
// stack. The folder and the program's version are worked out here: a
// crashing program can no longer do so safely.
void InstallCrashHandler();
// Removes them again (the system's own handling returns).
void RemoveCrashHandler();

// The handler of the faults; writes a dump the first time and then lets the
// fault end the process. A fault of the thread writing the dump ends the
// process at once; another thread faulting meanwhile waits for the first to
// end it.
void CrashExceptionFilter(int signalNumber, siginfo_t* info, void* context);

// Writes the dump: the signal and faulting address (none without info), the
// call stack and the version line. Nonzero when a dump was written; the
// first call of the process only. Safe to call from a signal handler once
// InstallCrashHandler or PrepareCrashDumps has run.
int WriteCrashDump(const siginfo_t* info, void* reserved);
// Works out the folder and the version text for later dumps.
void PrepareCrashDumps();
// Works the folder out again while the handler is installed (the
// application has just worked out the user's data folder).
void RefreshCrashLogFolder();

// The application's per-user data folder once it is known, else the
// program's configuration folder, with "CrashLogs\" appended; false when
// there is none.
bool GetCrashLogFolder(CString& out);
// "<product> Crash log (<index>).mdmp".
void FormatCrashLogName(CString& out, int index, const CString& productName);
// The version text written into dumps.
const char* CrashDumpVersion();
