/*
 * Carries out Win32 file calls on Linux. A Windows path is made full and turned into a native
 * name, and the native calls then work on that name. Where one of them fails, its errno is turned
 * into a Win32 number and kept as the last error, so errno has to be read before anything else can
 * change it. Calls that remove or replace an entry look at it with lstat first, because the Win32
 * rules on links, folders and read-only files are stricter than the kernel's own.
 */
#include "platform/fs/file_ops.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"
#include "platform/base/system/library.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/file_handle.h"
#include "platform/fs/name_mapping.h"
#include "platform/fs/native_errors.h"
#include "platform/fs/native_path.h"
#include "platform/fs/program_folder.h"

using pl::FailWith;

namespace {

// Full and native forms of a path given to a call; sets the last error.
bool Resolve(LPCWSTR path, pl::PathLookup lookup, std::string& native, pl::WinPath* full = nullptr) {
  if (path == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  pl::WinPath local;
  // The full form goes into the caller's object when one is given, since some callers need its
  // root or trailing-separator state as well as the native name.
  pl::WinPath& out = full ? *full : local;
  if (DWORD error = pl::GetFullPath(path, out)) return FailWith(error);
  if (DWORD error = pl::ToNative(out, lookup, native)) return FailWith(error);
  return true;
}

// Reads errno on entry, so it must directly follow the call that failed.
BOOL FailErrno(const std::string& native) { return FailWith(pl::FileErrorFromErrno(errno, native)); }

// The result is a view into the argument and lives only as long as that string. "/a/b.txt" gives
// "b.txt"; a name without a slash is returned whole.
std::string_view NativeName(const std::string& native) {
  size_t slash = native.rfind('/');
  return slash == std::string::npos ? std::string_view(native) : std::string_view(native).substr(slash + 1);
}

// Copies a text into a caller's buffer with the Win32 buffer convention.
DWORD CopyOut(const std::u16string& text, DWORD size, LPWSTR buffer) {
  // The size must exceed the text length to leave room for the terminator. For a text of 10 units,
  // size 10 answers 11 and leaves the buffer alone, while size 11 copies and answers 10.
  if (buffer == nullptr || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = u'\0';
  return static_cast<DWORD>(text.size());
}

// Inode numbers repeat across file systems, so the device has to match too.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

int CopyContents(int from, int to) {
  struct stat st;
  if (fstat(from, &st) != 0) return errno;
  for (;;) {
    // The null offset makes sendfile advance the position of the source descriptor itself. If it
    // gives up partway, the read loop below therefore carries on from the right byte.
    ssize_t n = sendfile(to, from, nullptr, 1 << 20);
    if (n == 0) return 0;
    if (n > 0) continue;
    if (errno == EINTR) continue;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    break;
  }
  // sendfile refused these descriptors: copy through a buffer.
  char buffer[65536];
  for (;;) {
    ssize_t n = read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    // write may accept fewer bytes than offered. If 65536 were read and 40000 written, the next
    // turn offers the remaining 25536.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(to, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return errno;
      done += w;
    }
  }
}

// Copies one regular file; the destination is created or truncated.
DWORD CopyNativeFile(const std::string& source, const std::string& target) {
  int from = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return pl::FileErrorFromErrno(errno, source);
  struct stat st;
  // A folder can be opened read-only without an error, so it is turned away here, before the
  // target is created or truncated.
  if (fstat(from, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(from);
    return ERROR_ACCESS_DENIED;
  }
  // O_NOFOLLOW makes the open fail if the target name is a link, so contents are not written
  // through one. The mode given here counts only for a new file and is cut by the umask.
  int to = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, st.st_mode & 0777);
  if (to < 0) {
    DWORD error = pl::FileErrorFromErrno(errno, target);
    close(from);
    return error;
  }
  int error = CopyContents(from, to);
  // Sets the exact permission bits, which the umask may have reduced or an already existing target
  // may have kept from before. A read-only mode does no harm at this point, as the descriptor is
  // already open for writing.
  if (error == 0 && fchmod(to, st.st_mode & 0777) != 0) error = errno;
  // The times go on after the last write, which would otherwise move the modification time to now.
  const timespec times[2] = {st.st_atim, st.st_mtim};
  if (error == 0 && futimens(to, times) != 0) error = errno;
  // close can be the first call to report a failed write, so its result counts, but it does not
  // replace an earlier error.
  if (close(to) != 0 && error == 0 && errno != EINTR) error = errno;
  close(from);
  if (error != 0) {
    // A failed copy is removed, not left half written. The error number was saved beforehand
    // because close and unlink may change errno.
    unlink(target.c_str());
    return error == ENOSPC ? ERROR_DISK_FULL : pl::Win32ErrorFromErrno(error);
  }
  return ERROR_SUCCESS;
}

}  // namespace

DWORD GetFileAttributesW(LPCWSTR lpFileName) {
  std::string native;
  pl::WinPath full;
  if (!Resolve(lpFileName, pl::PathLookup::kExisting, native, &full)) return INVALID_FILE_ATTRIBUTES;
  pl::NativeFileInfo info;
  // Passing false for the listing flag lets a link to a folder keep its directory bit. The error
  // comes back as a return value, so it is put into errno for FailErrno to read.
  if (int error = pl::ReadNativeFileInfo(native, full.IsRoot() ? "" : NativeName(native), false, info)) {
    errno = error;
    FailErrno(native);
    return INVALID_FILE_ATTRIBUTES;
  }
  // A trailing separator claims that the name is a folder, so "page.htm\" is refused even though
  // the file exists.
  if (full.trailingSeparator && !(info.attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    FailWith(ERROR_INVALID_NAME);
    return INVALID_FILE_ATTRIBUTES;
  }
  return info.attributes;
}

BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
  std::string native;
  if (!Resolve(lpFileName, pl::PathLookup::kExisting, native)) return FALSE;
  struct stat st;
  if (stat(native.c_str(), &st) != 0) return FailErrno(native);
  // Folders report success with their mode unchanged, whichever attributes were asked for.
  if (S_ISDIR(st.st_mode)) return TRUE;
  mode_t mode = st.st_mode & 07777;
  if (dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
    // Setting read-only takes the write bit from everyone, but clearing it gives the bit back to
    // the owner alone: 0666 becomes 0444 and then 0644.
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else if (pl::IsReadOnlyMode(st.st_mode)) {
    mode |= S_IWUSR;
  }
  // chmod is for the owner of a file, so it is skipped when no bit changes and a request without
  // effect succeeds for other users too.
  if (mode != (st.st_mode & 07777) && chmod(native.c_str(), mode) != 0) return FailErrno(native);
  return TRUE;
}

BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  std::string source;
  std::string target;
  if (!Resolve(lpExistingFileName, pl::PathLookup::kExisting, source) ||
      !Resolve(lpNewFileName, pl::PathLookup::kExisting, target)) {
    return FALSE;
  }
  struct stat from;
  if (stat(source.c_str(), &from) != 0) return FailErrno(source);
  if (S_ISDIR(from.st_mode)) return FailWith(ERROR_ACCESS_DENIED);
  struct stat to;
  // lstat also sees a link whose target is gone, so such a link counts as an existing file for
  // bFailIfExists.
  if (lstat(target.c_str(), &to) == 0) {
    if (bFailIfExists) return FailWith(ERROR_FILE_EXISTS);
    struct stat followed;
    // This has to come before the copy, which truncates its target and would empty the source.
    // Following the link also catches a destination that is a link to the source.
    if (stat(target.c_str(), &followed) == 0 && SameFile(followed, from)) return FailWith(ERROR_SHARING_VIOLATION);
    if (S_ISDIR(to.st_mode) || pl::IsReadOnlyMode(to.st_mode)) return FailWith(ERROR_ACCESS_DENIED);
    // The link is removed so that the copy makes a regular file under its name; the O_NOFOLLOW
    // open would refuse it otherwise.
    if (S_ISLNK(to.st_mode) && unlink(target.c_str()) != 0) return FailErrno(target);
  }
  if (DWORD error = CopyNativeFile(source, target)) return FailWith(error);
  return TRUE;
}

BOOL CopyLinkW(LPCWSTR lpExistingLink, LPCWSTR lpNewLink) {
  std::string source;
  std::string target;
  if (!Resolve(lpExistingLink, pl::PathLookup::kExisting, source) ||
      !Resolve(lpNewLink, pl::PathLookup::kCreate, target)) {
    return FALSE;
  }
  struct stat from;
  if (lstat(source.c_str(), &from) != 0) return FailErrno(source);
  if (!S_ISLNK(from.st_mode)) return FailWith(ERROR_INVALID_PARAMETER);
  // For a link st_size is normally the length of its text, but some file systems report 0, and
  // then PATH_MAX is used. readlink adds no terminator, so the string is cut to the returned
  // length afterwards.
  std::string text(static_cast<size_t>(from.st_size > 0 ? from.st_size : PATH_MAX), '\0');
  const ssize_t length = readlink(source.c_str(), text.data(), text.size());
  if (length < 0) return FailErrno(source);
  text.resize(static_cast<size_t>(length));
  // symlink fails if the name is taken, so the check and the creation are one step and no earlier
  // lookup is needed.
  if (symlink(text.c_str(), target.c_str()) != 0)
    return errno == EEXIST ? FailWith(ERROR_ALREADY_EXISTS) : FailErrno(target);
  return TRUE;
}

BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
  return MoveFileExW(lpExistingFileName, lpNewFileName, 0);
}

BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
  if (lpNewFileName == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  std::string source;
  std::string target;
  if (!Resolve(lpExistingFileName, pl::PathLookup::kExisting, source) ||
      !Resolve(lpNewFileName, pl::PathLookup::kExisting, target)) {
    return FALSE;
  }
  struct stat from;
  if (lstat(source.c_str(), &from) != 0) return FailErrno(source);
  struct stat to;
  bool replace = false;
  if (lstat(target.c_str(), &to) == 0) {
    // Looking up "B.TXT" finds the existing "b.txt", so both names lead to one entry. The second
    // lookup, made for creating, keeps the caller's spelling, and the rename below then changes
    // only the case.
    if (SameFile(from, to)) {
      // The same entry under another spelling: a change of case only.
      if (!Resolve(lpNewFileName, pl::PathLookup::kCreate, target)) return FALSE;
      if (target == source) return TRUE;
    } else if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) {
      return FailWith(ERROR_ALREADY_EXISTS);
    } else if (S_ISDIR(to.st_mode) || S_ISDIR(from.st_mode) || pl::IsReadOnlyMode(to.st_mode)) {
      return FailWith(ERROR_ACCESS_DENIED);
    } else {
      replace = true;
    }
  }
  // Without replacing, RENAME_NOREPLACE makes the kernel refuse a target that appeared after the
  // lstat above. A plain rename would silently overwrite it.
  int result = replace ? rename(source.c_str(), target.c_str())
                       : renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
  if (result == 0) return TRUE;
  if (errno == EEXIST) return FailWith(ERROR_ALREADY_EXISTS);
  // The source was just seen by lstat, so ENOENT is put down to the target path, such as a missing
  // folder in it.
  if (errno != EXDEV) return FailErrno(errno == ENOENT ? target : source);
  // The two names are on different file systems, where rename cannot work. Only a regular file may
  // be copied instead, and only if the caller allowed it.
  if (!(dwFlags & MOVEFILE_COPY_ALLOWED) || !S_ISREG(from.st_mode)) return FailWith(ERROR_NOT_SAME_DEVICE);
  if (DWORD error = CopyNativeFile(source, target)) return FailWith(error);
  // The source goes only after the copy has fully succeeded. If it cannot be removed, the call
  // fails and both files remain.
  if (unlink(source.c_str()) != 0) return FailErrno(source);
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR lpFileName) {
  std::string native;
  if (!Resolve(lpFileName, pl::PathLookup::kExisting, native)) return FALSE;
  struct stat st;
  if (lstat(native.c_str(), &st) != 0) return FailErrno(native);
  // unlink asks for write permission on the folder, not on the file, so the read-only rule must be
  // enforced here. A link to a folder passes, since lstat reports the link.
  if (S_ISDIR(st.st_mode) || pl::IsReadOnlyMode(st.st_mode)) return FailWith(ERROR_ACCESS_DENIED);
  if (unlink(native.c_str()) != 0) return FailErrno(native);
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  std::string native;
  if (!Resolve(lpPathName, pl::PathLookup::kExisting, native)) return FALSE;
  // The lookup finds an existing "Folder" for "FOLDER", so mkdir then fails instead of making a
  // second folder that differs only in case. The umask trims the mode.
  if (mkdir(native.c_str(), 0777) != 0) return FailErrno(native);
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR lpPathName) {
  std::string native;
  if (!Resolve(lpPathName, pl::PathLookup::kExisting, native)) return FALSE;
  struct stat st;
  if (lstat(native.c_str(), &st) != 0) return FailErrno(native);
  // rmdir does not accept a link, so one that leads to a folder is unlinked. A link that leads to
  // a file, or nowhere, gives ERROR_DIRECTORY.
  if (S_ISLNK(st.st_mode)) {
    struct stat target;
    if (stat(native.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) return FailWith(ERROR_DIRECTORY);
    if (unlink(native.c_str()) != 0) return FailErrno(native);
    return TRUE;
  }
  if (!S_ISDIR(st.st_mode)) return FailWith(ERROR_DIRECTORY);
  // A system may report a folder with entries as EEXIST, which here means "not empty" and not
  // "already exists".
  if (rmdir(native.c_str()) != 0)
    return FailWith(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : pl::FileErrorFromErrno(errno, native));
  return TRUE;
}

DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
  const char* env = std::getenv("TMPDIR");
  // A TMPDIR that is unset, empty or relative is passed over for "/tmp".
  std::u16string path = pl::FromNative(env && *env == '/' ? env : "/tmp");
  if (path.back() != u'\\') path += u'\\';
  return CopyOut(path, nBufferLength, lpBuffer);
}

UINT GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName) {
  if (lpPathName == nullptr || lpTempFileName == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  pl::WinPath full;
  if (DWORD error = pl::GetFullPath(lpPathName, full)) return FailWith(error);
  // Makes ToString end in a separator, so the file name can be appended directly.
  full.trailingSeparator = true;
  const std::u16string folder = full.ToString();
  std::u16string prefix = lpPrefixString ? std::u16string(lpPrefixString).substr(0, 3) : std::u16string();
  // Room for the prefix, four hex digits, ".TMP" and the terminator.
  if (folder.size() + 3 + 4 + 4 + 1 > MAX_PATH) return FailWith(ERROR_FILENAME_EXCED_RANGE);

  // The name carries the low 16 bits in hex without leading zeros: 0x1F gives "1F" and 0x12345
  // gives "2345".
  auto nameFor = [&](UINT number) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", number & 0xFFFF);
    return folder + prefix + pl::FromUtf8(hex) + u".TMP";
  };
  auto copyOut = [&](const std::u16string& name) {
    std::copy(name.begin(), name.end(), lpTempFileName);
    lpTempFileName[name.size()] = u'\0';
  };
  if (uUnique != 0) {
    copyOut(nameFor(uUnique));
    return uUnique;
  }
  unsigned short start = 0;
  if (getrandom(&start, sizeof start, 0) != sizeof start) start = static_cast<unsigned short>(getpid());
  for (UINT i = 0; i < 0xFFFF; ++i) {
    // Runs through 1 to 0xFFFF once each from the chosen start, wrapping past the end: start
    // 0xFFFE gives 0xFFFF, then 1. Zero is left out because it is the failure answer.
    const UINT number = (start + i) % 0xFFFF + 1;
    const std::u16string name = nameFor(number);
    std::string native;
    if (!Resolve(name.c_str(), pl::PathLookup::kExisting, native)) return 0;
    // O_EXCL joins the test for a free name with its creation, so two processes cannot both be
    // given the same one.
    int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      copyOut(name);
      return number;
    }
    // Only a taken name is worth another try; an error such as a missing folder would meet every
    // number.
    if (errno != EEXIST) return FailErrno(native);
  }
  return FailWith(ERROR_FILE_EXISTS);
}

DWORD GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer, LPWSTR* lpFilePart) {
  if (lpFileName == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  pl::WinPath full;
  if (DWORD error = pl::GetFullPath(lpFileName, full)) return FailWith(error);
  const std::u16string text = full.ToString();
  const DWORD result = CopyOut(text, nBufferLength, lpBuffer);
  if (lpFilePart != nullptr) {
    *lpFilePart = nullptr;
    // The result equals the text length only when the text was really copied. "C:\b\c.htm" has 10
    // units and a last part of 5, so the pointer lands at offset 5.
    if (result == text.size() && !full.trailingSeparator && !full.IsRoot()) {
      *lpFilePart = lpBuffer + (text.size() - full.parts.back().size());
    }
  }
  return result;
}

DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer) {
  return CopyOut(pl::GetCurrentFolder().ToString(), nBufferLength, lpBuffer);
}

BOOL SetCurrentDirectoryW(LPCWSTR lpPathName) {
  if (lpPathName == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  if (DWORD error = pl::SetCurrentFolder(lpPathName)) return FailWith(error);
  return TRUE;
}

namespace {

// The file of a loaded library. A library handle is the loader's record of
// the library, so the handle is looked for among the loaded ones by value
// before anything is read through it.
bool LibraryPath(HMODULE module, std::string& native) {
  link_map* map = nullptr;
  // The program's own record is just a way into the loader's list, which is then rewound to its
  // head and searched forward.
  if (dlinfo(GetModuleHandle(nullptr), RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return false;
  while (map->l_prev) map = map->l_prev;
  for (; map; map = map->l_next) {
    if (static_cast<void*>(map) == static_cast<void*>(module) && map->l_name && map->l_name[0] == '/') {
      native = map->l_name;
      return true;
    }
  }
  return false;
}

}  // namespace

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  const pl::ProgramLocation& program = pl::GetProgramLocation();
  std::string native;
  if (hModule == nullptr || hModule == GetModuleHandle(nullptr)) {
    // The piece cut from the executable's path keeps its leading slash, so the folder is joined
    // without adding one.
    native = program.folder + program.executable.substr(program.executable.rfind('/'));
  } else if (!LibraryPath(hModule, native)) {
    return FailWith(ERROR_MOD_NOT_FOUND);
  }
  std::u16string path = pl::FromNative(native);
  if (lpFilename == nullptr || nSize == 0) return FailWith(ERROR_INSUFFICIENT_BUFFER);
  // Unlike CopyOut, this fills the buffer with as much as fits: nSize 4 stores three units and a
  // terminator and answers 4.
  if (path.size() >= nSize) {
    std::copy_n(path.begin(), nSize - 1, lpFilename);
    lpFilename[nSize - 1] = u'\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  std::copy(path.begin(), path.end(), lpFilename);
  lpFilename[path.size()] = u'\0';
  return static_cast<DWORD>(path.size());
}

BOOL GetFileTime(HANDLE hFile, FILETIME* lpCreationTime, FILETIME* lpLastAccessTime, FILETIME* lpLastWriteTime) {
  const int fd = pl::DescriptorFromFileHandle(hFile);
  if (fd < 0) return FailWith(ERROR_INVALID_HANDLE);
  struct statx st;
  // The empty path with AT_EMPTY_PATH applies statx to the descriptor itself. statx is used
  // because fstat offers no creation time.
  if (statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) {
    return FailWith(pl::Win32ErrorFromErrno(errno));
  }
  auto convert = [](const struct statx_timestamp& t) {
    return pl::FileTimeFromTimespec(timespec{static_cast<time_t>(t.tv_sec), static_cast<long>(t.tv_nsec)});
  };
  if (lpLastAccessTime) *lpLastAccessTime = convert(st.stx_atime);
  if (lpLastWriteTime) *lpLastWriteTime = convert(st.stx_mtime);
  // Not every file system records a creation time. The mask tells whether one was supplied, and
  // the last-write time stands in if not.
  if (lpCreationTime) *lpCreationTime = convert((st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_mtime);
  return TRUE;
}

BOOL SetFileTime(HANDLE hFile, const FILETIME*, const FILETIME* lpLastAccessTime, const FILETIME* lpLastWriteTime) {
  const int fd = pl::DescriptorFromFileHandle(hFile);
  if (fd < 0) return FailWith(ERROR_INVALID_HANDLE);
  // UTIME_OMIT keeps a time as it is, so a null pointer leaves its time unchanged. futimens
  // expects access first, then modification.
  timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
  if (lpLastAccessTime) times[0] = pl::TimespecFromFileTime(*lpLastAccessTime);
  if (lpLastWriteTime) times[1] = pl::TimespecFromFileTime(*lpLastWriteTime);
  if (futimens(fd, times) != 0) return FailWith(pl::Win32ErrorFromErrno(errno));
  return TRUE;
}
