/*
 * Brings a server file into place by writing it under a random free name and renaming that over
 * the target once the agent reports success. The other functions are small attribute and time
 * helpers that the steps share; those that change attributes do nothing when the attributes cannot
 * be read.
 */
#include "SiteFTP/transfer/steps/local_replace.h"

#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "foundation/crypto/random_hex.h"
#include "foundation/files/file_times.h"
#include "platform/fs/file_ops.h"

CString FreeRandomPath(const CString& folder, const CString& suffix) {
  for (;;) {
    const CString path = folder + RandomHexString(8) + suffix;
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return path;
  }
}

int GetFileIntoPlace(CTransferAgent& agent, const CString& serverPath, const CString& localPath, int64_t size, int mode,
                     CSiteInfo* site) {
  // The part file lies in the target's own folder, so the final rename stays on one volume;
  // MoveFileExW does not cross volumes with the flag used here.
  const CString part = FreeRandomPath(FolderOfPath(localPath), CString(u".tmp"));
  const int got = agent.GetFile(serverPath, part, size, mode, site);
  if (got != 0) {
    DeleteFileW(part);
    return got;
  }
  // Windows refuses to replace a read-only file. Clearing waits until the copy is whole, so a
  // failed get leaves the attribute alone too.
  ClearReadOnly(localPath);
  if (MoveFileExW(part, localPath, MOVEFILE_REPLACE_EXISTING)) return 0;
  DeleteFileW(part);
  return -1;
}

// "C:\a\b.htm" gives "C:\a\"; a name without a backslash gives an empty string.
CString FolderOfPath(const CString& path) { return path.Left(path.ReverseFind(u'\\') + 1); }

bool LocalPathExists(const CString& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

bool IsLocalFileReadOnly(const CString& path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

void ClearReadOnly(const CString& path) {
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);
}

void SetReadOnly(const CString& path) {
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(path, attributes | FILE_ATTRIBUTE_READONLY);
}

bool LocalWriteTime(const CString& path, FILETIME& time) {
  return GetFileTimesAndSize(path, nullptr, nullptr, &time, nullptr);
}

void SetLocalFileTimes(const CString& path, const FILETIME& time) { SetFileTimesOfPath(path, &time, &time, &time); }

// Both halves must be all ones to mean no time; one such half alone is still a time.
bool IsKnownTime(const FILETIME& time) { return time.dwLowDateTime != 0xFFFFFFFF || time.dwHighDateTime != 0xFFFFFFFF; }
