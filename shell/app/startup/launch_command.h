// The command lines one copy of the program hands to another.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

// The switch with which an outside editor asks a running copy whether a
// document is open there and modified; the document's path comes before it.
constexpr const char16_t* kCheckDocOpenSwitch = u"/checkForDocOpenAndModified";

// True when the command line, trailing white space removed, ends with the
// document query switch (in any case).
bool IsCheckDocOpenCommand(const CString& commandLine);
// The document path of a query: the text before the switch, trimmed (and
// without enclosing quotes).
CString CheckDocOpenPath(const CString& commandLine);
// The file names of a command line, in order: a quoted name is one name;
// unquoted text is cut at a space that a new absolute path follows (a
// drive "X:\", a UNC "\\" or, on this system, "/"), so names with spaces
// stay whole; an opening quote without its closing one takes the rest,
// quote included. With makeAddresses every name becomes a file address.
void SplitFileList(const CString& commandLine, std::vector<CString>& names, bool makeAddresses);
// The arguments of a command line that holds no program name.
std::vector<CString> CommandLineArguments(const CString& commandLine);
// An argument that names a document rather than a switch: not empty, not
// starting with "-", and, starting with "/", a file that exists (on this
// system an absolute path starts so too).
bool IsDocumentArgument(const CString& argument);
// Launch-and-administer mode: both "-qvconnectionkey=" and
// "-qvconnectionpw=" are given.
bool IsLaunchAndAdministerCommand(const CString& commandLine);
// The value of the first argument that begins with the switch (no case),
// its quotes removed; empty without one.
CString SwitchValue(const CString& commandLine, const char16_t* prefix);
