/*
 * Reads and sets file times, and finds file sizes by path or by address. Errors come back as
 * return values, and file exceptions are caught here. Staleness is decided by comparing write
 * times for equality, so a copy counts as current only once it has been given its source's write
 * time. A FileStamp keeps times and size as 32-bit values for comparing two states of a file.
 */
#include "foundation/files/file_times.h"

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/file.h"
#include "platform/fs/file_find.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/file_url.h"

namespace {

void Split(std::time_t time, DWORD& low, DWORD& high) {
  // Going through the signed 64-bit type keeps the sign, so a time of -1 fills both halves with
  // ones.
  const auto value = static_cast<ULONGLONG>(static_cast<LONGLONG>(time));
  low = static_cast<DWORD>(value & 0xFFFFFFFFu);
  high = static_cast<DWORD>(value >> 32);
}

// The local path an address names: a "file" URL's path, or the address
// itself when it is a drive, UNC or POSIX path. Anything else (another
// scheme, or a bare name, which defaults to http) names no local file.
CString LocalPathOf(const CString& address) {
  const int colon = address.Find(u':');
  // A colon at index 1 follows a drive letter, as in "C:\a.htm"; further on it ends a scheme. The
  // scheme is lowered so that "FILE:" is accepted too.
  if (colon > 1) {
    CString scheme = address.Left(colon);
    scheme.MakeLower();
    if (scheme != u"file") return CString();
    return CString(pl::FileURLToPath(address.View()));
  }
  // This reads the first character, so the caller turns away an empty address beforehand.
  if (colon == 1 || address[0] == u'\\' || address[0] == u'/') return address;
  return CString();
}

}  // namespace

bool GetFileTimesAndSize(LPCTSTR path, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite, DWORD* size) {
  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileW(path, &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  // The handle can go at once, as the found entry is already in the structure.
  FindClose(find);
  if (creation) *creation = data.ftCreationTime;
  if (lastAccess) *lastAccess = data.ftLastAccessTime;
  if (lastWrite) *lastWrite = data.ftLastWriteTime;
  if (size) *size = data.nFileSizeLow;
  return true;
}

bool SetFileTimesOfPath(LPCTSTR path, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite) {
  try {
    CFile file(path, CFile::modeReadWrite);
    // A null time leaves that time of the file as it is.
    const bool set = SetFileTime(file.m_hFile, creation, lastAccess, lastWrite) != FALSE;
    file.Close();
    return set;
  } catch (CFileException* e) {
    e->Delete();
    return false;
  }
}

bool TargetIsStale(LPCTSTR source, LPCTSTR target) {
  FILETIME sourceWrite;
  FILETIME targetWrite;
  // If either file cannot be read the answer is stale, so a missing source counts the same as a
  // missing target.
  if (!GetFileTimesAndSize(target, nullptr, nullptr, &targetWrite, nullptr) ||
      !GetFileTimesAndSize(source, nullptr, nullptr, &sourceWrite, nullptr))
    return true;
  // Any difference counts, including a target newer than its source.
  return sourceWrite.dwLowDateTime != targetWrite.dwLowDateTime ||
         sourceWrite.dwHighDateTime != targetWrite.dwHighDateTime;
}

int GetFileSizeOfURL(const CString& address) {
  DWORD error = 0;
  return GetFileSizeOfURL(address, error);
}

int GetFileSizeOfURL(const CString& address, DWORD& error) {
  // The code stays 0 when the address is empty or names no local file, so -1 with 0 differs from a
  // file that could not be read.
  error = 0;
  if (address.IsEmpty()) return -1;
  const CString path = LocalPathOf(address);
  if (path.IsEmpty()) return -1;
  // The last error is cleared before the status call, or a code left by some earlier call could be
  // reported as the cause.
  CFileStatus status;
  ::SetLastError(ERROR_SUCCESS);
  if (!CFile::GetStatus(path, status)) {
    error = ::GetLastError();
    // A refusal that named no cause is still a failure.
    if (error == ERROR_SUCCESS) error = ERROR_INVALID_FUNCTION;
    return -1;
  }
  return static_cast<int>(static_cast<DWORD>(status.m_size & 0xFFFFFFFFu));
}

bool FileStamp::Read(LPCTSTR path) {
  CFileStatus status;
  if (!path || !CFile::GetStatus(path, status)) {
    // Clearing makes the stamp of an unreadable file equal to a default one, not to the file's
    // last known state.
    Clear();
    return false;
  }
  Split(status.m_ctime.GetTime(), creationLow, creationHigh);
  Split(status.m_mtime.GetTime(), modifiedLow, modifiedHigh);
  // A folder gets size 0, so its stamp depends on the times alone.
  size = (status.m_attribute & CFile::directory) ? 0 : static_cast<DWORD>(status.m_size & 0xFFFFFFFFu);
  return true;
}
