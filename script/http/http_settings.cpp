/*
 * Holds the values that script HTTP requests start from as process-wide statics and prepares the
 * folder for their downloads. A setter replaces a value whole, and the getters hand out what was
 * set last. The temporary file name builds on the temporary folder, whose path is worked out once
 * but which is made again on every call if it has been deleted meanwhile.
 */
#include "script/http/http_settings.h"

#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/time/wintime.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "platform/reg/profile.h"

namespace {

constexpr DWORD kDefaultTimeoutSeconds = 60;
constexpr int kMaxPath = 260;

CString DefaultUserAgent() {
  CString agent = u"ZEReva";
  agent += u" (";
  agent += u"Windows; ";
  agent += u"Version:";
  agent += u"3.11";
  agent += u")";
  return agent;
}

// Built on the first call, so the text is ready whatever order other statics are initialised in.
CString& UserAgent() {
  static CString agent = DefaultUserAgent();
  return agent;
}

DWORD g_timeout = 0;
HttpBodyLimits g_limits = kDefaultHttpBodyLimits;

bool IsExistingFolder(const CString& path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

CString WorkOutTempFolder() {
  CString folder;
  if (!NeighbourGetUserDataFolder(folder) || folder.IsEmpty()) {
    char16_t system[kMaxPath + 1];
    const DWORD length = GetTempPathW(kMaxPath + 1, system);
    // GetTempPathW returns the size it needs when the buffer is too small, so a length above 260
    // means that no path was written.
    folder = length > 0 && length <= kMaxPath ? CString(system) : CString(u".\\");
  }
  if (folder.Right(1) != u"\\") folder += u"\\";
  return folder + u"Temp\\";
}

}  // namespace

const CString& GetHttpUserAgent() { return UserAgent(); }
void SetHttpUserAgent(const CString& agent) { UserAgent() = agent; }
void ResetHttpUserAgent() { UserAgent() = DefaultUserAgent(); }

DWORD GetHttpTimeout() { return g_timeout; }
void SetHttpTimeout(DWORD milliseconds) { g_timeout = milliseconds; }

void LoadHttpTimeoutPreference() {
  // Held in 64 bits so that the product cannot wrap: 5,000,000 seconds give 5,000,000,000 ms,
  // which is then capped at 4,294,967,295.
  const ULONGLONG seconds = pl::AppProfile().GetProfileInt(u"Site Preferences", u"FTP Timeout", kDefaultTimeoutSeconds);
  const ULONGLONG milliseconds = seconds * 1000;
  g_timeout = milliseconds > 0xFFFFFFFFULL ? 0xFFFFFFFF : static_cast<DWORD>(milliseconds);
}

CString GetHttpTempFolder() {
  static const CString folder = WorkOutTempFolder();
  CreateFolderTree(folder);
  return folder;
}

CString MakeHttpTempFileName() { return MakeHttpTempFileName(GetHttpTempFolder()); }

CString MakeHttpTempFileName(const CString& tempFolder) {
  CString name;
  name.Format(u"TMP%d.%s", static_cast<int>(pl::CurrentTime()), u"htm");
  return tempFolder + name;
}

int CreateFolderTree(const CString& path) {
  if (path.GetLength() > kMaxPath) return -260;
  CString folder = path;
  // The closing backslash makes the last folder a prefix too: "C:\a\b\" yields "C:", which is
  // skipped, then "C:\a" and "C:\a\b", parents before children.
  if (folder.Right(1) != u"\\") folder += u"\\";
  // Each prefix up to a backslash, the drive or server root excepted.
  for (int slash = folder.Find(u'\\', 1); slash >= 0; slash = folder.Find(u'\\', slash + 1)) {
    const CString prefix = folder.Left(slash);
    if (prefix.IsEmpty() || prefix.Right(1) == u":" || prefix == u"\\" || IsExistingFolder(prefix)) continue;
    // Another thread may make the same folder meanwhile.
    if (!CreateDirectoryW(prefix, nullptr) && !IsExistingFolder(prefix)) return -1000;
  }
  return 0;
}

HttpBodyLimits GetHttpBodyLimits() { return g_limits; }
void SetHttpBodyLimits(const HttpBodyLimits& limits) { g_limits = limits; }
