// Small helpers the program's windows share: times as text (short local
// form, internet dates), tab runs, a sleep, claiming a new file name, and
// doubling ampersands for static controls.
#pragma once

#include <ctime>

#include "platform/base/strings/cstring.h"

std::time_t CurrentTimeT();
// The user's short date and the time without seconds: "<date> <time>".
CString FormatShortDateTime(std::time_t time);
// "%a, %d %b %Y %H:%M:%S GMT" in UTC.
CString FormatInternetDate(std::time_t time);
// An RFC 1123 or RFC 850 date; 0 when the text is none.
std::time_t ParseInternetDate(const CString& text);
CString MakeTabs(int count);
int SleepMs(unsigned milliseconds);
// Creates the file only when it does not exist yet: 0, 17 when it exists,
// else the system error.
DWORD CreateNewFileExclusive(const CString& path);
void DoubleAmpersands(CString& text);
