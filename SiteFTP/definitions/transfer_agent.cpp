/*
 * Copies a kept folder listing into the selected one on request; a miss leaves the former
 * selection in place. Also holds the one listed-file lookup the program shares, which answers 0
 * while none is set.
 */
#include "SiteFTP/definitions/transfer_agent.h"

namespace {

ListedFileLookup listedFileLookup = nullptr;

}  // namespace

bool CTransferAgent::SelectCachedListing(const CString& folder) {
  const auto found = listings_.find(folder);
  if (found == listings_.end()) return false;
  selected_ = found->second;
  return true;
}

// Indexing creates the entry, so a missing folder is later found with an empty listing.
void CTransferAgent::MarkFolderMissing(const CString& folder) { listings_[folder].clear(); }

void CTransferAgent::KeepListing(const CString& folder, const std::vector<ListingEntry>& entries) {
  listings_[folder] = entries;
}

void SetListedFileLookup(ListedFileLookup lookup) { listedFileLookup = lookup; }

int LookUpListedFile(const CString& path, CSiteInfo* site) {
  return listedFileLookup ? listedFileLookup(path, site) : 0;
}
