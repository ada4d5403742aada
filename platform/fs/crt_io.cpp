/*
 * Maps the C runtime's file calls onto POSIX by converting the wide path to a native one and
 * translating flags bit by bit. Opening, stat and access checks then call POSIX directly and leave
 * its errno in place. Deleting, renaming and folder calls go through the Win32-style functions
 * instead, and FailLast turns their last error into errno. Opens that would change a file first
 * pass WriteAllowed.
 */
#include "platform/fs/crt_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_errors.h"
#include "platform/fs/native_path.h"

namespace {

int ErrnoFromWin32(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH: return ENOENT;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return EEXIST;
    case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_DISK_FULL: return ENOSPC;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
    case ERROR_DIRECTORY: return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    // Codes without a case of their own, ERROR_ACCESS_DENIED among them, come out as EACCES.
    default: return EACCES;
  }
}

// Has to follow the failed call directly, before another call replaces the last error.
int FailLast() {
  errno = ErrnoFromWin32(GetLastError());
  return -1;
}

bool Native(LPCWSTR path, std::string& native) {
  if (path == nullptr) {
    errno = EINVAL;
    return false;
  }
  if (DWORD error = pl::ToNative(path, pl::PathLookup::kExisting, native)) {
    errno = ErrnoFromWin32(error);
    return false;
  }
  return true;
}

// A write to a read-only file is refused by the layer itself (see
// IsReadOnlyMode); true when the open may go ahead.
bool WriteAllowed(const std::string& native, bool writes) {
  struct stat st;
  // A path that stat can't reach passes: the open may be about to create it, or will report the
  // error itself. A folder gives EACCES here, where POSIX open would give EISDIR.
  if (writes && stat(native.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || pl::IsReadOnlyMode(st.st_mode))) {
    errno = EACCES;
    return false;
  }
  return true;
}

int OpenNative(const std::string& native, int oflag, int pmode) {
  // The low two bits are one number, not separate flags. _O_RDWR | _O_CREAT | _O_TRUNC is 0x302,
  // so access is 2 and the other two bits are mapped one by one.
  const int access = oflag & 3;
  int flags = O_CLOEXEC | (access == _O_WRONLY ? O_WRONLY : access == _O_RDWR ? O_RDWR : O_RDONLY);
  if (oflag & _O_APPEND) flags |= O_APPEND;
  if (oflag & _O_CREAT) flags |= O_CREAT;
  if (oflag & _O_TRUNC) flags |= O_TRUNC;
  if (oflag & _O_EXCL) flags |= O_EXCL;
  // Truncating changes the file even when it is opened for reading, so it counts as a write.
  if (!WriteAllowed(native, access != _O_RDONLY || (oflag & _O_TRUNC))) return -1;
  // The mode takes effect only if this open creates the file, and the umask still applies.
  const mode_t mode = (pmode & _S_IWRITE) ? 0666 : 0444;
  int fd;
  do {
    fd = open(native.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  // The name goes at once, but the data stays usable through the descriptor until the last one on
  // it is closed.
  if (fd >= 0 && (oflag & _O_TEMPORARY)) unlink(native.c_str());
  return fd;
}

}  // namespace

int _wopen(LPCWSTR filename, int oflag, int pmode) {
  std::string native;
  if (!Native(filename, native)) return -1;
  return OpenNative(native, oflag, pmode);
}

int _open(const char* filename, int oflag, int pmode) {
  // Tested here because the conversion below runs before Native's own null check.
  if (filename == nullptr) {
    errno = EINVAL;
    return -1;
  }
  const std::u16string wide = pl::FromUtf8(filename);
  return _wopen(wide.c_str(), oflag, pmode);
}

FILE* _wfopen(LPCWSTR filename, LPCWSTR mode) {
  if (mode == nullptr || (mode[0] != u'r' && mode[0] != u'w' && mode[0] != u'a')) {
    errno = EINVAL;
    return nullptr;
  }
  std::string native;
  if (!Native(filename, native)) return nullptr;
  std::string posixMode(1, static_cast<char>(mode[0]));
  bool update = false;
  // Stops at the comma so that letters of a "ccs=" part aren't read as flags; "b" and "t" are
  // dropped.
  for (const char16_t* p = mode + 1; *p && *p != u','; ++p) {
    if (*p == u'+') update = true;
    if (*p == u'x') posixMode += 'x';
  }
  // The plus goes right behind the first letter wherever it stood: "wx+" becomes "w+x" and, with
  // the close-on-exec "e", "w+xe"; "rb+" becomes "r+e".
  if (update) posixMode.insert(1, "+");
  posixMode += 'e';
  if (!WriteAllowed(native, mode[0] != u'r' || update)) return nullptr;
  return fopen(native.c_str(), posixMode.c_str());
}

int _wstat(LPCWSTR path, struct _stat* buffer) {
  std::string native;
  if (!Native(path, native) || buffer == nullptr) return -1;
  struct stat st;
  if (stat(native.c_str(), &st) != 0) return -1;
  *buffer = {};
  // What is neither a folder nor a regular file, a pipe for example, is reported as a character
  // device.
  std::uint16_t mode = S_ISDIR(st.st_mode) ? _S_IFDIR : S_ISREG(st.st_mode) ? _S_IFREG : _S_IFCHR;
  std::uint16_t permissions = _S_IREAD;
  if (!pl::IsReadOnlyMode(st.st_mode)) permissions |= _S_IWRITE;
  if (S_ISDIR(st.st_mode) || (st.st_mode & S_IXUSR)) permissions |= _S_IEXEC;
  // Repeats the owner's bits for group and others: read and write are 0x180, shifted 0x30 and
  // 0x06, together 0x1B6, so a regular file gets 0x81B6.
  mode |= permissions | (permissions >> 3) | (permissions >> 6);
  buffer->st_dev = static_cast<std::uint32_t>(st.st_dev);
  buffer->st_ino = st.st_ino;
  buffer->st_mode = mode;
  buffer->st_nlink = static_cast<std::int16_t>(st.st_nlink);
  buffer->st_rdev = static_cast<std::uint32_t>(st.st_rdev);
  buffer->st_size = st.st_size;
  buffer->st_atim = st.st_atim;
  buffer->st_mtim = st.st_mtim;
  buffer->st_ctim = st.st_ctim;
  return 0;
}

int _waccess(LPCWSTR path, int mode) {
  std::string native;
  if (!Native(path, native)) return -1;
  struct stat st;
  if (stat(native.c_str(), &st) != 0) return -1;
  // Mode 6 contains bit 2 and is therefore tested like mode 2, by the same read-only rule that
  // opening a file uses.
  if ((mode & 2) && pl::IsReadOnlyMode(st.st_mode)) {
    errno = EACCES;
    return -1;
  }
  return 0;
}

int _wunlink(LPCWSTR filename) { return DeleteFileW(filename) ? 0 : FailLast(); }
int _wrename(LPCWSTR oldname, LPCWSTR newname) {
  // The flag lets a move cross file systems by copying. Replacing isn't asked for, so an existing
  // target makes the call fail.
  if (MoveFileExW(oldname, newname, MOVEFILE_COPY_ALLOWED)) return 0;
  // The C runtime reports an existing target as "access denied".
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    errno = EACCES;
    return -1;
  }
  return FailLast();
}
int _wmkdir(LPCWSTR dirname) { return CreateDirectoryW(dirname, nullptr) ? 0 : FailLast(); }
int _wrmdir(LPCWSTR dirname) { return RemoveDirectoryW(dirname) ? 0 : FailLast(); }

int _close(int fd) { return close(fd); }
int _read(int fd, void* buffer, unsigned int count) { return static_cast<int>(read(fd, buffer, count)); }
int _write(int fd, const void* buffer, unsigned int count) { return static_cast<int>(write(fd, buffer, count)); }
long _lseek(int fd, long offset, int origin) { return static_cast<long>(lseek(fd, offset, origin)); }
