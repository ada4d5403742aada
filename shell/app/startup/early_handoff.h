// A later start's short way out: the copy already running takes the command
// line before this start loads the resource library, its services and the
// display, none of which a start that hands over uses.
#pragma once

#include <optional>

#include "platform/base/strings/cstring.h"

// The exit code when a running copy took the command line (for a document
// query, its answer); nothing when this start goes on as the application's
// start-up has it: no copy listens yet, the copy has no visible window, or
// the line is for launch-and-administer mode. That start-up asks again,
// under the start-up lock.
std::optional<int> HandOverBeforeStarting(const CString& commandLine);
