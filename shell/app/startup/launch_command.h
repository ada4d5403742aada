// The command lines one copy of the program hands to another.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

// The switch that asks a running copy whether a document is open there and
// modified; the rest of the line is the document's path.
constexpr const char16_t* kCheckDocOpenSwitch = u"/checkForDocOpenAndModified";

// True when the trimmed command line begins with the document query switch.
bool IsCheckDocOpenCommand(const CString& commandLine);
// The document path of a query, trimmed (and without enclosing quotes).
CString CheckDocOpenPath(const CString& commandLine);
// The arguments of a command line that holds no program name.
std::vector<CString> CommandLineArguments(const CString& commandLine);
// An argument that names a document rather than a switch: not empty, not
// starting with "-", and, starting with "/", a file that exists (on this
// system an absolute path starts so too).
bool IsDocumentArgument(const CString& argument);
// Launch-and-administer mode: both "-qvconnectionkey=" and
// "-qvconnectionpw=" are given.
bool IsLaunchAndAdministerCommand(const CString& commandLine);
