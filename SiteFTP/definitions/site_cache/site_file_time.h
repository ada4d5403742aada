// The times a site file node keeps and shows: a file's last-write time to
// the second (a file system that stores milliseconds must not make a file
// look changed), and the short date and time without seconds that the site
// views show beside it.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// The same time with its milliseconds dropped, in FILETIME units.
ULONGLONG TruncateFileTimeToSeconds(const FILETIME* time);
// A FILETIME in seconds since 1970, as the node stores it.
LONGLONG FileTimeToSeconds(ULONGLONG fileTime);
// The time in local time, as FormatSystemTime writes it.
CString& FormatFileTime(const FILETIME* time, CString& out);
// "date time": the short date and the time without seconds.
CString& FormatSystemTime(const SYSTEMTIME* time, CString& out);
