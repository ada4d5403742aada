/*
 * Creates, copies and deletes folder trees by listing a folder and recursing into its subfolders.
 * CopyFolderTree hands its entries to CopyEntry, which calls back for a subfolder; the two delete
 * functions recurse into themselves and differ in whether a failure stops them.
 * PrepareContentFolder chains deletion, creation and copying to renew a user's folder. Failures
 * come back as false, and work done before one is not undone.
 */
#include "foundation/files/folder_trees.h"

#include <memory>
#include <vector>

#include "platform/fs/file.h"
#include "platform/fs/file_find.h"
#include "platform/fs/file_ops.h"

namespace {

constexpr UINT kCopyChunk = 100000;
constexpr int kLongestFolderPath = 260;
constexpr ULONGLONG kFileTimeUnitsPerSecond = 10'000'000;

bool Exists(const CString& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

bool IsLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

bool IsDots(const WIN32_FIND_DATAW& entry) {
  const std::u16string_view name(entry.cFileName);
  return name == u"." || name == u"..";
}

CString WithoutTrailingBackslashes(const CString& path) {
  CString trimmed = path;
  trimmed.TrimRight(u'\\');
  return trimmed;
}

// A file that is not a link loses its read-only attribute, so that it can be
// deleted; a link's attributes are its target's, which stays as it is.
void MakeDeletable(const CString& path, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_READONLY) && !IsLink(attributes)) {
    SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);
  }
}

// A link counts as copied, since false would end the whole copy. A subfolder is copied with both
// options off, so one that already exists in the target stops the copy even when updating.
bool CopyEntry(const CString& source, const CString& target, const WIN32_FIND_DATAW& entry, bool updateOnly) {
  if (IsLink(entry.dwFileAttributes)) return true;
  if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return CopyFolderTree(source, target, false, false);
  if (updateOnly && Exists(target)) {
    WIN32_FIND_DATAW existing;
    HANDLE found = FindFirstFileW(target, &existing);
    if (found != INVALID_HANDLE_VALUE) {
      FindClose(found);
      // Fractions of a second are cut off before comparing: a source at 10.9 s and a target at
      // 10.2 s both count as 10, and the target is kept.
      const ULONGLONG sourceSeconds = pl::FileTimeValue(entry.ftLastWriteTime) / kFileTimeUnitsPerSecond;
      const ULONGLONG targetSeconds = pl::FileTimeValue(existing.ftLastWriteTime) / kFileTimeUnitsPerSecond;
      if (targetSeconds >= sourceSeconds) return true;
    }
  }
  // The last argument makes the copy fail on an existing target, so only an update overwrites.
  return CopyFileW(source, target, !updateOnly) != FALSE;
}

}  // namespace

bool CreateFolderPath(const CString& path) {
  const int last = path.ReverseFind(u'\\');
  if (last < 0) return false;
  if (last == 0) return true;
  const bool network = path.GetLength() > 1 && path[0] == u'\\' && path[1] == u'\\';
  bool serverSkipped = false;
  // For "C:\a\b\x.htm" the prefixes are "C:\", "C:\a\" and "C:\a\b\". The search starts at 1 to
  // pass over a leading backslash.
  for (int slash = path.Find(u'\\', 1); slash >= 0 && slash <= last; slash = path.Find(u'\\', slash + 1)) {
    const CString prefix = path.Left(slash + 1);
    if (network && slash == 1) continue;
    if (Exists(prefix)) continue;
    // In "\\srv\share\a\f.txt" the slash at 1 is part of the lead, and "\\srv\" may not show up as
    // a folder. One missing prefix is therefore excused; a later one is created or fails the call.
    if (network && !serverSkipped) {
      serverSkipped = true;
      continue;
    }
    if (!CreateDirectoryW(path.Left(slash), nullptr)) return false;
  }
  return true;
}

bool CopyFileCreatingFolders(const CString& source, const CString& target) {
  if (!Exists(target) && !CreateFolderPath(target)) return false;
  CFile from;
  CFile to;
  // The source is opened first: modeCreate empties an existing target, which must not happen when
  // there is nothing to read.
  if (!from.Open(source, CFile::modeRead | CFile::shareDenyWrite) ||
      !to.Open(target, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)) {
    return false;
  }
  const auto chunk = std::make_unique<BYTE[]>(kCopyChunk);
  // Read returns 0 at the end of the file; 250000 bytes go as 100000, 100000 and 50000.
  for (UINT got; (got = from.Read(chunk.get(), kCopyChunk)) > 0;) to.Write(chunk.get(), got);
  to.Close();
  return true;
}

bool CopyFolderTree(const CString& source, const CString& target, bool allowExisting, bool updateOnly) {
  const CString from = WithoutTrailingBackslashes(source);
  const CString to = WithoutTrailingBackslashes(target);
  if (!Exists(to)) {
    if (to.GetLength() > kLongestFolderPath || !CreateDirectoryW(to, nullptr)) return false;
  } else if (!allowExisting) {
    return false;
  }
  WIN32_FIND_DATAW entry;
  HANDLE listing = FindFirstFileW(from + u"\\*", &entry);
  if (listing == INVALID_HANDLE_VALUE) return false;
  bool copied = true;
  do {
    // In a do-while loop continue jumps to the condition, so the next entry is still fetched.
    if (IsDots(entry)) continue;
    const CString name(entry.cFileName);
    copied = CopyEntry(from + u'\\' + name, to + u'\\' + name, entry, updateOnly);
  } while (copied && FindNextFileW(listing, &entry));
  // FindClose stands first so that the handle is released even when the copy failed.
  return FindClose(listing) && copied;
}

bool DeleteFolderTree(const CString& folder) {
  CString prefix = folder;
  if (prefix.IsEmpty() || prefix[prefix.GetLength() - 1] != u'\\') prefix += u'\\';
  WIN32_FIND_DATAW entry;
  HANDLE listing = FindFirstFileW(prefix + u"*", &entry);
  // A folder that cannot be listed is still tried for removal, but the answer is false either way.
  if (listing == INVALID_HANDLE_VALUE) {
    RemoveDirectoryW(WithoutTrailingBackslashes(prefix));
    return false;
  }
  bool deleted = true;
  do {
    if (IsDots(entry)) continue;
    const CString path = prefix + entry.cFileName;
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsLink(entry.dwFileAttributes)) {
      deleted = DeleteFolderTree(path);
    } else {
      MakeDeletable(path, entry.dwFileAttributes);
      deleted = DeleteFileW(path) != FALSE;
    }
  } while (deleted && FindNextFileW(listing, &entry));
  // The listing is closed before the folder is removed, because an open search handle can keep the
  // folder in use.
  const bool closed = FindClose(listing) != FALSE;
  return deleted && RemoveDirectoryW(WithoutTrailingBackslashes(prefix)) && closed;
}

bool DeleteFileOrFolder(const CString& path) {
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  MakeDeletable(path, attributes);
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (!folder) return DeleteFileW(path) != FALSE;
  // Returns before the listing below, which would otherwise reach into the link's target.
  if (IsLink(attributes)) return RemoveDirectoryW(path) != FALSE;

  const CString prefix = WithoutTrailingBackslashes(path) + u'\\';
  // The names are collected and the listing closed before anything is deleted, so deletions cannot
  // disturb the search and no handle stays open during the recursion.
  std::vector<CString> entries;
  WIN32_FIND_DATAW entry;
  HANDLE listing = FindFirstFileW(prefix + u"*", &entry);
  if (listing != INVALID_HANDLE_VALUE) {
    do {
      if (!IsDots(entry)) entries.push_back(prefix + entry.cFileName);
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
  }
  bool all = true;
  // The call stands before "&& all"; the other way round, the first failure would skip the
  // remaining entries.
  for (const CString& child : entries) all = DeleteFileOrFolder(child) && all;
  return all && RemoveDirectoryW(path) != FALSE;
}

bool PrepareContentFolder(const CString& programFolder, const CString& userFolder, bool alreadyDone) {
  // When both names mean the same folder, the deletion below would destroy the source of the copy.
  if (!alreadyDone && programFolder.CompareNoCase(userFolder) != 0) {
    DeleteFolderTree(userFolder);
    // Without a final backslash this makes only the parent folders and the copy makes the last
    // one; with it the folder already exists, which is why the copy allows an existing target.
    CreateFolderPath(userFolder);
    CopyFolderTree(programFolder, userFolder, true, false);
  }
  // Reports only that the folder exists, not that the copy was complete.
  return Exists(userFolder);
}
