// The dependency cache of one site: a node per site path that any page of
// the site names, joined by links from each page to every file it depends
// on, so that the site views, link checks and link upkeep after moves can
// ask which files depend on which. Reading every page is slow, so the cache
// is kept per site in a file of the configuration folder; a changed list
// beside it records local files that changed while no complete cache was
// held. One manager per site at a time, shared by reference count; the
// last release saves a complete cache.
#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "SiteFTP/transfer/file_iterator.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/strings/counted_string.h"
#include "foundation/support/listener.h"
#include "platform/base/collections/afxcoll.h"
#include "platform/base/objects/cobject.h"
#include "platform/base/strings/cstring.h"

class CSiteInfo;
class CWnd;
class SiteDocParser;
class SiteFile;
class SiteLink;
class SiteScanStatusWindow;

// The pool every site path, key and link text of the program is interned in.
CountedStringPool& SiteStringPool();

class SiteMgr : public CObject {
  DECLARE_DYNAMIC(SiteMgr)

 public:
  using ListenerType = Listener<SiteMgr*, const CStringArray*>;
  using BroadcasterType = Broadcaster<SiteMgr*, const CStringArray*>;

  static constexpr DWORD kCacheMagic = 0xFADEDCAC;
  // A file of another version is rebuilt: 0x701 holds each node's title,
  // anchors and page-state bits.
  static constexpr DWORD kCacheVersion = 0x701;
  // A cache file above this size is loaded only after asking.
  static constexpr ULONGLONG kLargeCacheFile = 500000;

  // ---- registry and lifetime ----
  // A counted reference, or null (no site, or none and !create).
  static SiteMgr* GetForSite(CSiteInfo* site, bool create);
  // The last release saves a complete cache of a site that uses one.
  int Release();
  // Forgets the site: a later release neither saves nor finds it.
  void DetachSite();
  CSiteInfo* GetSite() const { return m_pSite; }
  int GetRefCount() const { return m_RefCount; }

  // ---- nodes ----
  SiteFile* GetFile(const CString& sitePath, bool resolveDefault);
  // Null for a path outside the local root.
  SiteFile* GetFileForLocalPath(const CString& localPath, bool resolveDefault);
  // The node under that key, or null; never creates.
  SiteFile* FindFile(const CString& sitePath) const;
  size_t GetFileCount() const { return m_Files.size(); }
  // The nodes in the order the cache file keeps.
  std::vector<SiteFile*> GetFilesInOrder() const;
  int IndexOfFile(const SiteFile* node) const;
  SiteFile* FileAtIndex(LONG index) const;
  void AddColor(const CString& text);
  const std::vector<CountedStringPtr>& GetColors() const { return m_Colors; }
  bool UsesCache() const;
  bool IsComplete() const { return m_Complete != 0; }
  bool IsDestroying() const { return m_Destroying != 0; }
  SiteDocParser& GetParser() { return *m_pParser; }
  BroadcasterType& Listeners() { return m_Listeners; }
  void SetUseVisited(bool on) { m_UseVisited = on; }

  // ---- the cache file ----
  bool GetCacheFolder(CString& out) const;
  bool GetCacheFilePath(CString& out) const;
  bool GetChangedListPath(CString& out) const;
  // 1 when a complete cache is in memory afterwards.
  int LoadCache();
  bool SaveCache();
  void SaveIfComplete();
  bool RebuildCache(CWnd* parent);
  bool DeleteCacheFiles();
  void ClearCache();
  // Loads (asking first about a large file when a question is given);
  // answers whether the cache is complete.
  bool EnsureLoaded(bool ask, const CString& question);
  bool IsCacheFileLarge() const;
  void Serialize(CArchive& ar) override;

  // ---- scanning and updating ----
  void BeginScan(const CStringArray* paths, LPARAM arg, int& outCount, int& outExtra, bool option);
  // At most maxEntries files; true while listed paths or a folder walk remain.
  bool ScanStep(int maxEntries, int& pendingCount, int& entryCount, bool flag);
  SiteFile* ParseNextPending(LPARAM arg);
  void EndScan();
  void MarkLocalFiles();
  void ApplyChangedList();
  void WriteChangedList(const CStringArray& paths);
  void UpdateFiles(std::vector<SiteFile*>& nodes);
  void RefreshFiles(const CStringArray& paths);
  void RefreshOpenDocuments();
  // Drops the nodes (from the caller's list too) that are not live and that
  // no live page links to; the home page stays.
  void PruneFiles(std::vector<SiteFile*>& nodes);
  void PruneAll();
  static void ExpandFolders(const CStringArray& paths, CStringArray& out);
  static void ExpandMovedFolders(const CStringArray& oldPaths, const CStringArray& newPaths, CStringArray& outOld,
                                 CStringArray& outNew);
  int NotifyListeners(const CStringArray& paths);
  static void RefreshPath(const CString& localPath, CSiteInfo* site);
  static void RefreshPaths(const CStringArray& paths, CSiteInfo* site);

  // ---- link paths ----
  static bool HasKnownScheme(const CString& text);
  static void SplitLinkTail(const CString& link, CString& path, int& hasTail, CString& tail);
  bool LocalPathToSitePath(const CString& localPath, CString& sitePath) const;
  // The local file of a site path; false when the path leaves the root.
  bool SitePathToLocalPath(const CString& sitePath, CString& localPath) const;
  bool MakeRelativeLink(const CString& from, const CString& to, CString& link) const;
  static CString StripSiteAddress(const CString& link, const CString& webAddress);
  CString LinkToSitePath(const CString& documentPath, const CString& link) const;
  bool ResolveDefaultDocument(const CString& sitePath, CString& out);
  void NewLinkText(const CString& documentPath, const CString& oldLink, const CString& newTarget, CString& out);
  // The key of a site path: lower case, without its tail, interned.
  static CountedStringPtr KeyOf(const CString& sitePath);

  // ---- moves ----
  // The moves among this site's files as site paths, in order: an old local
  // path inside the local root that (once the cache is complete) names a
  // file of the cache, with its new local path, or a new whole address
  // kept as it is. A moved folder stands for each file it now holds.
  void ResolveMoves(const CStringArray& oldPaths, const CStringArray& newPaths, CStringArray& movedOld,
                    CStringArray& movedNew);
  // Reads again every file that links to one of the nodes.
  void RefreshIncomingLinks(const std::vector<SiteFile*>& nodes);
  // The files made ready to be rewritten: where the site works with
  // check-out, each one still read-only is checked out, which makes it the
  // user's and writable. Any other stays as it is.
  void PrepareForWriting(const std::vector<SiteFile*>& nodes);

  // ---- site operations ----
  // False only when the user cancelled the update dialog.
  static bool UpdateLinksAfterMove(const CStringArray& oldPaths, const CStringArray& newPaths, CSiteInfo* site);
  static bool UpdateLinksAfterRename(const CString& oldPath, const CString& newPath, CSiteInfo* site);
  static bool FixImageLink(const CString& documentURL, const CString& siteRootURL, const CString& oldImage,
                           const CString& newImage);
  static bool GetReferrers(const CString& localPath, CStringArray& out, bool append, bool ensureLoaded,
                           bool skipMarked);
  static bool ConfirmDelete(const CStringArray& paths);
  void ShowChangeLinksDialog();

  // Counters a test or benchmark may read: folders probed on disk for a
  // default document.
  int GetDefaultDocumentProbes() const { return m_DefaultProbes; }

 private:
  explicit SiteMgr(CSiteInfo* site);
  ~SiteMgr() override;

  void EnterFile(const CountedStringPtr& key, SiteFile* node);
  // Moves the registry entry to the site the cache file named.
  void Reattach(CSiteInfo* former);
  void UpdateVisited(SiteFile* node, bool reRead, bool reParse, LPARAM arg);
  void ReadCache(CArchive& ar);
  void ReadEntries(CArchive& ar);
  void CheckLoadedLinks() const;
  void FreeLoadedLinks();
  void WriteEntries(CArchive& ar);
  bool ReadCacheFile(const CString& path, bool& outOfMemory);

  BroadcasterType m_Listeners;
  std::unordered_set<const SiteFile*> m_Visited;
  bool m_UseVisited = false;
  int m_RefCount = 0;
  CSiteInfo* m_pSite;
  std::vector<CountedStringPtr> m_Colors;
  std::unordered_map<const CountedString*, SiteFile*> m_Files;
  std::unordered_map<std::u16string, CString> m_Aliases;
  std::vector<SiteFile*> m_Pending;
  size_t m_PendingHead = 0;
  EntityEncoder m_Encoder;
  std::unique_ptr<SiteDocParser> m_pParser;
  int m_Complete = 0;
  const CStringArray* m_pScanPaths = nullptr;
  int m_ScanPos = 0;
  LPARAM m_ScanArg = 0;
  FileIterator m_ScanFolders;
  bool m_ScanOption = false;
  CSiteInfo* m_pScanSite = nullptr;
  int m_InFolder = 0;
  int m_Cancelled = 0;
  std::unique_ptr<SiteScanStatusWindow> m_StatusDialog;
  int m_Destroying = 0;
  int m_Refreshing = 0;
  std::unordered_map<const SiteFile*, int> m_FileIndex;
  std::vector<SiteFile*> m_FilesByIndex;
  // Every link read while a cache file loads, until its nodes own them.
  std::unordered_set<SiteLink*> m_LoadedLinks;
  uint64_t m_NextOrder = 0;
  int m_DefaultProbes = 0;

  // The manager whose cache file is being read on this thread.
  static thread_local SiteMgr* s_Loading;

  friend class SiteLink;
};

// Local files of the site (none: the current site) are gone: the cache
// the site keeps, if any, drops their nodes and tells its listeners. A site
// without a cache in memory is left as it is.
void NotifySiteFilesDeleted(const CStringArray& paths, CSiteInfo* site);
