// The recent-file list as the application keeps it in its profile: entries
// "File1", "File2", ... of a section, read in one go.
#pragma once

#include <vector>

#include "platform/base/cstring.h"

class CRecentFileList {
 public:
  // entryFormat holds one "%d", replaced by the entry's number from 1.
  CRecentFileList(int startIndex, const CString& section, const CString& entryFormat, int size,
                  int maxDisplayLength);

  // Each entry from the profile; a missing value is an empty entry.
  void ReadList();

  int GetSize() const { return static_cast<int>(entries_.size()); }
  const CString& operator[](int index) const { return entries_[static_cast<size_t>(index)]; }
  int StartIndex() const { return startIndex_; }
  int MaxDisplayLength() const { return maxDisplayLength_; }

 private:
  int startIndex_;
  CString section_;
  CString entryFormat_;
  int maxDisplayLength_;
  std::vector<CString> entries_;
};
