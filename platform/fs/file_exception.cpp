/*
 * Sorts system errors into the framework's coarse causes and throws them as heap-allocated
 * exceptions. A Win32 code or an errno goes through its own switch, and the resulting cause
 * travels with a Win32 number and the file name in one object. Message text is built only on
 * request, from the cause and the name; the system number plays no part in it.
 */
#include "platform/fs/file_exception.h"

#include <cerrno>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/native_path.h"

IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName != nullptr ? lpszArchiveName : u"") {}

int CFileException::OsErrorToException(LONG lOsError) {
  // The default system error of -1 becomes 0xFFFFFFFF here, matches no case and ends as
  // genericException.
  switch (static_cast<DWORD>(lOsError)) {
    case ERROR_SUCCESS: return none;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_NO_MORE_FILES: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_SAME_DEVICE:
    case ERROR_BAD_NETPATH:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_CANT_RESOLVE_FILENAME: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_BUSY:
    case ERROR_NOT_OWNER: return accessDenied;
    case ERROR_INVALID_HANDLE:
    case ERROR_BAD_EXE_FORMAT: return invalidFile;
    // One cause serves both a folder that is in use and one that is not empty, and its message
    // text names both.
    case ERROR_DIR_NOT_EMPTY: return removeCurrentDir;
    case ERROR_NEGATIVE_SEEK:
    case ERROR_FILE_TOO_LARGE: return badSeek;
    case ERROR_NOT_READY:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
    case ERROR_OPERATION_ABORTED: return hardIO;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
  }
}

int CFileException::ErrnoToException(int nErrno) {
  switch (nErrno) {
    case 0: return none;
    case EPERM:
    case EACCES:
    case EEXIST:
    case EROFS: return accessDenied;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EBADF: return invalidFile;
    case ENOTEMPTY: return removeCurrentDir;
    case ENOSPC: return diskFull;
    case EDEADLK: return lockViolation;
    case EIO: return hardIO;
    // lseek reports a negative resulting offset as EINVAL, hence the seek cause. An EINVAL from
    // another call gets the same cause.
    case EINVAL: return badSeek;
    default: return genericException;
  }
}

void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
  AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
  // The cause comes straight from errno, not from the translated Win32 number, so a change to one
  // mapping does not carry over to the other.
  AfxThrowFileException(ErrnoToException(nErrno), static_cast<LONG>(pl::Win32ErrorFromErrno(nErrno)), lpszFileName);
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  // Indexed by cause, so the texts must stay in the order of the enum, one for each value from
  // none (0) to endOfFile (14).
  static constexpr const char16_t* kTexts[] = {
      u"No error occurred with %1.",
      u"An unexpected error occurred while accessing %1.",
      u"%1 was not found.",
      u"%1 contains an incorrect path.",
      u"%1 could not be opened because there are too many open files.",
      u"Access to %1 was denied.",
      u"An incorrect file handle was associated with %1.",
      u"%1 could not be removed because it is the current folder or is not empty.",
      u"%1 could not be created because the folder is full.",
      u"Seek failed on %1.",
      u"A hardware input/output error was reported while accessing %1.",
      u"A sharing violation occurred while accessing %1.",
      u"A locking violation occurred while accessing %1.",
      u"The disk is full while accessing %1.",
      u"An attempt was made to access %1 past its end.",
  };
  // m_cause is a public int that the constructor does not check. A value outside the enum falls
  // back to the generic text instead of indexing past the table.
  const int cause = m_cause >= none && m_cause <= endOfFile ? m_cause : genericException;
  CString text(kTexts[cause]);
  // The user reads the file's own path, never the drive form the program
  // keeps it in.
  text.Replace(
      u"%1", m_strFileName.IsEmpty() ? CString(u"an unnamed file") : CString(pl::ToDisplayPath(m_strFileName.View())));
  return CopyErrorMessage(text, lpszError, nMaxError, pnHelpContext);
}

void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
  // Thrown by pointer: handlers must catch a pointer type, and the one that ends the exception has
  // to dispose of it.
  throw new CFileException(cause, lOsError, lpszFileName);
}
