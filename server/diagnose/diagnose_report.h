// The building blocks of the diagnostics report: plain text with CR LF line
// ends, keyed texts inserted as the string tables give them.
#pragma once

#include <ctime>
#include <string>

#include "platform/base/strings/cstring.h"

// The text of a key of the string tables.
CString CheckerText(const char16_t* key);
// The report text of "noloc/sitesetup/ftpchecker/" + suffix.
CString CheckerReportText(const char16_t* suffix);
// The user's text of "sitesetup/ftpchecker/" + suffix.
CString CheckerMessageText(const char16_t* suffix);

void AppendSuccessLine(CString& report);
// Rewrites the transcript in place (LF to CR LF) and appends it framed by
// the log head and a line of dashes.
void AppendTranscript(CString& report, CString& transcript);
// The English line of a networking error kind.
void DescribeVerIRError(int kind, CString& text);
// "M/D/YYYY", CR LF, "LocalTime:  H:MM", CR LF.
void AppendTimeStampOf(CString& report, const std::tm& local);
// Server bytes as text, through the thread's ANSI code page.
CString AnsiBytesToText(const std::string& bytes);
