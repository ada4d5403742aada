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

// The automated-test switch: an argument that is exactly "-at" (a file
// name holding those letters is no switch).
bool HasAutomatedTestSwitch(const CString& commandLine);

// Launch-and-administer mode names a connection key and its password.
struct LaunchAndAdministerSwitches {
  // The line begins with "-qvlaunchandadmin", in that case.
  bool present = false;
  CString keyPath;
  CString password;
};
// A value is quoted ("-qvconnectionkey="/a b/k.stc"") or runs to the next
// blank; a missing switch gives an empty value.
LaunchAndAdministerSwitches ReadLaunchAndAdministerSwitches(const CString& commandLine);

// The line starts with a switch rather than a file ("-name", or "/name"
// without a further slash, which an absolute path has): no file named on
// it is opened.
bool BeginsWithSwitch(const CString& commandLine);

// The program's arguments as one command line: an argument holding a blank
// is quoted whole, or only its value when it is a "-name=value" switch, so
// that the switch readers find the quoted value they expect.
CString JoinCommandLine(const std::vector<CString>& arguments);
