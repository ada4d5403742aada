/*
 * Reads and changes file metadata for CFile, by name or through an open handle. Both GetStatus
 * overloads gather a pl::NativeFileInfo and pass it to Fill, which turns it into the caller's
 * CFileStatus; the two differ in where the facts come from. They report failure by returning
 * FALSE, while SetStatus, Rename and Remove throw a CFileException built from the system error and
 * the name they were given.
 */
#include "platform/fs/file_status.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/file.h"
#include "platform/fs/file_handle.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_errors.h"
#include "platform/fs/native_path.h"

namespace {

// Drops the part of a FILETIME below one second, so two writes within the same second give equal
// status times.
CTime Seconds(const FILETIME& time) { return CTime(pl::TimespecFromFileTime(time).tv_sec); }

// The name is cut to MAX_PATH - 1 units without an error, which leaves room for the terminator
// written after the copy. Attributes above the low byte are lost because m_attribute is a BYTE.
void Fill(const pl::NativeFileInfo& info, std::u16string_view fullName, CFileStatus& status) {
  status.m_ctime = Seconds(info.creation);
  status.m_mtime = Seconds(info.lastWrite);
  status.m_atime = Seconds(info.lastAccess);
  status.m_size = info.size;
  status.m_attribute = static_cast<BYTE>(info.attributes & 0xFF);
  const size_t count = std::min<size_t>(fullName.size(), MAX_PATH - 1);
  std::copy_n(fullName.begin(), count, status.m_szFullName);
  status.m_szFullName[count] = u'\0';
}

}  // namespace

// The name is made absolute first and then matched to an existing native path, the second step
// running only if the first succeeded. Failures past the null check leave their reason in the last
// error, and rStatus is written only on success.
BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
  if (lpszFileName == nullptr) return FALSE;
  pl::WinPath full;
  std::string native;
  DWORD error = pl::GetFullPath(lpszFileName, full);
  if (error == ERROR_SUCCESS) error = pl::ToNative(full, pl::PathLookup::kExisting, native);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  pl::NativeFileInfo info;
  // The last native component, such as ".x" for "/home/me/.x"; a root has no name of its own, so
  // it gets the empty text.
  const std::string name = full.IsRoot() ? std::string() : native.substr(native.rfind('/') + 1);
  if (int error = pl::ReadNativeFileInfo(native, name, false, info)) {
    SetLastError(pl::FileErrorFromErrno(error, native));
    return FALSE;
  }
  // A folder asked for with a closing backslash is reported without it.
  full.trailingSeparator = false;
  Fill(info, full.ToString(), rStatus);
  return TRUE;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
  const int fd = pl::DescriptorFromFileHandle(m_hFile);
  if (fd < 0) return FALSE;
  struct statx st;
  if (statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return FALSE;
  auto time = [](const struct statx_timestamp& t) {
    return pl::FileTimeFromTimespec(timespec{static_cast<time_t>(t.tv_sec), static_cast<long>(t.tv_nsec)});
  };
  pl::NativeFileInfo info;
  info.lastWrite = time(st.stx_mtime);
  info.lastAccess = time(st.stx_atime);
  // Not every file system records a birth time. The returned mask tells whether stx_btime was
  // filled; if not, the last write time stands in.
  info.creation = (st.stx_mask & STATX_BTIME) ? time(st.stx_btime) : info.lastWrite;
  info.size = st.stx_size;
  const CString name = GetFileName();
  info.attributes = FILE_ATTRIBUTE_ARCHIVE;
  if (pl::IsReadOnlyMode(st.stx_mode)) info.attributes |= FILE_ATTRIBUTE_READONLY;
  // A leading dot marks a hidden file, but a name that is just "." does not count.
  if (name.GetLength() > 1 && name[0] == u'.') info.attributes |= FILE_ATTRIBUTE_HIDDEN;
  Fill(info, m_strFileName.View(), rStatus);
  return TRUE;
}

void CFile::SetStatus(LPCTSTR lpszFileName, const CFileStatus& status) {
  std::string native;
  if (DWORD error = pl::ToNative(lpszFileName ? std::u16string_view(lpszFileName) : std::u16string_view(),
                                 pl::PathLookup::kExisting, native)) {
    CFileException::ThrowOsError(static_cast<LONG>(error), lpszFileName);
  }
  if (status.m_mtime.GetTime() != 0 || status.m_atime.GetTime() != 0) {
    // Slot 0 is the access time and slot 1 the modification time, as utimensat expects. A status
    // time of zero means "leave it": its slot stays UTIME_OMIT, and with both zero the call is
    // skipped. The creation time, size and name in the status are not applied.
    timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (status.m_atime.GetTime() != 0) times[0] = timespec{status.m_atime.GetTime(), 0};
    if (status.m_mtime.GetTime() != 0) times[1] = timespec{status.m_mtime.GetTime(), 0};
    if (utimensat(AT_FDCWD, native.c_str(), times, 0) != 0) {
      CFileException::ThrowOsError(static_cast<LONG>(pl::FileErrorFromErrno(errno, native)), lpszFileName);
    }
  }
  if (!SetFileAttributesW(lpszFileName, status.m_attribute)) {
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
  }
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  if (!MoveFileW(lpszOldName, lpszNewName))
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName) {
  if (!DeleteFileW(lpszFileName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
}
