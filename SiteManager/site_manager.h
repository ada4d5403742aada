// The page workflow's one entry to the sites of the site list: which site
// serves an address, whether the user may edit there, and every item
// operation on either side of a site. Each operation finds the serving
// site, makes the location it needs, and drops it again; when no site
// serves the address it answers 0, false or an empty text and touches
// nothing. Failures of the locations pass as CZSiteManagerException.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "SiteManager/locations/location_base.h"
#include "SiteManager/net_progress.h"
#include "SiteManager/site_manager_exception.h"
#include "platform/base/strings/cstring.h"

class ResolvedHostNames;

struct SiteRelation {
  int relation = 0;
  int index = -1;
  CSiteInfo* site = nullptr;
};

class CZSiteManager {
 public:
  static constexpr size_t kSiteCacheCapacity = 50;

  static CZSiteManager& GetInstance();

  // The site whose root is nearest above the address (the root itself
  // wins at once); lookups, misses too, are cached until the site list
  // changes.
  CSiteInfo* GetSiteForURL(const CString& address, int* index = nullptr);
  CSiteInfo* GetSiteWithEditRights(const CString& address);
  CSiteInfo* GetEditableSite(const CString& address, bool anyFile);
  // Not a server-language template ("x.tlt.asp") and of a page type.
  static bool IsEditablePage(const CString& address);
  static CString StripQueryAndFragment(const CString& address, CString& query, CString& fragment);
  // The address in the form of the site that serves it (also tried with a
  // trailing "/"): the site's root with the path below it, the query and
  // fragment put back when asked. False, out untouched, when no site serves
  // it; in and out may be the same text.
  bool CanonicalizeURL(const CString& address, CString& out, bool keepQueryAndFragment);
  CSiteInfo* FindSiteByServer(const CString& address);
  // With resolve, also the sites at the address with its host name
  // resolved; names, when given, keeps the answers for later lookups.
  bool FindSitesForURL(const CString& address, std::vector<SiteRelation>& found, bool resolve, bool skipAutomatic,
                       ResolvedHostNames* names = nullptr);

  int ItemExists(const CString& address, int location);
  // May append "/" to the caller's address when the location names a
  // folder.
  bool IsFolder(CString& address, int location);
  int ListFolder(const CString& address, int location, std::vector<QVVerIR::NetDirEntry>& entries);
  CString GetLocalPath(const CString& address, int location);
  int MakeFolders(const CString& address, int location);
  // Without withContents only its files go with it: a subfolder stops the
  // removal.
  int DeleteFolder(const CString& address, int location, bool withContents = true);
  int DeleteItem(const CString& address, int location, bool withNote);
  int MoveItem(const CString& source, const CString& target, int location);
  int CopyWithinLocation(const CString& source, const CString& target, int location, bool withNote);
  int CopyItem(const CString& source, const CString& target, int sourceLocation, int targetLocation, bool withNote,
               bool noDateCheck, bool checkAllTypes);
  int MoveOrCopyItem(const CString& source, const CString& target, int sourceLocation, int targetLocation);
  bool GetModificationTime(const CString& address, int location, int64_t& seconds);
  int CopyServerTime(const CString& address);
  int CopyServerTimes(const CZFileGroup& group);
  int FindItemByAffixes(const CString& folder, const CString& prefix, const CString& suffix, CString& name,
                        int location);
  int ResolveIndexPage(const CString& address, CString& resolved, bool keepQuery);

  static int ListSiteDrafts(CSiteInfo* site, CZFolderList& drafts);
  int ListAllDrafts(CZFolderList& drafts);
  void ListDraftsOfSite(const CString& address, CZFolderList& drafts);
  bool ListDraftsUnder(const CString& address, std::vector<CString>& drafts);
  // Shows the text of key with the drafts under the address listed, one
  // per line; false, showing nothing, when there are none.
  bool ReportDraftConflicts(const CString& address, const char16_t* key);

  // "_notes/" beside the item, the file name + ".qno".
  static void GetDesignNoteURL(const CString& address, CString& noteAddress);

  // Makes the folder on live and writes the site's guard page into it, and
  // into its work-in-progress twin when it lies in that tree.
  int EnsureGuardPages(const CString& folderAddress);
  // Before a send's files go to the server: the folder holding its primary
  // file stands there, guarded. Throws when the folder cannot be made.
  void PreparePublish(const CString& primaryAddress);

  // Page locks: a lock file beside the page holding the owner's name and,
  // after "||", e-mail, or the server's own lock.
  static void GetLockFilePath(const CString& address, CString& lockAddress);
  // Non-zero when the lock is the caller's; a refused lock hands back the
  // holder's name and e-mail.
  int LockItem(const CString& address, int location, CString& name, CString& email);
  int UnlockItem(const CString& address, int location, const CString& name, bool force);
  int GetLockOwner(const CString& address, int location, CString& name, CString& email);
  int GetLockOwnerName(const CString& address, int location, CString& name);
  // As the lock text splits, but a text starting with "||" is all name.
  static int SplitLockOwner(const CString& owner, CString& name, CString& email);

  // Rollback copies: "_baks/" + file name + ".NNNN." + 4 hex digits + ".bak".
  int GetRollbackCount(const CString& address);
  // Newest first; 1 when the "_baks" folder could be listed. A cancel on
  // progress throws code 2.
  int ListRollbackCopies(const CString& address, CZFolderList& copies, bool skipNotes, CZSubmittedFile* current,
                         NetProgressEntry* progress);
  int NextRollbackNumber(const CString& address);
  // number below 1: the next one; an empty tag: a new one.
  CString& GetRollbackCopyURL(CString& copyAddress, const CString& address, int number, const CString& tag);
  static bool ParseRollbackCopyName(const CString& name, CString& fileName, int& number, CString& tag);
  int KeepRollbackCopy(const CString& address, int location);
  // Deletes the page's copies, and their notes, that a cut connection left
  // under their upload name in "_baks"; quiet.
  void ClearCutRollbackCopies(const CString& address, int location);
  // Moves the item to its next copy; non-zero also when there is no item.
  // madeCopy, when given, receives the copy's address (empty without item).
  int MoveToRollbackCopy(const CString& address, int location, CString* madeCopy = nullptr);
  int TrimRollbackCopies(const CString& address, int keep);
  // The page's folder, "index.htm" previewed as "index.bak.NNNN.tag.htm".
  static void GetPreviewURL(const CString& copyAddress, CString& previewAddress);
  static bool ParsePreviewName(const CString& name, CString& fileName, int& number, CString& tag);
  // The copy as the live site holds it, stored under the preview address
  // in the site's local folder: a preview renames nothing on the server.
  // The local file's address to show; empty when nothing came.
  CString FetchRollbackPreview(const CString& copyAddress, const CString& previewAddress);
  int ReturnRollbackPreviews(const CString& address, int location);
  // Holds the page's lock while the user picks a version; 1 when one was
  // chosen.
  int DoRevertDialog(const CString& address);

  // Makes the local copy of a server folder match it: files the server
  // lacks (or that are not allowed) go, newer ones come. allowed: lower-case
  // names, null for all. A cancel passes out as code 2.
  int SynchronizeFolder(const CString& folderAddress, bool deleteOrphans, const std::vector<CString>* allowed,
                        const CString& filter, bool checkAllTypes);
  // The site's "Templates/" folder, with the templates its role may use.
  int SynchronizeTemplates(CSiteInfo* site);
  // Every site; a cancel ends the run.
  int SynchronizeAllTemplates();

 private:
  // The location of one site that holds both addresses; null otherwise.
  std::unique_ptr<CZLocationBase> SharedLocation(const CString& source, const CString& target, int location);
  // The design-note addresses of a pair, both dropped from the notes cache.
  void NotesOfPair(const CString& source, const CString& target, CString& sourceNote, CString& targetNote);

  struct CachedSite {
    std::string key;
    CSiteInfo* site;
    int index;
  };

  std::unique_ptr<CZLocationBase> Location(const CString& address, int location);
  // Brings a design note from live to local and reads the submitter and
  // date into the texts; an absent key leaves its text as it was.
  void ReadSubmitNotes(const CString& address, CString& user, CString& date);
  // After a page's note came from live: the style sheets its note lists,
  // those inside the site.
  void CopyNoteStyleSheets(const CString& target, int sourceLocation, int targetLocation);
  int CopyNote(const CString& source, const CString& target, int sourceLocation, int targetLocation, bool noDateCheck);

  // front is the entry used last.
  std::list<CachedSite> recent_;
  std::unordered_map<std::string, std::list<CachedSite>::iterator> siteCache_;
  int siteListCount_ = 0;
};
