// Where the diagnostics report is kept for the user: an HTML page in the
// per-user data folder, replaced by every run, that the error dialog opens
// in the web browser.
#pragma once

#include "platform/base/strings/cstring.h"

CString GetDiagnosticsLogPath();
// The page: the string tables' frame around the host, the two links and the
// report, every argument escaped so that what the server said stays text.
CString FormatDiagnosticsLog(const CString& host, const CString& report);
// False when the file cannot be written.
bool WriteDiagnosticsLog(const CString& path, const CString& content);
