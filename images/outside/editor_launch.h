// Starting outside editors. The program gets its arguments as a list, never
// through a shell, so no file name can turn into a command; it starts
// detached, in the folder of the file it edits. File paths are handed over
// in the system's own form.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

// What a launch answers: callers tell the user why nothing started.
enum EditorLaunchResult {
  kEditorStarted = 0,
  kEditorCouldNotStart = 1,
  kEditorNotRunnable = 2,  // the editor's file is no program that can run
  kNoValidEditor = 3,      // no editor given
  kInvalidEditorPath = 4,  // the editor or the file to edit does not exist
};

// exe with, in order, the arguments (split as a Windows command line splits
// them) and the file when argumentsFirst, else the file and the arguments.
int LaunchExternalEditor(const CString& exe, const CString& file, const CString& arguments, bool argumentsFirst);
// exe with these arguments, in the folder of workFile (of exe when empty).
int StartEditorProgram(const CString& exe, const std::vector<CString>& arguments, const CString& workFile);
// The arguments of a command-line text, split as Windows programs split
// their own: blanks separate, double quotes group, backslashes escape quotes.
std::vector<CString> SplitCommandArguments(const CString& text);
// The system's form of a program path (for an argument); empty when none.
CString SystemPathArgument(const CString& path);

// The editor the helper-application preferences set for the file's
// extension, when its program file exists.
bool FindEditorForFile(CString& exe, const CString& file);
