// The program-wide values of the script HTTP requests: the user agent, the
// time limit, the temporary folder downloads go to, and the largest bodies
// the program takes. They are set on the user-interface thread; each
// request takes a copy of them when it starts.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// "ZEReva (Windows; Version:3.11)".
const CString& GetHttpUserAgent();
void SetHttpUserAgent(const CString& agent);
// Back to the default text, as every new request object does.
void ResetHttpUserAgent();

// Milliseconds; 0 leaves the internet library's own limits.
DWORD GetHttpTimeout();
void SetHttpTimeout(DWORD milliseconds);
// The preference "FTP Timeout" of "Site Preferences" (seconds, default 60)
// in milliseconds, as the request natives set it before each request.
void LoadHttpTimeoutPreference();

// The user's data folder followed by "Temp\", worked out on first use and
// made when missing. Without a known user data folder the system's
// temporary folder stands in.
CString GetHttpTempFolder();
// The temporary folder and "TMP<seconds since 1970>.htm".
CString MakeHttpTempFileName();
CString MakeHttpTempFileName(const CString& tempFolder);

// Makes a folder and its missing parents: 0 when it exists or was made,
// -260 for a path longer than 260 characters, -1000 when a folder could
// not be made.
int CreateFolderTree(const CString& path);

// The largest response bodies taken: text is held in memory, files are
// written to disk. A larger body fails its request with
// ERROR_FILE_TOO_LARGE.
struct HttpBodyLimits {
  ULONGLONG textBytes;
  ULONGLONG fileBytes;
};
constexpr HttpBodyLimits kDefaultHttpBodyLimits = {64ULL << 20, 2ULL << 30};
HttpBodyLimits GetHttpBodyLimits();
void SetHttpBodyLimits(const HttpBodyLimits& limits);
