// What the file-transfer code asks of the agent that reaches a site's
// files, and the listing records it gets back. The base keeps the folder
// listings read so far, by absolute folder path.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/base/strings/cstring.h"

class CSiteInfo;

struct ListingEntry {
  CString name;
  int64_t size = 0;
  // When the time cannot be broken down: day, month and year 0, the
  // others -1.
  int day = 0;
  int month = 0;
  int year = 0;
  int hour = -1;
  int minute = -1;
  int second = -1;
  bool isLink = false;
  bool isFolder = false;
  // The library's listing value; 0 for an entry made for a single name.
  int attributes = 0;
};

struct LockEntry {
  CString name;
};

class CTransferAgent {
 public:
  virtual ~CTransferAgent() = default;

  // Selects the kept listing of an absolute folder path ending in "/"; an
  // empty one for a folder marked missing. False when none is kept.
  virtual bool SelectCachedListing(const CString& folder);
  virtual void MarkFolderMissing(const CString& folder);
  // Keeps a folder's listing for later selection.
  void KeepListing(const CString& folder, const std::vector<ListingEntry>& entries);
  const std::vector<ListingEntry>& SelectedListing() const { return selected_; }

 private:
  std::map<CString, std::vector<ListingEntry>> listings_;
  std::vector<ListingEntry> selected_;
};

// Whether a file is listed in the kept listing of its folder.
constexpr int kFileNotListed = -200;
using ListedFileLookup = int (*)(const CString& path, CSiteInfo* site);
// The transfer code's lookup; without one every file counts as listed.
void SetListedFileLookup(ListedFileLookup lookup);
int LookUpListedFile(const CString& path, CSiteInfo* site);
