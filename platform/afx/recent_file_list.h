// The recent-file list as the application keeps it in its profile: entries
// "File1", "File2", ... of a section, newest first.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class CRecentFileList {
 public:
  // entryFormat holds one "%d", replaced by the entry's number from 1.
  CRecentFileList(int startIndex, const CString& section, const CString& entryFormat, int size, int maxDisplayLength);

  // Each entry from the profile; a missing value is an empty entry.
  void ReadList();
  // Every entry to the profile; empty ones are removed from it.
  void WriteList();
  // Puts the path first; a path already listed (any case) moves up, and the
  // oldest entry drops off a full list.
  void Add(LPCTSTR path);
  void Remove(int index);
  // The entry as a menu shows it: its file name when the whole path is
  // longer than the display length, else the path; false for an empty one.
  bool GetDisplayName(CString& name, int index) const;

  int GetSize() const { return static_cast<int>(entries_.size()); }
  const CString& operator[](int index) const { return entries_[static_cast<size_t>(index)]; }
  int StartIndex() const { return startIndex_; }
  int MaxDisplayLength() const { return maxDisplayLength_; }

 private:
  CString EntryName(size_t index) const;

  int startIndex_;
  CString section_;
  CString entryFormat_;
  int maxDisplayLength_;
  std::vector<CString> entries_;
};
