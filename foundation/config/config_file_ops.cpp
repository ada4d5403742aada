/*
 * Carries out file operations on configuration paths so that changes land in the user's folder and
 * shared copies stay as they are. Each operation first maps its path: an unmapped path gets the
 * plain system call, while a mapped one works on the user's copy. Since a shared copy cannot be
 * removed for one user, deleting or moving it puts its relative path on the deleted list, and
 * creating something at that path takes it off again. Queries consult the same mapping and list.
 */
#include "foundation/config/config_file_ops.h"

#include "foundation/config/config_file.h"
#include "foundation/config/config_overlay.h"
#include "foundation/config/config_text_readers.h"
#include "foundation/config/deleted_config_list.h"
#include "foundation/config/folder_manifest.h"
#include "foundation/files/file_names.h"
#include "foundation/files/folder_trees.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/fs/file.h"
#include "platform/fs/file_find.h"
#include "platform/fs/file_ops.h"

namespace {

constexpr int kFlagReadOnly = 0x01;
constexpr int kFlagHidden = 0x02;
constexpr int kFlagFolder = 0x10;

CString WithoutTrailingBackslash(const CString& path) {
  CString trimmed = path;
  if (!trimmed.IsEmpty() && trimmed[trimmed.GetLength() - 1] == u'\\') trimmed = trimmed.Left(trimmed.GetLength() - 1);
  return trimmed;
}

bool IsFolder(const CString& path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The copy other than the user's that counts for this user: all users' when
// it exists, else the shared one.
CString CurrentSharedCopy(const CString& path, const CString& relative) {
  CString allUsersFolder;
  if (NeighbourGetAllUsersDataFolder(allUsersFolder) && FileExists(allUsersFolder + relative)) {
    return allUsersFolder + relative;
  }
  return path;
}

// Puts the path on the deleted list when a copy other than the user's would
// still show it.
void HideSharedCopies(const CString& path, const CString& relative) {
  const CString shared = CurrentSharedCopy(path, relative);
  // The comparison tells which copy was chosen: all users' copy only has to exist, the shared one
  // must also be visible. With neither there is nothing to hide, and no mark is made.
  if (shared != path ? FileExists(shared) : FileExistsAndVisible(WithoutTrailingBackslash(path))) {
    MarkConfigurationFileDeleted(relative);
  }
}

bool RemoveFolder(const CString& folder, bool recursive) {
  // RemoveDirectoryW takes only an empty folder, so without recursive a folder with content stays
  // and the result is false.
  return recursive ? DeleteFolderTree(folder) : RemoveDirectoryW(WithoutTrailingBackslash(folder)) != FALSE;
}

bool CopyFileOrFolder(const CString& from, const CString& to) {
  // TRUE makes CopyFileW fail rather than overwrite an existing file.
  return IsFolder(from) ? CopyFolderTree(from, to, false, false) : CopyFileW(from, to, TRUE) != FALSE;
}

}  // namespace

bool ConfigurationFileExists(const CString& path) {
  if (path.IsEmpty()) return false;
  CString copy;
  CString relative;
  // With true as its last argument the mapping succeeds only when there is a user's copy; with
  // false it gives the path where the copy would be.
  if (MapToUserConfigurationPath(path, copy, relative, true)) return true;
  if (GetConfigurationRelativePath(path, relative) && IsDeletedConfigurationFile(relative)) return false;
  return FileExistsAndVisible(path);
}

bool GetConfigurationFileStatus(const CString& path, CFileStatus& status) {
  CString copy;
  CString relative;
  if (MapToUserConfigurationPath(path, copy, relative, true)) {
    return CFile::GetStatus(WithoutTrailingBackslash(copy), status) != FALSE;
  }
  if (GetConfigurationRelativePath(path, relative)) {
    if (IsDeletedConfigurationFile(relative) || !CFile::GetStatus(WithoutTrailingBackslash(path), status)) return false;
    // A read-only shared file is still writable for the user, because a write goes to the user's
    // own copy.
    status.m_attribute &= static_cast<BYTE>(~CFile::readOnly);
    return true;
  }
  const CString plain = WithoutTrailingBackslash(path);
  if (CFile::GetStatus(plain, status)) return true;
  if (plain.IsEmpty() || plain[plain.GetLength() - 1] != u':') return false;
  // A drive name: its root has a status when it can be listed.
  WIN32_FIND_DATAW entry;
  HANDLE listing = FindFirstFileW(plain + u"\\*", &entry);
  if (listing == INVALID_HANDLE_VALUE) return false;
  // The first entry of a listing is "." for an ordinary folder; other results are not accepted as
  // a drive root.
  const bool dotted = entry.cFileName[0] == u'.';
  FindClose(listing);
  return dotted && CFile::GetStatus(plain + u'\\', status);
}

int GetFileAttributeFlags(const CString& path) {
  CFileStatus status;
  if (!GetConfigurationFileStatus(path, status)) return -1;
  // Keeps the three lowest bits and the folder bit 0x10. A file with none of them gives 0, which
  // is why failure is -1.
  return status.m_attribute & 0x17;
}

bool GetFileTimeValues(const CString& path, ULONGLONG* creation, ULONGLONG* lastAccess, ULONGLONG* lastWrite) {
  CFileStatus status;
  if (!GetConfigurationFileStatus(path, status)) return false;
  // Keeps the low 32 bits of the seconds, so times compare equal only with values cut the same
  // way.
  auto low32 = [](const CTime& time) { return static_cast<ULONGLONG>(static_cast<DWORD>(time.GetTime())); };
  if (creation) *creation = low32(status.m_ctime);
  if (lastAccess) *lastAccess = low32(status.m_atime);
  if (lastWrite) *lastWrite = low32(status.m_mtime);
  return true;
}

bool SetConfigurationFileAttributes(const CString& path, int flags) {
  CString target = path;
  CString userCopy;
  CString relative;
  if (MapToUserConfigurationPath(path, userCopy, relative, false)) {
    // Attributes are kept on the user's copy, so one is made from the current shared copy before
    // anything is changed.
    if (!FileExists(userCopy)) {
      const CString shared = CurrentSharedCopy(path, relative);
      if (!FileExists(shared) || !CopyFileW(shared, userCopy, FALSE)) return false;
    }
    target = userCopy;
  }
  try {
    CFileStatus status;
    if (!CFile::GetStatus(WithoutTrailingBackslash(target), status)) return false;
    // A bit missing from flags is cleared, not left alone: flags of 0x01 set read-only and remove
    // hidden. Attributes outside these three stay as they were.
    for (int bit : {kFlagReadOnly, kFlagHidden, kFlagFolder}) {
      if (flags & bit) {
        status.m_attribute |= static_cast<BYTE>(bit);
      } else {
        status.m_attribute &= static_cast<BYTE>(~bit);
      }
    }
    CFile::SetStatus(WithoutTrailingBackslash(target), status);
    return true;
  } catch (CFileException* e) {
    e->Delete();
    return false;
  }
}

bool SetConfigurationFileTimes(const CString& path, const FILETIME* creation, const FILETIME* lastAccess,
                               const FILETIME* lastWrite) {
  ConfigFile file;
  // Opening for read and write brings the user's copy into being, so the times are normally set
  // there and not on the shared file.
  if (!file.Open(path, CFile::modeReadWrite)) return false;
  const bool set = SetFileTime(file.m_hFile, creation, lastAccess, lastWrite) != FALSE;
  // Abort closes without throwing. It must follow SetFileTime, which needs the open handle.
  file.Abort();
  return set;
}

bool DeleteConfigurationFile(const CString& path) {
  const int attributes = GetFileAttributeFlags(path);
  if (attributes == -1) return false;
  // A folder is removed with all its content.
  if (attributes & kFlagFolder) return RemoveUserConfigurationCopy(path, true);
  CString userCopy;
  CString relative;
  if (!MapToUserConfigurationPath(path, userCopy, relative, false)) return DeleteFileW(path) != FALSE;
  // The shared copy must be hidden as well, or it would show through once the user's copy is gone.
  HideSharedCopies(path, relative);
  if (!FileExists(userCopy)) return true;
  // DeleteFileW refuses a read-only file, so the attribute is dropped first.
  SetFileAttributesW(userCopy, GetFileAttributesW(userCopy) & ~FILE_ATTRIBUTE_READONLY);
  return DeleteFileW(userCopy) != FALSE;
}

bool RemoveUserConfigurationCopy(const CString& path, bool recursive) {
  CString userCopy;
  CString relative;
  if (!MapToUserConfigurationPath(path, userCopy, relative, false)) return RemoveFolder(path, recursive);
  HideSharedCopies(path, relative);
  // With no user's copy, hiding the shared one has already done the whole job.
  if (!FileExists(userCopy)) return true;
  return RemoveFolder(userCopy, recursive);
}

bool PrepareUserConfigurationFile(const CString& path, SECURITY_ATTRIBUTES* security) {
  CString target = WithoutTrailingBackslash(path);
  CString userCopy;
  CString relative;
  if (MapToUserConfigurationPath(path, userCopy, relative, false)) {
    if (IsDeletedConfigurationFile(relative)) UndeleteConfigurationFile(relative);
    target = WithoutTrailingBackslash(userCopy);
  }
  // This makes the folders above the target; the target itself is made by the next call, which
  // fails when it already exists.
  if (!CreateFolderPath(target)) return false;
  return CreateDirectoryW(target, security) != FALSE;
}

bool MoveConfigurationFile(const CString& from, const CString& to) {
  if (ConfigurationFileExists(to)) return false;
  CString fromUser;
  CString fromRelative;
  CString toUser;
  CString toRelative;
  const bool fromMapped = MapToUserConfigurationPath(from, fromUser, fromRelative, false);
  const bool toMapped = MapToUserConfigurationPath(to, toUser, toRelative, false);
  const CString destination = toMapped ? toUser : to;
  // Made before any move, since neither a move nor a copy creates missing parent folders.
  if (toMapped && !CreateFolderPath(WithoutTrailingBackslash(toUser))) return false;
  if (!fromMapped) {
    if (!MoveFileW(from, destination)) return false;
    if (toMapped) UndeleteConfigurationFile(toRelative);
    return true;
  }
  if (FileExists(fromUser)) {
    if (!MoveFileW(fromUser, destination)) return false;
    // Moving the user's copy away would uncover the shared one at the old path, so that is hidden
    // after the move has succeeded.
    HideSharedCopies(from, fromRelative);
  } else {
    // A shared copy has to stay for other users, so it is copied and then marked deleted. The mark
    // comes last, so a failed copy leaves the source visible.
    if (!CopyFileOrFolder(CurrentSharedCopy(from, fromRelative), destination)) return false;
    MarkConfigurationFileDeleted(fromRelative);
  }
  // The destination may carry a deleted mark from earlier, which would hide the file just moved
  // there.
  if (toMapped) UndeleteConfigurationFile(toRelative);
  return true;
}

bool CopyConfigurationFile(const CString& from, const CString& to, bool keepExisting) {
  if (ConfigurationFileExists(to)) {
    if (keepExisting) return false;
    DeleteConfigurationFile(to);
  }
  CString text;
  if (!ReadConfigurationFileText(from, text)) return false;
  CString userCopy;
  // ConfigFile does this mapping again on its own; here it only tells which folders must exist.
  const CString target = GetUserConfigurationPath(to, userCopy, false) ? userCopy : to;
  if (!CreateFolderPath(target)) return false;
  try {
    // Opening with modeCreate also takes the destination off the deleted list, where the deletion
    // above may have put it.
    ConfigFile file(to, CFile::modeCreate | CFile::modeWrite);
    file.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
    // Closed inside the try block so that a failure while closing is reported as false.
    file.Close();
    return true;
  } catch (CFileException* e) {
    e->Delete();
    return false;
  }
}
