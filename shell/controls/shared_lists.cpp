/*
 * Keeps string lists in case-insensitive order, splits a text of dependent files into paths and
 * notes file times to tell later which files changed. The watch list owns its groups and each
 * group owns its watched files, both through untyped pointer lists, so the destructors cast the
 * entries back and delete them. AddFiles must have noted a key before CollectChanged can report on
 * it.
 */
#include "shell/controls/shared_lists.h"

#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_escape.h"
#include "platform/fs/file.h"

// The bisection keeps the element at hi equal to or after s, and the one at lo before s unless lo
// is 0. For "D" in a, c, e, g, lo becomes 1, then hi becomes 2, and 2 is returned.
int SortedStringArray::FindInsertPosition(const CString& s) const {
  const int count = static_cast<int>(GetSize());
  if (count == 0 || s.CompareNoCase(GetAt(0)) < 0) return 0;
  if (s.CompareNoCase(GetAt(count - 1)) > 0) return count;
  int lo = 0;
  int hi = count - 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (s.CompareNoCase(GetAt(mid)) <= 0) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return hi;
}

int SortedStringArray::InsertSorted(const CString& s) {
  const int index = FindInsertPosition(s);
  InsertAt(index, s, 1);
  return index;
}

namespace {

void AppendDepFile(const CString& item, CStringArray& out) {
  if (item.GetLength() >= 8 && item.Left(8).CompareNoCase(u"file:///") == 0) {
    CString path;
    FileURLToPath(item, path);
    out.Add(path);
  } else {
    out.Add(item);
  }
}

// The file's last write time, or 0 when it cannot be examined.
bool ReadModified(const CString& path, int64_t& modified) {
  CFileStatus status;
  if (!CFile::GetStatus(path, status)) {
    modified = 0;
    return false;
  }
  modified = static_cast<int64_t>(status.m_mtime.GetTime());
  return true;
}

}  // namespace

// Unescaping comes before the split, so a semicolon that it yields separates items too. Two
// semicolons in a row give an empty item.
void SplitDepFiles(const CString& text, CStringArray& out) {
  CString rest;
  UnescapeURL(text, rest, nullptr, -1);
  for (int semicolon = rest.Find(u';'); semicolon >= 0; semicolon = rest.Find(u';')) {
    AppendDepFile(rest.Left(semicolon), out);
    rest = rest.Mid(semicolon + 1);
  }
  if (!rest.IsEmpty()) AppendDepFile(rest, out);
}

WatchedFile::WatchedFile(const CString& filePath) : path(filePath) {
  exists = ReadModified(path, modified) ? TRUE : FALSE;
}

// Any difference counts, also an older time. A deleted file reads as 0 and so differs from a noted
// time other than 0.
BOOL WatchedFile::HasChanged(BOOL update) {
  int64_t now = 0;
  ReadModified(path, now);
  if (now == modified) return FALSE;
  if (update) modified = now;
  return TRUE;
}

DepFileGroup::~DepFileGroup() {
  for (POSITION pos = files.GetHeadPosition(); pos;) delete static_cast<WatchedFile*>(files.GetNext(pos));
}

DepFileWatchList::~DepFileWatchList() { Clear(); }

POSITION DepFileWatchList::Find(const CString& key) const {
  for (POSITION pos = GetHeadPosition(); pos;) {
    const POSITION here = pos;
    if (static_cast<const DepFileGroup*>(GetNext(pos))->key.CompareNoCase(key) == 0) return here;
  }
  return nullptr;
}

void DepFileWatchList::AddFiles(const CString& key, const CStringArray& paths) {
  DepFileGroup* group;
  if (POSITION pos = Find(key)) {
    group = static_cast<DepFileGroup*>(GetAt(pos));
    // Taking out the node leaves the group itself alive; AddTail below puts it back at the end.
    RemoveAt(pos);
  } else {
    group = new DepFileGroup;
    group->key = key;
  }
  for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
    auto* file = new WatchedFile(paths[i]);
    if (file->exists) {
      group->files.AddTail(file);
    } else {
      delete file;
    }
  }
  AddTail(group);
}

// Appends to changed without emptying it, and does not stop at the first hit, so that update
// reaches every file.
BOOL DepFileWatchList::CollectChanged(const CString& key, CStringArray& changed, BOOL update) {
  const POSITION found = Find(key);
  if (!found) return FALSE;
  auto* group = static_cast<DepFileGroup*>(GetAt(found));
  BOOL any = FALSE;
  for (POSITION pos = group->files.GetHeadPosition(); pos;) {
    auto* file = static_cast<WatchedFile*>(group->files.GetNext(pos));
    if (file->HasChanged(update)) {
      changed.Add(file->path);
      any = TRUE;
    }
  }
  return any;
}

void DepFileWatchList::Clear() {
  for (POSITION pos = GetHeadPosition(); pos;) delete static_cast<DepFileGroup*>(GetNext(pos));
  RemoveAll();
}

// Searching from the end takes back the latest pair of the key.
int PairArray::RemoveLastByKey(void* key) {
  for (INT_PTR i = GetSize() - 1; i >= 0; --i) {
    if (GetAt(i).key == key) {
      RemoveAt(i, 1);
      return static_cast<int>(GetSize());
    }
  }
  return -1;
}
