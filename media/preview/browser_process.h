// Starting an outside browser on a page: the program with the page as its
// one argument, never through a shell.
#pragma once

#include <string>

#include "platform/base/strings/cstring.h"

// Missing program: the not-found message; a start that fails: the system's
// error. False in both cases.
bool StartBrowserProcess(const CString& programPath, const CString& argument);

// The page as a browser of this system reads it: a local path or file URL
// becomes the native path or native file URL; other addresses stay.
std::string NativeBrowserArgument(const CString& argument);
