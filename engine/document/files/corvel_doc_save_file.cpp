/*
 * Creates a hidden mirror beside the target, takes the writes there and moves it into place on
 * Close. Open resolves the path and links, refuses read-only places and fills mirrorNative_ and
 * targetNative_; a non-empty mirrorNative_ marks a mirror as pending. Close must flush before it
 * renames, and it clears that state only after the rename. Abort, also reached from the destructor
 * and from a second Open, closes the handle and deletes the pending mirror.
 */
#include "engine/document/files/corvel_doc_save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/file_handle.h"
#include "platform/fs/native_errors.h"
#include "platform/fs/native_path.h"

IMPLEMENT_DYNAMIC(CorvelMirrorFile, CFile)

namespace {

std::string FolderOf(const std::string& native) {
  // A slash at index 0 means the parent is the root, where substr(0, 0) would give an empty path.
  const size_t slash = native.rfind('/');
  return slash == 0 ? std::string("/") : native.substr(0, slash);
}

// The folder entry of a renamed file reaches the disk only with its folder.
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

CorvelMirrorFile::~CorvelMirrorFile() {
  if (m_hFile != hFileNull || !mirrorNative_.empty()) Abort();
}

BOOL CorvelMirrorFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (m_hFile != hFileNull || !mirrorNative_.empty()) Abort();
  if (!(nOpenFlags & modeCreate) || (nOpenFlags & modeNoTruncate) || !lpszFileName)
    return CFile::Open(lpszFileName, nOpenFlags, pError);

  // Reports a failure both ways, through the thread's last error and through the caller's
  // exception object if there is one.
  auto fail = [&](DWORD error) {
    SetLastError(error);
    if (pError) {
      pError->m_cause = CFileException::OsErrorToException(static_cast<LONG>(error));
      pError->m_lOsError = static_cast<LONG>(error);
      pError->m_strFileName = lpszFileName;
    }
    return FALSE;
  };
  pl::WinPath full;
  if (DWORD error = pl::GetFullPath(lpszFileName, full)) return fail(error);
  std::string target;
  if (DWORD error = pl::ToNative(full, pl::PathLookup::kCreate, target)) return fail(error);
  const std::string folder = FolderOf(target);
  struct stat folderStatus;
  if (stat(folder.c_str(), &folderStatus) != 0) return fail(pl::FileErrorFromErrno(errno, folder));
  if (!S_ISDIR(folderStatus.st_mode)) return fail(ERROR_PATH_NOT_FOUND);
  // The layer refuses what an unprivileged user would be refused.
  if (pl::IsReadOnlyMode(folderStatus.st_mode)) return fail(ERROR_ACCESS_DENIED);
  // A page reached through a link is saved where the link leads.
  struct stat linkStatus;
  if (lstat(target.c_str(), &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode)) {
    char* resolved = realpath(target.c_str(), nullptr);
    if (resolved) {
      target = resolved;
      free(resolved);
    }
  }
  struct stat targetStatus;
  const bool exists = stat(target.c_str(), &targetStatus) == 0;
  if (exists && (S_ISDIR(targetStatus.st_mode) || pl::IsReadOnlyMode(targetStatus.st_mode)))
    return fail(ERROR_ACCESS_DENIED);

  const std::string mirrorFolder = FolderOf(target);
  // The mirror shares the target's folder so that the rename stays within one file system:
  // /w/a.html gets a name such as /w/.a.html.1f2e3d4c.
  const std::string base = mirrorFolder + "/." + target.substr(target.rfind('/') + 1) + ".";
  std::random_device random;
  std::string name;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    name = base + suffix;
    // Created like any new file (the umask applies); the old page's
    // permissions are taken over below.
    fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // A name already taken is worth another random suffix; other errors would repeat, so they end
    // the attempt.
    if (fd < 0 && errno != EEXIST) return fail(pl::FileErrorFromErrno(errno, mirrorFolder));
  }
  if (fd < 0) return fail(ERROR_ALREADY_EXISTS);
  // The mask keeps the permission bits with set-id and sticky bits and drops the file type.
  if (exists) fchmod(fd, targetStatus.st_mode & 07777);
  m_hFile = pl::FileHandleFromDescriptor(fd);
  if (m_hFile == hFileNull) {
    close(fd);
    unlink(name.c_str());
    return fail(ERROR_TOO_MANY_OPEN_FILES);
  }
  m_bCloseOnDelete = TRUE;
  m_strFileName = CString(full.ToString());
  mirrorNative_ = name;
  targetNative_ = target;
  mirrorName_ = CString(pl::FromNative(mirrorNative_));
  return TRUE;
}

void CorvelMirrorFile::Close() {
  if (mirrorNative_.empty()) {
    CFile::Close();
    return;
  }
  const CString target = m_strFileName;
  // A throw here or from CFile::Close leaves mirrorNative_ set, so a later Abort still finds the
  // mirror to delete.
  if (m_hFile != hFileNull && fsync(Descriptor()) < 0) ThrowLastErrno();
  CFile::Close();
  if (rename(mirrorNative_.c_str(), targetNative_.c_str()) < 0) {
    // Saved first, because the unlink in RemoveMirror may overwrite errno.
    const int error = errno;
    RemoveMirror();
    CFileException::ThrowOsError(static_cast<LONG>(pl::FileErrorFromErrno(error, targetNative_)), target);
  }
  SyncFolder(FolderOf(targetNative_));
  mirrorNative_.clear();
  targetNative_.clear();
  mirrorName_.Empty();
}

void CorvelMirrorFile::Abort() {
  CFile::Abort();
  RemoveMirror();
}

void CorvelMirrorFile::RemoveMirror() {
  if (!mirrorNative_.empty()) unlink(mirrorNative_.c_str());
  mirrorNative_.clear();
  targetNative_.clear();
  mirrorName_.Empty();
}
