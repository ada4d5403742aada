/*
 * Implements a file class over a POSIX descriptor wrapped in a handle. Open makes the path full
 * and then native, opens it and registers the descriptor; the I/O methods get it back through
 * Descriptor(), which throws when there is none. Failures are thrown as file exceptions, except
 * that Open returns FALSE and fills in the caller's exception, and Abort drops them. Close and
 * Abort both end in CloseHandleNow, which resets the handle, the cached file object and the
 * ownership flag together.
 */
#include "platform/fs/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/file_handle.h"
#include "platform/fs/native_errors.h"
#include "platform/fs/native_path.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// The part of a path after its last separator.
CString NameOf(const CString& path) {
  // A separator that doesn't occur gives -1, so the later of the two wins and a bare name is kept
  // from index 0. In C:\a/b.txt they stand at 2 and 4, which leaves b.txt.
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return path.Mid(slash + 1);
}

}  // namespace

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// A handle passed in isn't owned: the destructor leaves it open, while Close and Abort do close
// it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

// The default constructor runs first because Open tests m_hFile, which must already be hFileNull.
CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CFile() {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error)) AfxThrowFileException(error.m_cause, error.m_lOsError, lpszFileName);
}

CFile::~CFile() {
  // Close may throw, which a destructor must not do, so an error in closing is dropped here.
  if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // The current file is given up before the arguments are checked, so it is closed even if the new
  // open fails.
  if (m_hFile != hFileNull) Abort();
  auto fail = [&](DWORD error) {
    SetLastError(error);
    if (pError != nullptr) {
      pError->m_cause = CFileException::OsErrorToException(static_cast<LONG>(error));
      pError->m_lOsError = static_cast<LONG>(error);
      pError->m_strFileName = lpszFileName;
    }
    return FALSE;
  };
  if (lpszFileName == nullptr) return fail(ERROR_INVALID_PARAMETER);
  const UINT access = nOpenFlags & 3;
  if (access == 3) return fail(ERROR_INVALID_PARAMETER);

  pl::WinPath full;
  if (DWORD error = pl::GetFullPath(lpszFileName, full)) return fail(error);
  std::string native;
  if (DWORD error = pl::ToNative(full, pl::PathLookup::kExisting, native)) return fail(error);

  int flags = O_CLOEXEC | (access == modeRead ? O_RDONLY : access == modeWrite ? O_WRONLY : O_RDWR);
  // modeNoTruncate counts only together with modeCreate: the pair keeps an existing file's content
  // and still creates a missing file.
  if (nOpenFlags & modeCreate) flags |= O_CREAT | ((nOpenFlags & modeNoTruncate) ? 0 : O_TRUNC);
  struct stat st;
  // Tested before the open because POSIX opens a folder for reading without an error, and a
  // privileged process could write to a read-only file. If stat fails, the open reports the
  // reason.
  if (stat(native.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(ERROR_ACCESS_DENIED);
    if ((access != modeRead || (flags & O_TRUNC)) && pl::IsReadOnlyMode(st.st_mode)) return fail(ERROR_ACCESS_DENIED);
  }
  int fd;
  do {
    fd = open(native.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fail(pl::FileErrorFromErrno(errno, native));

  m_hFile = pl::FileHandleFromDescriptor(fd);
  // Without a handle nothing owns the descriptor yet, so it is closed here. The object is then
  // left as closed, since m_hFile is hFileNull again.
  if (m_hFile == hFileNull) {
    close(fd);
    return fail(ERROR_TOO_MANY_OPEN_FILES);
  }
  m_bCloseOnDelete = TRUE;
  m_strFileName = CString(full.ToString());
  return TRUE;
}

int CFile::Descriptor() const {
  // Looks the file object up only when m_hFile has changed since the last call, which spares each
  // read and write a handle lookup.
  if (m_hFile != cachedHandle_) {
    cachedFile_ = pl::FileFromHandle(m_hFile);
    cachedHandle_ = m_hFile;
  }
  const int fd = cachedFile_ ? cachedFile_->Descriptor() : -1;
  if (fd < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  return fd;
}

int CFile::CloseHandleNow() {
  int error = 0;
  if (std::shared_ptr<pl::FileObject> file = pl::FileFromHandle(m_hFile)) {
    error = file->Close();
    ::CloseHandle(m_hFile);
  }
  // The cache has to go with the handle; otherwise it would keep the closed file object alive, and
  // Descriptor could return it if a later handle had the same value.
  cachedFile_.reset();
  cachedHandle_ = nullptr;
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  return error;
}

// Reads errno, so it must be called before anything else can change it.
void CFile::ThrowLastErrno() const {
  const DWORD error = errno == ENOSPC ? ERROR_DISK_FULL : pl::Win32ErrorFromErrno(errno);
  CFileException::ThrowOsError(static_cast<LONG>(error), m_strFileName);
}

CFile* CFile::Duplicate() const {
  // The duplicate shares the file position with the original, so a Seek or Read through one moves
  // the other as well.
  int fd = fcntl(Descriptor(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) ThrowLastErrno();
  HANDLE handle = pl::FileHandleFromDescriptor(fd);
  if (handle == hFileNull) {
    close(fd);
    AfxThrowFileException(CFileException::tooManyOpenFiles, ERROR_TOO_MANY_OPEN_FILES, m_strFileName);
  }
  auto* copy = new CFile(handle);
  copy->m_bCloseOnDelete = TRUE;
  copy->m_strFileName = m_strFileName;
  return copy;
}

ULONGLONG CFile::GetPosition() const {
  off_t position = lseek(Descriptor(), 0, SEEK_CUR);
  if (position < 0) ThrowLastErrno();
  return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  const int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : -1;
  if (whence < 0) AfxThrowInvalidArgException();
  const int fd = Descriptor();
  if (whence != SEEK_SET) {
    // A seek before the start is the framework's bad-seek error, not EINVAL.
    off_t from = whence == SEEK_CUR ? lseek(fd, 0, SEEK_CUR) : static_cast<off_t>(GetLength());
    // At position 10, an offset of -11 from the current position is refused because 11 > 10, while
    // -10 lands on 0.
    if (from >= 0 && lOff < 0 && -lOff > from) {
      AfxThrowFileException(CFileException::badSeek, ERROR_NEGATIVE_SEEK, m_strFileName);
    }
  } else if (lOff < 0) {
    AfxThrowFileException(CFileException::badSeek, ERROR_NEGATIVE_SEEK, m_strFileName);
  }
  off_t position = lseek(fd, static_cast<off_t>(lOff), whence);
  if (position < 0) ThrowLastErrno();
  return static_cast<ULONGLONG>(position);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  int result;
  do {
    // The file position isn't moved, so after shrinking it may lie past the new end.
    result = ftruncate(Descriptor(), static_cast<off_t>(dwNewLen));
  } while (result < 0 && errno == EINTR);
  if (result < 0) ThrowLastErrno();
}

ULONGLONG CFile::GetLength() const {
  struct stat st;
  if (fstat(Descriptor(), &st) < 0) ThrowLastErrno();
  return static_cast<ULONGLONG>(st.st_size);
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  const int fd = Descriptor();
  auto* bytes = static_cast<char*>(lpBuf);
  UINT total = 0;
  // A single read may return less than was asked for, so this goes on until the buffer is full or
  // the file ends. With 30 bytes left and 100 asked for, the reads give 30 and then 0, and 30 is
  // returned.
  while (total < nCount) {
    ssize_t n = read(fd, bytes + total, nCount - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowLastErrno();
    if (n == 0) break;
    total += static_cast<UINT>(n);
  }
  return total;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  const int fd = Descriptor();
  const auto* bytes = static_cast<const char*>(lpBuf);
  UINT total = 0;
  while (total < nCount) {
    ssize_t n = write(fd, bytes + total, nCount - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowLastErrno();
    // No progress without an error would repeat forever, so it is reported as a full disk.
    if (n == 0) AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
    total += static_cast<UINT>(n);
  }
}

void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
  const int fd = Descriptor();
  struct flock lock = {};
  // A write lock needs a descriptor open for writing, so a file opened only for reading gets a
  // shared lock.
  lock.l_type = (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(dwPos);
  // By fcntl's rule a length of 0 reaches to the end of the file, however far it grows.
  lock.l_len = static_cast<off_t>(dwCount);
  // Doesn't wait for a lock held elsewhere. The lock belongs to the open file description, so two
  // separate opens conflict even within one process, and closing one doesn't release the other's
  // lock.
  if (fcntl(fd, F_OFD_SETLK, &lock) < 0) {
    if (errno == EAGAIN || errno == EACCES) {
      AfxThrowFileException(CFileException::lockViolation, ERROR_LOCK_VIOLATION, m_strFileName);
    }
    ThrowLastErrno();
  }
}

void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
  struct flock lock = {};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(dwPos);
  lock.l_len = static_cast<off_t>(dwCount);
  if (fcntl(Descriptor(), F_OFD_SETLK, &lock) < 0) ThrowLastErrno();
}

void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  // EINVAL means that the descriptor can't be synchronised, as with a pipe, and isn't treated as a
  // failure.
  if (fdatasync(Descriptor()) < 0 && errno != EINVAL) ThrowLastErrno();
}

void CFile::Close() {
  const int error = CloseHandleNow();
  if (error != 0) {
    // The exception needs the name after the member has been cleared. The object is already closed
    // when this throws, so Close need not be called again.
    const CString name = m_strFileName;
    m_strFileName.Empty();
    CFileException::ThrowErrno(error, name);
  }
  m_strFileName.Empty();
}

void CFile::Abort() {
  CloseHandleNow();
  m_strFileName.Empty();
}

CString CFile::GetFileName() const { return NameOf(m_strFileName); }

CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  const int dot = name.ReverseFind(u'.');
  // A dot at index 0 doesn't start an extension: .profile stays whole, and a.tar.gz gives a.tar.
  return dot > 0 ? name.Left(dot) : name;
}

CString CFile::GetFilePath() const { return m_strFileName; }

// Changes only the stored name; the open file and its name on disk stay as they are.
void CFile::SetFilePath(LPCTSTR lpszNewName) {
  if (lpszNewName == nullptr || *lpszNewName == u'\0') AfxThrowInvalidArgException();
  m_strFileName = lpszNewName;
}
