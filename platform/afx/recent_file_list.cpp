/*
 * Keeps a fixed number of recent paths, newest first, and moves them to and from numbered profile
 * values. Add and Remove change the list in memory; the profile changes when WriteList runs.
 * Unused places are empty strings, so the size never changes after construction.
 */
#include "platform/afx/recent_file_list.h"

#include <algorithm>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/reg/profile.h"

CRecentFileList::CRecentFileList(int startIndex, const CString& section, const CString& entryFormat, int size,
                                 int maxDisplayLength)
    : startIndex_(startIndex),
      section_(section),
      entryFormat_(entryFormat),
      maxDisplayLength_(maxDisplayLength),
      entries_(static_cast<size_t>(size > 0 ? size : 0)) {}

CString CRecentFileList::EntryName(size_t index) const {
  CString entry = entryFormat_;
  const std::u16string number = pl::FromUtf8(std::to_string(index + 1));
  entry.Replace(u"%d", number.c_str());
  return entry;
}

void CRecentFileList::ReadList() {
  for (size_t i = 0; i < entries_.size(); ++i)
    entries_[i] = pl::AppProfile().GetProfileString(section_, EntryName(i), u"");
}

void CRecentFileList::WriteList() {
  for (size_t i = 0; i < entries_.size(); ++i) {
    // A null value removes the entry from the profile, so a shortened list leaves no old paths
    // behind.
    pl::AppProfile().WriteProfileString(section_, EntryName(i),
                                        entries_[i].IsEmpty() ? nullptr : entries_[i].GetString());
  }
}

void CRecentFileList::Add(LPCTSTR path) {
  if (!path || !*path || entries_.empty()) return;
  // Copied before the list moves, so a path that points into one of the entries stays valid.
  const CString added(path);
  auto same = std::find_if(entries_.begin(), entries_.end(),
                           [&](const CString& entry) { return entry.CompareNoCase(added) == 0; });
  if (same == entries_.end()) same = entries_.end() - 1;
  // Moves one place to the front and shifts those before it down. Adding b to a, b, c gives b, a,
  // c; adding d to a, b, c brings c's place forward, and the next line overwrites it, giving d, a,
  // b.
  std::rotate(entries_.begin(), same, same + 1);
  entries_.front() = added;
}

void CRecentFileList::Remove(int index) {
  if (index < 0 || index >= GetSize()) return;
  entries_.erase(entries_.begin() + index);
  // An empty entry at the end keeps the size fixed.
  entries_.emplace_back();
}

bool CRecentFileList::GetDisplayName(CString& name, int index) const {
  if (index < 0 || index >= GetSize() || entries_[static_cast<size_t>(index)].IsEmpty()) return false;
  const CString& path = entries_[static_cast<size_t>(index)];
  if (path.GetLength() <= maxDisplayLength_) {
    name = path;
    return true;
  }
  // Without a separator both searches give -1, and Mid(0) returns the whole path.
  const int separator = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  name = path.Mid(separator + 1);
  return true;
}
