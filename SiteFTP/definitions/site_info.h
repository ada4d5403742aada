// One site definition: where the user's copy of the site lives, its web
// address, how its server is reached (and the two channels opened from
// that), who the user is, the publishing server, shared settings and
// message store it is bound to, its connection state, and the display and
// cloaking settings of the site views.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/channel_broker.h"
#include "SiteFTP/definitions/file_view_column.h"
#include "SiteFTP/definitions/remote_access.h"
#include "SiteFTP/definitions/site_neighbours.h"
#include "SiteFTP/definitions/site_records.h"
#include "platform/base/objects/cobject.h"
#include "platform/base/strings/cstring.h"
#include "platform/net/verir/net_channel.h"
#include "platform/net/verir/uri.h"

// Answers of CSiteInfo::GetConnectionState.
constexpr int kSiteEnabled = 0;
constexpr int kSiteSwitchedOff = 1;
constexpr int kSiteNeedsStartUpPassword = 13;

// The folders the guessing of a server's web root tries, in order.
extern const char16_t* const WebRootFolderGuesses[18];

class ServerModel;
class CHttpFile;
class SiteTransferEngine;
struct SiteFileParts;
namespace QVVerIR {
class VerIRException;
}

// The values of a site definition, kept apart from the object so that a
// site moves into the site list whole.
struct CSiteInfoFields {
  CString m_HubFileName;
  bool m_SiteUsersLoaded = false;
  // By user id (the e-mail address).
  std::map<CString, SiteUserRecord> m_SiteUsers;
  // The publishing server the site is bound to, and its key there; empty
  // for none.
  CString m_AdminServerId;
  CString m_AdminServerSiteId;
  // Made on the fly for an address or file no defined site served; never
  // saved. Other parts of the program call it the direct-edit flag.
  bool m_IsTemporary = false;
  CString m_UserAlias;
  CString m_EmailAddress;
  CString m_FullName;
  // The site's local folder (Windows form, ending with "\"); a site with
  // none serves no address.
  CString m_LocalDirectory;
  CString m_ImageDirectory;
  CString m_SiteName;
  CString m_RootURL{u"http://"};
  CString m_HomePage;
  CString m_RootSource;
  CString m_RootDest;
  int m_RootParentCount = 0;
  std::vector<CString> m_RootParents;
  bool m_ShowDependentFiles = false;
  bool m_ShowHiddenFiles = false;
  bool m_ShowPageTitles = false;
  int m_PagesPerRow = 200;
  int m_ColumnWidth = 125;
  std::vector<std::unique_ptr<SiteMapNodeInfo>> m_SiteMapNodes;
  std::vector<std::unique_ptr<SiteViewColumn>> m_SiteViewColumns;
  bool m_UseCache = true;
  bool m_RefreshRemote = true;
  int m_ZoomLevel = 8;
  bool m_UseMetafile = true;
  bool m_UploadMetafile = true;
  bool m_AutoUploadFiles = false;
  std::vector<CString> m_LocalExpandedDirs;
  std::vector<CString> m_RemoteExpandedDirs;
  CString m_ServerModel;
  // The testing server's address: a web server on this machine.
  CString m_URLPrefix{u"http://localhost/"};
  int m_URLPrefixTestResult = 0;
  // Resolved from m_ServerModel; the server-model registry owns it.
  ServerModel* m_ServerModelObject = nullptr;
  std::vector<FileViewColumn> m_FileViewColumns;
  // Indexes into m_FileViewColumns of the columns the personal column file
  // marks as shared.
  std::vector<size_t> m_VisibleColumns;
  bool m_ShareColumns = true;
  // Folders (exact prefixes) and name endings (any case, only while
  // m_CloakByPattern is set) left out of the site's transfers.
  std::vector<CString> m_CloakedDirs;
  bool m_CloakByPattern = false;
  std::vector<CString> m_CloakedPatterns{CString(u".png"), CString(u".vyr")};
  bool m_CloakingEnabled = true;
  int m_WizardSiteType = 4;
  // Style sheets used before in this site, and the last sample's path.
  std::vector<CString> m_PreviouslyUsedStyleSheets;
  CString m_LastSamplePath;
  int m_RDSLoginTestResult = 0;
  int m_BQDSNListTestResult = 0;
  // The remote-access settings and the site's two channels.
  CRemoteAccess m_RemoteAccess;
  CString m_SpacerFilePath;
  CString m_DefaultDocumentType;
  int m_ServerObjectsVersion = 0;
  bool m_DontShowRemoteTimeWarning = false;
  CString m_SharedSiteRoot;
  CString m_SharedFileRoot;
  CString m_ShadowRoot;
  bool m_Workflow = false;
  std::vector<CString> m_Reviewers;
  std::vector<CString> m_DropFolders;
  bool m_UserCanChangeParagraphs = true;
  bool m_UserCanUseCSS = true;
  CString m_ApplyFonts{u"font"};
  std::vector<CString> m_AllowedFonts;
  CString m_SiteAdmin;
  CString m_SiteAdminEmail;
  // 2 checks the connection the plain way.
  int m_Controlled = 0;
  // The user's entry in the site's user list could not be written yet:
  // the next connection writes it.
  bool m_UserEntryDue = false;
  // This site's firewall; -1: no port set.
  CString m_FirewallHost;
  int m_FirewallPort = -1;
  // kSiteEnabled, or why the site is switched off.
  int m_ConnectionState = kSiteEnabled;
  CString m_ConnectionStateMessage;
  // A server configuration rather than a site.
  bool m_ServerConfiguration = false;
  bool m_Modified = false;
  // The stored state while the site is locked by kSiteNeedsStartUpPassword;
  // the record keeps it.
  int m_SavedConnectionState = kSiteEnabled;
  CString m_SavedConnectionStateMessage;
  // AES-128 key of an exported definition's check, set right before each
  // export.
  BYTE m_ExportKey[16] = {};
  // Hexadecimal AES text of a connection key's check, opened with the key's
  // password when the key is imported.
  CString m_EncryptionCheck;
  CString m_FileCreator;
  // "version" of the site definition file read last.
  double m_FileVersion = 1.0;
  // Asked of the user when a web server or proxy wants them; never saved.
  CString m_HTTPUser;
  CString m_HTTPPassword;
  CString m_ProxyUser;
  CString m_ProxyPassword;
  // SHA-256 fingerprints (hexadecimal) of server certificates the user took
  // for this site although they do not verify.
  std::vector<CString> m_AcceptedCertificates;
  // Where and as whom changes are reported to a publishing server (kept
  // protected in the record).
  CString m_NotificationUser;
  CString m_NotificationPassword;
  QVVerIR::URI m_NotificationURI;
  // The address's protected form while the start-up password that opens it
  // was not given; written back as read.
  CString m_LockedNotificationAddress;
  std::unique_ptr<SiteSharedSettings> m_pAdminSettings;
  // The user's role in the site.
  CString m_GroupName;
  CString m_GroupPassword;
  std::unique_ptr<SiteMessageManager> m_pMessageManager;

  // Read from the shared settings, when the site has them: the folders the
  // user's role may edit ("/" for everywhere) and the index page names.
  bool hasSharedSettings = false;
  std::vector<CString> editableFolders;
  std::vector<CString> indexFileNames;
  // Where changes are reported to a publishing server; empty for none.
  CString serverNotificationURL;
  // New server folders are opened to everyone ("forcechmod").
  bool forceChmod = false;
};

class CSiteInfo : public CObject, public QVVerIRChannelBroker, public CSiteInfoFields {
 public:
  CSiteInfo();
  // Moving keeps m_pRemoteAccess on the site's own settings.
  CSiteInfo(CSiteInfo&& other) noexcept : CObject(), QVVerIRChannelBroker(), CSiteInfoFields(std::move(other)) {}
  CSiteInfo& operator=(CSiteInfo&& other) noexcept {
    CSiteInfoFields::operator=(std::move(other));
    return *this;
  }
  // Lets go of the server model, the site map, the columns and lists, the
  // shared settings and message store, then the channels, users last.
  ~CSiteInfo() override;

  // All code reaches the remote-access settings through here.
  CRemoteAccess* const m_pRemoteAccess = &m_RemoteAccess;

  // Every setting of other but its channels and the services the site
  // owns; what is the copy's own (temporary flag, fonts, reviewers, proxy
  // and notification credentials, users) stays.
  void CopyFrom(const CSiteInfo& other);

  // The site's record: section "%s\-Site%d" of folder ("Sites" when empty)
  // and index, with its node, column and list subsections. Nothing is read
  // in administration-launch mode, and a temporary site writes nothing.
  // Writing replaces the whole section. The notification credentials and
  // the role's password are kept protected: under the start-up password
  // when the site asks for it, else sealed for the user; older scrambled or
  // plain values are read once and sealed by the next write.
  void LoadFromRegistry(int siteIndex, const CString& folder);
  void SaveToRegistry(int siteIndex, const CString& folder) const;

  // The connection part of the site's record (site siteIndex under folder,
  // "Sites" when empty): the remote-access values and the connection state.
  // While the program has a start-up password that was not given, or does
  // not open the site's credentials, the site is held in
  // kSiteNeedsStartUpPassword with both channels closed; the stored state
  // is kept aside and written back in its place.
  void LoadConnectionRecord(int siteIndex, const CString& folder);
  void SaveConnectionRecord(int siteIndex, const CString& folder) const;

  int GetConnectionState(CString* reason = nullptr) const;
  // A state other than kSiteEnabled closes both channels; going back to
  // kSiteEnabled opens nothing, the next use of a channel does.
  void SetConnectionState(int state, const CString& reason);
  // "enabled", "user_disabled", ...; "unknown" for states without a name.
  static void ConnectionStateName(int state, CString& name);
  void GetConnectionStateName(CString& name) const { ConnectionStateName(m_ConnectionState, name); }

  // The name lock files carry: "alias (user)", or whichever of the two
  // there is.
  void GetCheckOutName(CString& name) const;
  // The owner text of a check-out lock names this user: his check-out name
  // whole, or as one entry of a comma-separated list.
  bool IsCheckedOutByMe(const CString& owner) const;
  // The alias from the full name: a one-word name whole, else its first
  // letter and the words after the first, without blanks.
  void MakeUserAliasFromFullName();
  bool IsCloakedByFolder(const CString& path) const;
  bool IsCloakedByExtension(const CString& path) const;
  // Lower-cased pieces of text split at blanks, line feeds and tabs.
  void SetCloakedPatterns(const CString& text);
  // A folder site, or an FTP site with a host.
  bool IsRemoteDefined() const;
  bool UsesPublishingServer() const { return !m_AdminServerId.IsEmpty(); }
  // The publishing-server entry the site is bound to, and the site's record
  // on it; null when the site has none or the server knows none.
  PublishingServerRecord* GetPublishingServer() const;
  PublishingServerSiteRecord* GetPublishingServerSite() const;
  // Sets m_ServerModelObject from m_ServerModel; an unknown model is
  // forgotten and the default document type taken when the site names none.
  void ResolveServerModel();
  // Looks up the name of the shared-settings file in the server's "_qv"
  // folder: the first "qlhub*.qsi", else "quillory.xml" when present, else
  // "no_hub.qsi". Only a plain name is taken. Failures of the site manager
  // other than a missing item pass on.
  void FindHubFileName();
  // The settings file in the local copy and on the web; looked up first
  // while its name is unknown or "no_hub.qsi".
  void GetHubFileLocalPath(CString& path);
  void GetHubFileURL(CString& url);
  // The shared settings, loaded from the root address on first use; null
  // when there are none.
  SiteSharedSettings* GetAdminSettings();
  // Replaces the shared settings (null is ignored) and tells the message
  // store of the new ones.
  void SetAdminSettings(std::unique_ptr<SiteSharedSettings> settings);
  // The settings' second flag; false without settings.
  bool GetAdminSettingsFlag();
  // How the message store reaches the site's files; null for no site, a
  // switched-off site, while working offline, or on any failure.
  static std::unique_ptr<SiteMessagingAccess> CreateMessagingIO(CSiteInfo* site, bool passThrough);
  // The site's message store, made on first use (anew with recreate);
  // null without a local folder, settings, user id or role.
  SiteMessageManager* GetMessageManager(bool recreate);
  // "ftp://" and the name for an FTP server configuration, else the name.
  void GetServerDisplayName(CString& name) const;
  // True when the local folder holds nothing, or cannot be listed.
  bool IsLocalRootEmpty() const;
  // Where the shared column file lives on either side; either may be null.
  void GetSharedColumnFilePaths(CString* local, CString* remote) const;
  // The file dialogs' site folders: none, as there is no current site.
  static CString GetEmptySitePath() { return CString(); }
  static CString GetLocalNotesFolder() { return CString(); }
  // The site's folder in the site cache (the cache's folder, the site's
  // name, "\"); false, out unchanged, when the cache has no entry for it.
  // out may be null.
  bool GetSiteCacheFolder(CString* out) const;
  // That folder when it exists or can be made for this user; else empty.
  CString GetSiteConfigurationFolder() const;
  // The local folder the site cache keeps for the site root; empty when it
  // keeps none.
  CString GetSiteItemLocalPath() const;
  // The name of a shown column by position: the shown columns are numbered
  // 0, 2, 3, ... (1 is never given out); empty for any other position.
  void GetFileViewColumnName(CString& name, int position) const;
  // Replaces the columns by copies of the other site's, numbered anew.
  void CopyFileViewColumns(const CSiteInfo& other);
  // The site's style-sheet history and last sample path, in the record of
  // site siteIndex under folder ("Sites" when empty).
  void LoadStyleSheetHistory(int siteIndex, const CString& folder);
  void SaveStyleSheetHistory(int siteIndex, const CString& folder) const;
  void LoadLastSamplePath(int siteIndex, const CString& folder);
  void SaveLastSamplePath(int siteIndex, const CString& folder) const;
  const CString& GetRootURL() const { return m_RootURL; }

  // The item's path under the local root (the root itself for the root
  // address), also for an address under a further web address of shared
  // settings already loaded; false, path unchanged, when the address is
  // not under the site.
  bool URLToLocalPath(const CString& url, CString& path) const;

  // The library's relation of the address to the root address or, failing
  // that, to the first further web address of the shared settings (loaded
  // on first use) it relates to; base gets that address. False, relation
  // 0, when it relates to none.
  bool GetURLRelation(const CString& url, int& relation, QVVerIR::URI* base = nullptr);
  // The address can be made relative to the root (climbing allowed); one
  // under a further web address is rewritten onto the root.
  bool IsURLInSite(CString& url);
  // The address relative to its base (root or further address), escaped;
  // false, path unchanged, for an unrelated address or one above its base.
  bool GetSiteRelativePath(const CString& url, CString& path);
  // The same place under the root address; false, out unchanged, when the
  // address is not under the site.
  bool MapToRootURL(const CString& url, CString& out);
  // The same place on the server, without the password; out unchanged when
  // the address is not under the site.
  void URLToRemoteURL(const CString& url, CString& out);
  // The server path of the address's local file; false, out unchanged,
  // when either mapping fails.
  bool URLToRemotePath(const CString& url, CString& remotePath) const;
  // The current user may administer the site: the shared settings are the
  // defaults or list no roles, or their first role is the user's (with its
  // password, when the role has one). False without settings.
  bool CanAdminister();
  // The site keeps local drafts.
  bool HasUnpublishedDrafts();
  // The page check at the home page of the user's role; 0 without one, or
  // when the role's home page is the root address.
  int CheckRoleHomePage(CString& page);
  // The local root followed by the default page the site's file manager
  // finds there; empty when it finds none.
  CString GetDefaultHomePage();
  void RemoveSiteUser(const CString& userId);

  // The site's users: from the publishing server the site is bound to
  // (asked once, anew with reload), else from the user-data messages of
  // the site's message store.
  const std::map<CString, SiteUserRecord>& LoadSiteUsers(bool reload);
  // Empty for an empty or unknown id.
  CString GetSiteUserName(const CString& userId);
  // Appends the ids of the users in the role (with case), in id order.
  void GetUsersInRole(const CString& roleName, std::vector<CString>& userIds);
  // The current user's record brought up to date after a connection: he
  // is entered in the list, or his entry follows his name and role, and the
  // list is published; true when it gained or changed him. False for a
  // site bound to a publishing server (the server keeps its users) and for
  // a user without an e-mail address.
  bool UpdateUserRecord();
  // Enters the user in the site's user list once the site's administration
  // is set up; until the list holds him the entry stays due (false).
  // UpdateUserRecord, too, leaves the entry due when it was not written.
  bool EnterUserInUserList();
  void SetSiteUser(const SiteUserRecord& record);
  // False for an unknown id or an unchanged name and role (with case).
  bool UpdateSiteUser(const SiteUserRecord& record);
  void ClearSiteUsers();
  // Reads the users of the store's user-data messages (the workspace
  // checks the inbox first when asked).
  void LoadUsersFromMessages(bool checkInbox);
  // Writes a user-data message for every listed user the store does not
  // hold exactly, deleting the one it replaces; false when the store could
  // not be reached or refused one.
  bool PublishSiteUsers();
  // Deletes the user-data messages of those users (any case), or all of
  // them and the list with null.
  void RemoveOptInUsers(const std::vector<CString>* userIds);
  // The web address of a path under the local root; false outside it.
  bool LocalPathToURL(const CString& path, CString& url) const;
  // The server path (a slash path under the remote folder) of a path under
  // the local root, and back; false, out unchanged, for a path that lies
  // outside its root, climbs out of it, or leaves the local folder by a
  // link.
  bool LocalPathToRemotePath(const CString& path, CString& remotePath) const;
  bool RemotePathToLocalPath(const CString& remotePath, CString& path) const;
  // The same item under the remote root, without the password; out is left
  // as it was when the address is not under the site.
  bool WebToServerAddress(const CString& url, CString& serverAddress) const;
  // The item's path on the server (a slash path); false, out unchanged,
  // when the address is not under the site.
  bool WebToServerPath(const CString& url, CString& path) const;
  // The library's relation of the address to the root address (1 inside, 2
  // the root itself, 3 above it, 0 unrelated).
  int ServesAddress(const CString& url) const;
  // The address relative to the root ("./" for the root), when it lies at
  // or under the root.
  bool GetRelativePath(const CString& url, CString& relative) const;
  // The site definition file text (no XML declaration); omitPersonal
  // leaves out the local folders, the home page and the user's values.
  // Passwords are never written.
  void WriteSiteDefinition(CString& text, bool omitPersonal) const;
  // The connection definition text. The server password and the role's
  // password are written only inside an encrypted one (AES under
  // m_ExportKey); a plain one, or one whose encryption fails, has none.
  void WriteConnectionDefinition(CString& text, bool encrypt, int nameEscaping) const;
  // Reads a definition text (nothing happens without "</site>"). Of a text
  // from a peer (a connection definition) only the version, the name, web
  // address and current server, the remote settings, the design-notes
  // flags and the role are read: never this user's folders, columns or
  // cloaking.
  void ReadSiteDefinition(const CString& text, bool fromPeer = false);
  // Reads a ".ste" file (asked for when path is empty) into this site and
  // names it uniquely among the listed sites; false when it named no site.
  // fromPeer reads it as a connection key (ReadSiteDefinition).
  bool ImportSiteDefinitionFile(const CString& path, bool fromPeer = false);
  // Asks for the form and the file, then writes the site definition file.
  void ExportSiteDefinitionFile();
  // A new local folder under the user's data folder for a site without
  // one; 1. A temporary site takes the folder an earlier one of the same
  // root kept, with the drafts in it.
  int MakeDefaultLocalDirectory();
  // The temporary site's folder is gone: a later one starts afresh.
  void ForgetKeptLocalDirectory() const;
  // The folder of the program's own data whose "Sites\" holds those local
  // folders, ending with a backslash.
  static CString GetProgramDataFolder();
  // Reads the connection definition the publishing server gave for the
  // site; the user's alias is kept or made from the full name. 1.
  int ApplyServerConnection(const CString& serverId, const CString& siteId, const CString& definition);

  // The file-view columns from the personal and the shared column files.
  void LoadColumnLists();
  // Writes the personal column file; false when it could not be written.
  bool SaveColumnLists() const;
  // Fetches the server's shared column file and loads the lists again.
  void RefreshSharedColumns();
  // The column entries, personal and shared (wrap adds the "columnlist"
  // wrapper of the column files).
  void BuildColumnLists(CString& personal, CString& shared, bool& hasShared, bool wrap) const;
  // The pieces of the shared column file's two paths; each may be null.
  void GetSharedColumnFileParts(CString* localFolder, CString* remoteFolder, CString* localName, CString* remoteName,
                                CString* fileName) const;
  // Cloaks a folder in place of any cloaked folder below it; 0.
  int AddCloakedFolder(const CString& path);

  // Decrypts m_EncryptionCheck under the MD5 key of password: the length of
  // the plain text, which goes into out, or a negative result leaving out
  // as it was.
  int DecryptEncryptionCheck(const CString& password, CString& out) const;

  // The channel of the site's local folder and of its remote access (made
  // from m_RemoteAccess), made on first use and kept by the site. reconnect
  // drops the remote one and makes it anew. Either may raise the library's
  // failure.
  QVVerIR::NetChannel* GetLocalChannel() override;
  QVVerIR::NetChannel* GetChannel(bool reconnect) override;
  QVVerIR::NetCallback* CreateNetCallback() override;
  void ReleaseNetCallback(QVVerIR::NetCallback* callback) override;
  // The path of the folder the server puts a login in, connecting first
  // when needed; may raise the library's failure.
  void GetStartFolderPath(CString& path);
  void DisconnectChannel();
  void CloseLocalChannel();

  // One fresh connection of the remote channel, tried also while the site
  // is switched off (its state stays as it was); a failure is explained to
  // the user unless quiet (a refused log-in) and its code goes to
  // errorCode when given.
  bool ValidateRemoteConnection(bool quiet, int* errorCode);
  // The same fresh connection with nothing said when it fails, for a step
  // whose following tests report the failure their own way.
  void ConnectUnreported();
  // Empties errorText. A switched-off site's channel is closed again.
  bool TestConnection(CString& errorText);
  // The log-in loop: a silent try, then at most three log-in prompts; a
  // site that still cannot connect is switched off (false).
  bool EnsureConnection();
  // Takes the stored log-in (firstTime) or asks for one; false when the
  // user cancelled.
  bool PromptForCredentials(bool firstTime);
  // Whether the server takes names of 32 characters; on false errorText
  // says why.
  bool CheckLongFileNames(CString& errorText);

  // One GET of an http or https address: the HTTP status (404 for an empty
  // address or while offline, 501 for another scheme) or the internet
  // library's error number. required: a text the body must hold (empty:
  // none), else 404. The web server's and proxy's log-in prompts are asked
  // once each; a certificate that does not verify answers 12045 unless
  // the user took it for this site.
  int FetchURL(const CString& url, CString& body, const CString& required);
  // The same for a file address on this machine: 200 or 404.
  int FetchLocalPage(const CString& fileURL, CString& body, const CString& required);
  // Takes the log-in for the server (or proxy) that refused the request;
  // repeat forces the prompt.
  bool PromptHTTPCredentials(CHttpFile& request, const CString& url, bool proxy, bool repeat);

  // 200 when the page at the root address followed by relative holds the
  // marker; 501 for an address neither file, http nor https.
  int CheckPageAtWebAddress(CString& page, const CString& relative, const CString& marker);
  // Writes a small page through the remote access (in a temporary folder
  // when asked), reads it back at the web address and removes what it
  // made, on every path. failure, when given, gets a copy of the
  // library's failure that stopped the check.
  bool VerifyRemoteMapping(CString& errorText, bool setPermissions, bool useTempFolder,
                           std::unique_ptr<QVVerIR::VerIRException>* failure);
  // For an FTP or SFTP site without a remote folder: the first folder
  // under the login folder that serves the web address, tried until the
  // user cancels or the time budget (seconds) is spent.
  bool GuessRemotePath(int budgetSeconds = kGuessBudgetSeconds);
  bool TryRemotePathCandidate(const CString& candidate, bool setPermissions);
  static constexpr int kGuessBudgetSeconds = 120;

  // One local file of the site got, put, checked out or in, or its
  // check-out undone: 0, -1 (no remote access, a path not inside the local
  // folder, or a missing local file to put), -200 (not on the server) or
  // the transfer engine's code.
  int GetFile(const CString& path, bool checkOut, bool reloadDocuments, bool useOtherKind);
  int CheckOutFile(const CString& path, bool reloadDocuments, bool useOtherKind) {
    return GetFile(path, true, reloadDocuments, useOtherKind);
  }
  int PutFile(const CString& path, int checkIn);
  int CheckInFile(const CString& path) { return PutFile(path, 1); }
  int UndoCheckOut(const CString& path, bool undo, bool reloadDocuments);

  // The clean slash path (UTF-8, no leading "/") of a local path below the
  // local root ("" for the root itself); false for a path outside it, one
  // that climbs out of it, or one a link in the folder leads out of.
  bool LocalPathBelow(const CString& path, std::string& below) const;

 private:
  // URLToLocalPath for addresses under the root address.
  bool RootURLToLocalPath(const CString& url, CString& path) const;
  // The address relative to its base, decoded.
  bool SiteRelativeURI(const CString& url, QVVerIR::URI& relative);

  // The installed engine and the file's parts, the site connected for a
  // transfer: 0, -1 (no engine, or a path not inside the local root) or
  // the connect's answer.
  int ConnectForFileTransfer(const CString& path, SiteTransferEngine*& engine, SiteFileParts& parts);

  struct GuessLimits;
  // While remote path guessing runs: its progress and time budget.
  GuessLimits* m_GuessLimits = nullptr;
};
