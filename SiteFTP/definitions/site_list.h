// The site list: the user's site definitions in display order, owned here,
// the preferences that belong to no one site (dependent files, disconnect
// timer, firewall, the site window's views, recent sites), their registry
// record, and a change stamp that the site manager's lookups compare
// against. One list serves the program for its whole run.
#pragma once

#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "platform/base/objects/cobject.h"
#include "platform/base/strings/cstring.h"

class CWnd;

// The registry section of the preferences that belong to no one site.
inline constexpr char16_t kSitePreferencesSection[] = u"Site Preferences";

// A free folder for a server connection's site below "ServerConnections"
// of the user's data folder: the name made safe, numbered from 1 while
// taken, ending with "\"; not created. out is returned.
CString& GetServerConnectionsFolder(CString& out, const CString& name);

class CSites : public CObject {
 public:
  static CSites& Get();

  int GetCount() const { return static_cast<int>(sites_.size()); }
  // Null outside the list.
  CSiteInfo* GetAt(int index) const;
  // Every change of the list advances the change stamp.
  CSiteInfo* Add(CSiteInfo site);
  CSiteInfo* AddSite(std::unique_ptr<CSiteInfo> site);
  // An index outside 0..count appends.
  CSiteInfo* InsertSiteAt(int index, std::unique_ptr<CSiteInfo> site);
  // Hands the site back to the caller; its name leaves the recent list.
  // Null outside the list.
  std::unique_ptr<CSiteInfo> RemoveAt(int index);
  // The first entry that is this site; null when it is not listed.
  std::unique_ptr<CSiteInfo> RemoveSite(const CSiteInfo* site);
  // Empties the list and the recent names, and forgets that it was loaded.
  void RemoveAll();
  // At exit: the local folders of temporary sites are deleted (only what
  // lies in the program's own data), the sites' cache managers let go
  // unsaved, and the list emptied and marked not loaded.
  void ReleaseAll();
  // How many site roots hold the local path: -1 none, 0 one, 1 more.
  int SwitchToSiteOfPath(const CString& path) const;
  // The same count over every site; when one site holds the path and a
  // site window exists, that site becomes the current index (the shown
  // window follows).
  int SelectSiteForLocalPath(const CString& path);

  // The list never has a current site: every caller takes the path for
  // none.
  CSiteInfo* GetCurrentSite() const { return nullptr; }
  CSiteInfo* GetCurrentServerConfiguration() const { return GetAt(m_CurrentServerConfiguration); }
  int CountServerConfigurations() const;
  CWnd* GetSiteFrame() const { return m_pSiteFrame; }
  bool IsSiteBarMode1() const { return m_SiteBarMode == 1; }
  bool IsSiteBarMode2() const { return m_SiteBarMode == 2; }
  // The mode becomes 3 when it was the one toggled, else that one; true
  // when it was not.
  bool ToggleSiteBarMode1();
  bool ToggleSiteBarMode2();

  // The site with the longest local root holding the path (a folder gets
  // its backslash first), the current site skipped; count is how many
  // roots hold it. -1 and null for none.
  int FindSiteIndexByLocalPath(const CString& path, int* count = nullptr) const;
  CSiteInfo* FindSiteByLocalPath(const CString& path) const;
  // The site serving a local file (a path or a file address): the site that
  // serves its address or holds it in its local folder, else a temporary
  // local-folder site at the root the file's links suggest or the user
  // picks, reusing or widening a temporary site already there. Null when no
  // root was settled.
  CSiteInfo* AddSiteForURL(const CString& fileAddressOrPath);
  // The root folder (as a file address) of the site a local file belongs
  // to: the file's folder, raised by the most parent steps of its relative
  // links; the user is asked when a link starts with "/" or the steps
  // climb above the drive. False when the user cancelled.
  bool GuessLocalSiteRoot(const CString& fileAddress, CString& rootAddress);
  // The first site (only temporary ones when asked) whose root lies inside
  // the address; null for none.
  CSiteInfo* FindSiteContainingURL(const CString& address, bool onlyTemporary) const;
  // Names compare without regard to case.
  CSiteInfo* FindSiteByName(const CString& name) const;
  int FindSiteIndexByName(const CString& name) const;
  // The name of the site whose local root is the path (an address is made
  // a path first); name is left alone when none.
  void FindSiteNameByLocalRoot(const CString& path, CString& name) const;
  // Ids compare with case; a site without a server id never matches.
  CSiteInfo* FindSiteByAdminServer(const CString& serverId, const CString& siteId) const;
  bool IsServerConfigurationName(const CString& name) const;
  CString GetServerConfigurationURLPrefix(const CString& name) const;
  // The role's home page in the site's shared settings, else its root
  // address; empty for an invalid index.
  CString GetSiteHomePage(int index);
  void GetSitesUsingFirewall(std::vector<CString>& names) const;
  // Runs the export of the site of that name (any case); false for an
  // empty or unknown name. Says nothing of whether a file was written.
  bool ExportSiteDefinitionByName(const CString& name);

  // A new site definition (a unique unnamed name without name) with its
  // document type, local folder (at most 254 characters) and columns;
  // appended, or with sorted placed by name. Answers its index.
  int NewSite(const CString* name, bool privateFolder, bool sorted);
  // The name unchanged when no site has it (with case); else, as an empty
  // name always, numbered from 1 after a blank until none has it.
  CString MakeUniqueSiteName(const CString& name) const;
  // The site's folder beside the other one: safeName in place of the site
  // name in it, or of its last folder; empty without safeName.
  static CString MakeSiblingLocalFolder(const CString& folder, const CString& siteName, const CString& safeName);
  // safeName under the user's documents folder, ending with "\"; empty
  // when that folder is unknown.
  static CString MakeDocumentsLocalFolder(const CString& safeName);
  // A new site from a site definition file; kept and shown when it reads,
  // else dropped. The import's answer.
  bool ImportSiteDefinition(const CString& path);

  // Reads the list and the preferences; false when none is stored (and
  // always in administration-launch mode).
  bool LoadFromRegistry();
  // Writes the list and the preferences; nothing before the list was
  // loaded or in administration-launch mode. onlyModified skips unchanged
  // sites in the other modes only: mode 0 and mode 1 rewrite every record,
  // so nothing of the list is lost.
  void SaveToRegistry(int mode, bool onlyModified);
  bool IsLoaded() const { return loaded_; }

  // The dependent-files question, once per transfer command, shown unless
  // hidden (Alt alone shows it anyway); false when cancelled.
  bool AskDependentFiles(bool forGet);
  void SuspendDependents();
  void ResumeDependents();
  // The start of a transfer command: the question may be asked again.
  bool BeginOperation();
  // The document transfer with both dependent settings off.
  void TransferWithoutDependents(const CString& path);

  void RemoveRecentSite(const CSiteInfo* site);
  bool RenameRecentSite(const CString& oldName, const CString& newName);

  // Whether the program may close now; a busy site window closes later.
  bool CloseSiteWindowForExit();
  bool IsSiteWindowHidden() const;
  bool IsSiteWindowShown() const;
  void BringSiteWindowToTop();

  // List updates: every reader of the stamp during an open update gets a
  // new one, so no answer cached meanwhile outlives it.
  void BeginListUpdate();
  void EndListUpdate();
  int GetChangeCount();
  // Tells the documents, the template lists, the site map and the site
  // panel that the list changed.
  void OnSitesChanged(bool refresh);

  // Start-up housekeeping: sites of the tutorial of an earlier version go,
  // the others move their folders to this version's; and the local folders
  // of earlier temporary sites are deleted (true when any was found).
  void MigrateFromPreviousVersion(bool older);
  bool DeleteOldLocalCaches();

  int m_CurrentSite = -1;
  int m_CurrentServerConfiguration = 0;
  bool m_LocalViewOnLeft = false;
  bool m_PrimaryViewIsLocal = true;
  bool m_DependentsSuspended = false;
  int m_SavedPutDependents = 0;
  int m_SavedGetDependents = 0;
  bool m_SuppressAutoUpload = false;
  std::vector<CString> m_RecentSites;
  bool m_HideDependentDialogOnGet = false;
  bool m_HideDependentDialogOnPut = false;
  bool m_GetDependents = true;
  bool m_PutDependents = false;
  bool m_DependentsAsked = false;
  bool m_UseDisconnectTimer = false;
  int m_DisconnectTime = 30;
  bool m_SiteWindowClosed = false;
  // The firewall FTP sites may connect through.
  int m_FirewallPort = 21;
  CString m_FirewallHost;
  int m_SiteBarMode = 1;
  CWnd* m_pSiteFrame = nullptr;
  CWnd* m_pSiteWindow = nullptr;
  bool m_MultiFileOpen = false;
  int m_ReadOnlyAnswer = -1;
  bool m_MultiFileCancelled = false;
  int m_CheckOutPromptState[2] = {1, 1};
  int m_SaveAnswer = 1;
  bool m_SavePromptForAll = false;
  bool m_SaveBeforePut = false;
  bool m_AutoDismissDialogs = true;
  int m_AutoDismissTime = 60;

 private:
  void Changed() { ++m_ChangeStamp; }
  void LoadPreferences();
  void SavePreferences() const;

  std::vector<std::unique_ptr<CSiteInfo>> sites_;
  int m_ChangeStamp = 1;
  int m_UpdateNesting = 0;
  bool loaded_ = false;
};
