// Files the site definitions write whole: written beside the target and
// moved into its place, so a failed write leaves the old file as it was.
#pragma once

#include <string>

#include "platform/base/strings/cstring.h"

// The bytes as the whole content of path; false (nothing changed) when the
// file cannot be written.
bool WriteWholeFile(const CString& path, const std::string& bytes);
// The same for a path already in the system's form.
bool WriteWholeNativeFile(const std::string& native, const std::string& bytes);
// The whole text of a UTF-8 file; false when it cannot be read.
bool ReadUtf8TextFile(const CString& path, CString& text);
// The framework's message box of a file that could not be written.
void ReportUnwritableFile(const CString& path);
