// The pages the user published most recently, newest first, kept in a
// small file of the user's data folder that every window shares: each
// addition reads the file again so that no window writes back a stale
// list over another's.
#pragma once

#include <functional>
#include <vector>

#include "platform/base/strings/cstring.h"

namespace Workspace {
struct LinkInfo {
  CString title;
  CString address;
};
}  // namespace Workspace

class RecentPages {
 public:
  static constexpr size_t kMaxPages = 10;
  using SameAddress = std::function<bool(const CString&, const CString&)>;

  RecentPages(const CString& path, const SameAddress& sameAddress);

  // The file's entries; a missing or unreadable file is an empty list.
  const std::vector<Workspace::LinkInfo>& Load();
  // The whole list written; nothing written (nor said) when the file
  // cannot be opened.
  void Save() const;
  // Reads the file again, puts the page in front (once) and saves.
  void Add(const CString& title, const CString& address);
  // Reads the file again and takes out the first entry naming the page's
  // place; saved only when one was there.
  void Remove(const CString& address);

  const std::vector<Workspace::LinkInfo>& Pages() const { return pages_; }

 private:
  bool EraseFirst(const CString& address);

  CString path_;
  SameAddress sameAddress_;
  std::vector<Workspace::LinkInfo> pages_;
};

// The file's lines: one recenturl element per page, values escaped so
// that they read back unchanged.
CString FormatRecentPages(const std::vector<Workspace::LinkInfo>& pages);
// Every recenturl element of the text in order; one without a url is
// skipped, one without a title takes untitled.
std::vector<Workspace::LinkInfo> ParseRecentPages(const CString& text, const CString& untitled);
