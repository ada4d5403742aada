// The back and forward list of the addresses a workspace window browsed,
// oldest first, at most 500 of them. Going back or forward shows the entry
// through the window's workspace.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class FrameWorkspace;

inline constexpr int kBrowseHistoryLimit = 500;

class BrowseHistory {
 public:
  explicit BrowseHistory(FrameWorkspace& owner) : owner_(owner) {}

  // Nothing for the current address (in any letter case); otherwise the
  // entries after the current one go and the address becomes current. At
  // the limit the oldest entry makes room.
  void Add(const CString& address);
  // Removes every entry spelled as the address; the current entry steps
  // back for each one removed at or before it. Nothing while the current
  // entry is the first.
  bool Remove(const CString& address);
  // The entry before (after) the current one that parses as an address is
  // shown; "about:blank" past the end.
  bool Back();
  bool Forward();
  bool IsAtStart() const { return current_ <= 0; }
  bool IsAtEnd() const { return current_ >= static_cast<int>(entries_.size()) - 1; }
  // The page that the folder's address resolved to takes the current entry
  // when that entry is the folder (in any letter case) and the page lies in
  // it: the same place, so the forward entries stay.
  bool CorrectFolderEntry(const CString& folder, const CString& page);
  bool GetCurrent(CString& out) const;
  bool SetCurrent(const CString& address);

  const std::vector<CString>& Entries() const { return entries_; }
  int Current() const { return current_; }

 private:
  // Steps by the direction until an entry parses; false past the end.
  bool ShowNext(int step);

  FrameWorkspace& owner_;
  std::vector<CString> entries_;
  int current_ = -1;
};
