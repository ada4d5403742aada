/*
 * Implements what transfer agents have in common: finding an item through its parent's listing,
 * matching names, and keeping listings in memory. Each agent has its own cache by folder text, its
 * own list of missing folders and a current listing that the selecting calls switch. The texts of
 * the last refreshed and last asked folder are shared by all agents. Connecting to another place,
 * reported through NoteConnection, clears the agent's memory and resets both shared texts.
 */
#include "SiteFTP/transfer/agents/transfer_agent.h"

#include <algorithm>
#include <utility>

namespace {

// Null until SetListedFileLookup installs a function; until then LookUpListedFile answers 0.
ListedFileLookup listedFileLookup = nullptr;

// No folder is named so: the next refresh of any folder goes on.
constexpr char16_t kNoFolder[] = u"@@//@@";

// Shared by every agent, as the folder texts of all of them are compared
// with it.
CString& LastRefreshedFolder() {
  static CString folder(kNoFolder);
  return folder;
}

// No folder is named so either.
constexpr char16_t kNoAskedFolder[] = u"@@,,//";

CString& LastAskedFolder() {
  static CString folder(kNoAskedFolder);
  return folder;
}

// One unchangeable empty listing for all agents. It gives current_ something to point to from the
// start, so HasNotesFolder can read it without a null check.
const std::shared_ptr<const FolderListing>& EmptyListing() {
  static const auto empty = std::make_shared<const FolderListing>();
  return empty;
}

}  // namespace

CTransferAgent::CTransferAgent() : current_(EmptyListing()) {}

bool CTransferAgent::ItemExists(const CString& path, CSiteInfo* site) {
  int error = 0;
  return ItemExistsEx(path, error, site);
}

// The default does nothing and reports success.
int CTransferAgent::SetPermissions(const CString&, int, CSiteInfo*) { return 0; }

int CTransferAgent::FindItem(const CString& path, ListingEntry& out, bool includeLocks, CSiteInfo* site) {
  int error = 0;
  return FindItemEx(path, out, error, includeLocks, site);
}

// For "/www/page.htm" the parent is "/www" and the name "page.htm"; without a slash the parent is
// empty and the whole path is the name. The search moves the agent's current folder to the parent.
// The error argument holds only the result of entering the parent, so an item that is not found
// gives -1 with error 0.
int CTransferAgent::FindItemEx(const CString& path, ListingEntry& out, int& error, bool includeLocks, CSiteInfo* site) {
  const int slash = path.ReverseFind(u'/');
  const CString parent = slash < 0 ? CString() : path.Left(slash);
  const CString name = slash < 0 ? path : path.Mid(slash + 1);
  error = ChangeFolder(parent, site);
  if (error != 0) return error;
  // A folder's own entry stands in its parent's listing, unfiltered.
  CString filter = name;
  // Entering the path succeeds only for a folder, which serves as the test. It also leaves the
  // parent, so the agent must go back before listing.
  if (ChangeFolder(path, site) == 0) {
    filter.Empty();
    ChangeFolder(parent, site);
  }
  FolderListing listing;
  if (ListCurrentFolder(listing.entries, listing.locks, site, filter) != 0) return -1;
  for (const ListingEntry& entry : listing.entries) {
    // The filter works as a prefix, so asking for "page" may list "pages" too; the full name has
    // to be compared again.
    if (!SameName(entry.name, name)) continue;
    out = entry;
    return 0;
  }
  if (!includeLocks) return -1;
  for (const LockEntry& lock : listing.locks) {
    if (!SameName(lock.name, name)) continue;
    // A lock supplies only its name, so the other fields are reset and nothing from an earlier
    // result remains.
    out = ListingEntry();
    out.name = lock.name;
    return 0;
  }
  return -1;
}

// Compares exactly, unlike SameName, which follows the server's case rule.
bool CTransferAgent::IsLockFileListed(const std::vector<LockEntry>& locks, const CString& name) {
  return std::any_of(locks.begin(), locks.end(), [&](const LockEntry& lock) { return lock.name == name; });
}

bool CTransferAgent::FindListingEntry(const std::vector<ListingEntry>& entries, const CString& name,
                                      ListingEntry& out) {
  for (const ListingEntry& entry : entries) {
    if (entry.name != name) continue;
    out = entry;
    return true;
  }
  return false;
}

int CTransferAgent::GetListingEntry(const std::vector<ListingEntry>& entries, size_t index, ListingEntry& out) {
  // An index past the end leaves the output untouched.
  if (index >= entries.size()) return -1;
  out = entries[index];
  return 0;
}

bool CTransferAgent::SameName(const CString& a, const CString& b) const {
  return IsCaseSensitive() ? a == b : a.CompareNoCase(b) == 0;
}

// For "i*ml" and "index.html" the prefix "i" is taken off first, and "ndex.html" must then end in
// "ml". Because the suffix is sought only in the rest, the two parts cannot share characters:
// "ab*b" does not match "ab". An empty pattern matches every name.
bool CTransferAgent::MatchNamePattern(const CString& pattern, const CString& name) const {
  const int star = pattern.Find(u'*');
  const CString prefix = star < 0 ? pattern : pattern.Left(star);
  const CString suffix = star < 0 ? CString() : pattern.Mid(star + 1);
  if (name.GetLength() < prefix.GetLength() || !SameName(prefix, name.Left(prefix.GetLength()))) return false;
  const CString rest = name.Mid(prefix.GetLength());
  return rest.GetLength() >= suffix.GetLength() && SameName(suffix, rest.Right(suffix.GetLength()));
}

int CTransferAgent::RefreshListing(CSiteInfo* site) {
  CString folder;
  if (GetCurrentFolder(folder, site) != 0) folder.Empty();
  // Both conditions are needed: the stale mark belongs to this agent, while the folder text may
  // have been set by another one.
  if (!listingStale_ && folder == LastRefreshedFolder()) return 0;
  LastRefreshedFolder() = folder;
  if (const auto kept = listingCache_.find(folder); kept != listingCache_.end()) {
    // Shares the kept listing instead of copying it, so it outlives a later clear of the cache for
    // as long as it is current.
    current_ = kept->second;
    listingStale_ = false;
    return 0;
  }
  auto listing = std::make_shared<FolderListing>();
  const int result = ListCurrentFolder(listing->entries, listing->locks, site, CString());
  listingStale_ = false;
  // An empty folder is listed again next time.
  if (listing->entries.empty()) {
    current_ = std::move(listing);
    return result;
  }
  listingCache_[folder] = listing;
  if (result == 0) current_ = std::move(listing);
  return result;
}

// Leaves the shared last refreshed folder alone; the stale mark is what gets the next refresh past
// its early return.
void CTransferAgent::ClearListingCache() {
  listingCache_.clear();
  missingFolders_.clear();
  current_ = EmptyListing();
  listingStale_ = true;
}

// True means the answer is known, even if it is an empty listing for a missing folder. False
// leaves the current listing as it was, and the folder has to be listed.
bool CTransferAgent::SelectCachedListing(const CString& folder) {
  if (std::find(missingFolders_.begin(), missingFolders_.end(), folder) != missingFolders_.end()) {
    current_ = EmptyListing();
    return true;
  }
  const auto kept = listingCache_.find(folder);
  if (kept == listingCache_.end()) return false;
  current_ = kept->second;
  return true;
}

void CTransferAgent::MarkFolderMissing(const CString& folder) { missingFolders_.push_back(folder); }

// Replaces what was kept for the folder, with an empty lock list, and does not change the current
// listing.
void CTransferAgent::KeepListing(const CString& folder, const std::vector<ListingEntry>& entries) {
  auto listing = std::make_shared<FolderListing>();
  listing->entries = entries;
  listingCache_[folder] = std::move(listing);
}

bool CTransferAgent::HasNotesFolder() const {
  return std::any_of(current_->entries.begin(), current_->entries.end(),
                     [](const ListingEntry& entry) { return entry.name.CompareNoCase(u"_notes") == 0; });
}

// Connecting to the same place again keeps everything. Elsewhere the same folder text can mean
// another folder, so all that is remembered by such texts is dropped.
void CTransferAgent::NoteConnection(const CString& where) {
  if (where == connectedTo_) return;
  connectedTo_ = where;
  ClearListingCache();
  LastRefreshedFolder() = kNoFolder;
  LastAskedFolder() = kNoAskedFolder;
}

bool CTransferAgent::IsLastAskedFolder(const CString& folder) { return folder == LastAskedFolder(); }

void CTransferAgent::RememberAskedFolder(const CString& folder) { LastAskedFolder() = folder; }

void SetListedFileLookup(ListedFileLookup lookup) { listedFileLookup = lookup; }

int LookUpListedFile(const CString& path, CSiteInfo* site) {
  return listedFileLookup ? listedFileLookup(path, site) : 0;
}
