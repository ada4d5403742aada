// The application natives that tell scripts which outside programs edit
// which files, hand an image to the outside image editor, and give the
// program's list of document extensions.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationOutsideEditorFunctions();

// The program file registered under the system's application paths for the
// file name: the first value of its key not named "Path" (false: none).
bool FindRegisteredProgram(const CString& programFile, CString& programPath);
// The product name of the program's version information, else its file
// name without folder and extension.
CString ProgramDisplayName(const CString& programPath);
