/*
 * Keeps the visited addresses in a vector with current_ as the position in it, -1 while the list
 * is empty. Add cuts off the forward entries before it appends, and Remove shifts the position
 * along with the entries it erases. Back and Forward share ShowNext, which moves the position
 * first and then hands the address to the owning workspace.
 */
#include "workflow/workspace/browsing/browse_history.h"

#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "shell/app/frames/status/workspace_state.h"

namespace {

// "http" for an address without a scheme, as typed addresses are read.
bool ParsesAsAddress(const CString& text) {
  if (text.IsEmpty()) return false;
  QVVerIR::URI uri(pl::ToUtf8(text.View()));
  if (uri.IsEmpty()) return false;
  if (uri.IsRelative()) uri = QVVerIR::URI("http://" + pl::ToUtf8(text.View()));
  return !uri.IsEmpty();
}

}  // namespace

void BrowseHistory::Add(const CString& address) {
  if (current_ != -1 && entries_[current_].CompareNoCase(address) == 0) return;
  // With three entries and current_ at 0, this leaves one, and the new address lands at index 1.
  // On an empty list it resizes to 0.
  entries_.resize(current_ + 1);
  entries_.push_back(address);
  ++current_;
  if (static_cast<int>(entries_.size()) > kBrowseHistoryLimit) {
    const int excess = static_cast<int>(entries_.size()) - kBrowseHistoryLimit;
    entries_.erase(entries_.begin(), entries_.begin() + excess);
    current_ -= excess;
  }
}

bool BrowseHistory::Remove(const CString& address) {
  if (current_ < 1 || entries_.empty()) return false;
  bool removed = false;
  for (int i = 0; i < static_cast<int>(entries_.size());) {
    if (entries_[i] != address) {
      ++i;
      continue;
    }
    entries_.erase(entries_.begin() + i);
    // Both indexes shift with each erase, so the test stays right in mid-loop: removing x from a,
    // x, b, x with current_ at 2 gives 1 after the first erase, and the second, at index 2, leaves
    // it there.
    if (i <= current_) --current_;
    removed = true;
  }
  // The current entry itself may have gone: the one before stands in.
  if (current_ < 0 && !entries_.empty()) current_ = 0;
  return removed;
}

bool BrowseHistory::ShowNext(int step) {
  const int last = static_cast<int>(entries_.size()) - 1;
  while (step < 0 ? current_ >= 1 : current_ < last) {
    // Moved before GoToURL, so an Add of this same address during the navigation finds it current
    // and keeps the forward entries.
    current_ += step;
    if (ParsesAsAddress(entries_[current_])) {
      owner_.GoToURL(entries_[current_], kWorkspaceBrowse, 1, 1);
      return true;
    }
  }
  return false;
}

bool BrowseHistory::Back() {
  if (!ShowNext(-1)) owner_.GoToURL(u"about:blank", kWorkspaceBrowse, 1, 1);
  return true;
}

bool BrowseHistory::Forward() {
  if (!ShowNext(1)) owner_.GoToURL(u"about:blank", kWorkspaceBrowse, 1, 1);
  return true;
}

bool BrowseHistory::CorrectFolderEntry(const CString& folder, const CString& page) {
  if (current_ < 0 || current_ >= static_cast<int>(entries_.size())) return false;
  CString& entry = entries_[current_];
  const CString pageFolder = page.Left(page.ReverseFind(u'/') + 1);
  // A page ending in a slash equals its own folder part and is refused, as it names no page in the
  // folder.
  if (pageFolder == page || pageFolder.CompareNoCase(folder) != 0 || entry.CompareNoCase(folder) != 0) return false;
  entry = page;
  return true;
}

bool BrowseHistory::GetCurrent(CString& out) const {
  if (current_ < 0 || current_ >= static_cast<int>(entries_.size())) return false;
  out = entries_[current_];
  return true;
}

bool BrowseHistory::SetCurrent(const CString& address) {
  if (current_ < 0 || current_ >= static_cast<int>(entries_.size())) return false;
  entries_[current_] = address;
  return true;
}
