// What the file-transfer code asks of the agent that reaches a site's
// files, the listing records it gets back, and the cache of folder
// listings each agent keeps. Results: 0 success, a positive FTP-style reply
// code, or -1 (cancelled where a copy can be, not found where a listing is
// searched, failed elsewhere). User-interface thread only; an agent serves
// one call at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"

class CSiteInfo;

// A put writes the server file's twin and renames it over the file once
// whole, so that a cancelled or broken put leaves the old file.
inline constexpr char16_t kServerPartSuffix[] = u".new";
// Transfer status dialogs show only for operations that last longer.
inline constexpr int kStatusDelaySeconds = 1;

struct ListingEntry {
  CString name;
  int64_t size = 0;
  // Local time. When the time cannot be broken down: day, month and year
  // 0, the others -1.
  int day = 0;
  int month = 0;
  int year = 0;
  int hour = -1;
  int minute = -1;
  int second = -1;
  bool isLink = false;
  bool isFolder = false;
  // What the server reported besides (0 on a local disk).
  int attributes = 0;
};

// A lock file of a folder: a name ending in ".LCK".
struct LockEntry {
  CString name;
};

// One folder's listing; lock files are kept apart and not counted.
struct FolderListing {
  std::vector<ListingEntry> entries;
  std::vector<LockEntry> locks;
};

// Transfer modes of get and put.
constexpr int kTransferASCII = 0;
constexpr int kTransferBinary = 1;

// Put flag: the server file is made only when it is not there (521 when it
// is), written directly rather than through its twin.
constexpr int kPutExclusive = 1;
// A put that found the server file there already.
constexpr int kItemExists = 521;

class CTransferAgent {
 public:
  CTransferAgent();
  virtual ~CTransferAgent() = default;
  CTransferAgent(const CTransferAgent&) = delete;
  CTransferAgent& operator=(const CTransferAgent&) = delete;

  // Opens the connection (a folder agent: finds the root, -2 when missing).
  virtual int Connect(const CString& host, const CString& user, const CString& password, int port, const CString& root,
                      CSiteInfo* site) = 0;
  virtual int Disconnect(CSiteInfo* site) = 0;
  // size -1: found out. A failed or cancelled copy leaves the target as it
  // was.
  virtual int GetFile(const CString& serverPath, const CString& localPath, int64_t size, int mode, CSiteInfo* site) = 0;
  // A small UTF-8 text (a lock file): with second, the text is cut at a
  // "||" after its first character and second gets what follows.
  virtual int ReadTextFile(const CString& path, CString& text, CString* second, CSiteInfo* site) = 0;
  virtual int PutFile(const CString& localPath, const CString& serverPath, int64_t size, int mode, int flags,
                      CSiteInfo* site) = 0;
  virtual int DeleteFile(const CString& path, CSiteInfo* site) = 0;
  virtual int RenameItem(const CString& from, const CString& to, CSiteInfo* site) = 0;
  // On false, error says why.
  virtual bool ItemExistsEx(const CString& path, int& error, CSiteInfo* site) = 0;
  bool ItemExists(const CString& path, CSiteInfo* site);
  // Changes to the folder and lists it whole.
  virtual bool ListFolder(const CString& folder, std::vector<ListingEntry>& entries, std::vector<LockEntry>& locks,
                          CSiteInfo* site) = 0;
  virtual CString GetLastErrorText() const = 0;
  virtual int GetCurrentFolder(CString& folder, CSiteInfo* site) = 0;
  virtual int ChangeFolder(const CString& path, CSiteInfo* site) = 0;
  virtual int MakeFolder(const CString& path, CSiteInfo* site) = 0;
  virtual int RemoveFolder(const CString& path, CSiteInfo* site) = 0;
  virtual bool IsConnectedTo(const CString& host, CSiteInfo* site) = 0;
  // The current folder's items whose names match the filter (see
  // MatchNamePattern; empty: all).
  virtual int ListCurrentFolder(std::vector<ListingEntry>& entries, std::vector<LockEntry>& locks, CSiteInfo* site,
                                const CString& filter) = 0;
  virtual CString GetDescription() const = 0;
  // Drops a remembered current folder, so the next change really goes.
  virtual void ForgetCurrentFolder() {}
  // Finishes what the agent left for later on the site's server, so that
  // the next change of folder and listing see the server as it is. An
  // agent that leaves nothing for later has nothing to do.
  virtual void FlushDeferredWork(CSiteInfo* /*site*/) {}
  virtual int SetPermissions(const CString& path, int mode, CSiteInfo* site);
  virtual bool IsCaseSensitive() const { return false; }

  // One item looked up in a fresh listing of its folder (a folder in its
  // parent's): 0 found, -1 not, or the failure of entering the parent.
  // With includeLocks a lock file is found too, as an entry of its name.
  int FindItem(const CString& path, ListingEntry& out, bool includeLocks, CSiteInfo* site);
  int FindItemEx(const CString& path, ListingEntry& out, int& error, bool includeLocks, CSiteInfo* site);
  // Exact names.
  static bool IsLockFileListed(const std::vector<LockEntry>& locks, const CString& name);
  static bool FindListingEntry(const std::vector<ListingEntry>& entries, const CString& name, ListingEntry& out);
  // -1, out unchanged, past the end.
  static int GetListingEntry(const std::vector<ListingEntry>& entries, size_t index, ListingEntry& out);
  // A prefix and, after the first "*", a suffix, compared by SameName;
  // without "*" a prefix match.
  bool MatchNamePattern(const CString& pattern, const CString& name) const;
  bool SameName(const CString& a, const CString& b) const;

  // The current folder's listing made current: kept from before, or
  // listed (and kept when it has entries). A second refresh of the same
  // folder lists nothing until the cache is cleared.
  int RefreshListing(CSiteInfo* site);
  void ClearListingCache();
  // Selects the kept listing of a folder; an empty one for a folder marked
  // missing. False, nothing changed, when none is kept.
  virtual bool SelectCachedListing(const CString& folder);
  virtual void MarkFolderMissing(const CString& folder);
  // Keeps a folder's listing for later selection.
  void KeepListing(const CString& folder, const std::vector<ListingEntry>& entries);
  const std::vector<ListingEntry>& SelectedListing() const { return current_->entries; }
  const std::vector<LockEntry>& SelectedLocks() const { return current_->locks; }
  bool IsListingStale() const { return listingStale_; }
  // The current listing holds "_notes", in any case.
  bool HasNotesFolder() const;

  // The folder the server-fact look-ups asked last, one for every agent;
  // forgotten when an agent connects somewhere else.
  static bool IsLastAskedFolder(const CString& folder);
  static void RememberAskedFolder(const CString& folder);

 protected:
  // Folder texts are only the same folder on the same server: connecting
  // somewhere else forgets every kept listing, the program's last refreshed
  // and last asked folders too.
  void NoteConnection(const CString& where);

 private:
  std::map<CString, std::shared_ptr<const FolderListing>> listingCache_;
  std::vector<CString> missingFolders_;
  std::shared_ptr<const FolderListing> current_;
  bool listingStale_ = true;
  CString connectedTo_;
};

// Whether a file is listed in the kept listing of its folder.
constexpr int kFileNotListed = -200;
using ListedFileLookup = int (*)(const CString& path, CSiteInfo* site);
// The transfer code's lookup; without one every file counts as listed.
void SetListedFileLookup(ListedFileLookup lookup);
int LookUpListedFile(const CString& path, CSiteInfo* site);
