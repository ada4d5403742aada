// A site definition, as far as the site's connection, its locations and
// its errors read it.
#pragma once

#include <string>
#include <vector>

#include "SiteFTP/definitions/file_view_column.h"
#include "SiteFTP/definitions/remote_access.h"
#include "platform/base/strings/cstring.h"
#include "platform/net/verir/net_channel.h"

// Answers of CSiteInfo::GetConnectionState.
constexpr int kSiteEnabled = 0;
constexpr int kSiteSwitchedOff = 1;
constexpr int kSiteNeedsStartUpPassword = 13;

// The folders the guessing of a server's web root tries, in order.
extern const char16_t* const WebRootFolderGuesses[18];

class CSiteInfo {
 public:
  CSiteInfo() = default;
  CSiteInfo(CSiteInfo&&) = default;
  CSiteInfo& operator=(CSiteInfo&&) = default;

  CString name;
  CString rootURL{u"http://"};
  // The testing server's address: a web server on this machine.
  CString urlPrefix{u"http://localhost/"};
  // The site's local folder (Windows form, ending with "\"); a site with
  // none serves no address.
  CString localRoot;
  // The connection address of the remote access: scheme, user, password,
  // port and the remote root folder, ending with "/".
  CString remoteAddress;
  QVVerIR::NetOptions channelOptions;
  // The remote-access settings and the site's two channels.
  CRemoteAccess remoteAccess;
  // Server paths compare with case.
  bool caseSensitive = false;
  // New server folders are opened to everyone ("forcechmod").
  bool forceChmod = false;
  CString userAlias;
  CString fullName;
  // Hexadecimal AES text of a connection key's check, opened with the key's
  // password when the key is imported.
  CString encryptionCheck;
  CString emailAddress;
  CString roleName;
  // Made for an address no defined site served.
  bool isAutoSite = false;
  // Folders (exact prefixes) and name endings (any case, only while
  // cloakByPattern is set) left out of the site's transfers.
  bool cloakingEnabled = true;
  bool cloakByPattern = false;
  std::vector<CString> cloakedDirs;
  std::vector<CString> cloakedPatterns{CString(u".png"), CString(u".vyr")};
  CString applyFonts{u"font"};
  // This site's firewall; -1: no port set.
  CString firewallHost;
  int firewallPort = -1;
  // "version" of the site definition file read last.
  double fileVersion = 1.0;
  // A server configuration rather than a site.
  bool serverConfiguration = false;
  // The publishing server the site is bound to; empty for none.
  CString adminServerId;
  std::vector<FileViewColumn> fileViewColumns;
  // Style sheets used before in this site, and the last sample's path.
  std::vector<CString> previouslyUsedStyleSheets;
  CString lastSamplePath;
  // From the site's shared settings, when it has them: the folders the
  // user's role may edit ("/" for everywhere) and the index page names.
  bool hasSharedSettings = false;
  // Where changes are reported to a publishing server; empty for none.
  CString serverNotificationURL;
  std::vector<CString> editableFolders;
  std::vector<CString> indexFileNames;
  // kSiteEnabled, or why the site is switched off.
  int connectionState = kSiteEnabled;
  CString connectionReason;

  int GetConnectionState(CString* reason = nullptr) const;
  // A state other than kSiteEnabled closes both channels; going back to
  // kSiteEnabled opens nothing, the next use of a channel does.
  void SetConnectionState(int state, const CString& reason);
  // "enabled", "user_disabled", ...; "unknown" for states without a name.
  static void ConnectionStateName(int state, CString& name);
  void GetConnectionStateName(CString& name) const { ConnectionStateName(connectionState, name); }

  // The name lock files carry: "alias (user)", or whichever of the two
  // there is.
  void GetCheckOutName(CString& name) const;
  // The alias from the full name: a one-word name whole, else its first
  // letter and the words after the first, without blanks.
  void MakeUserAliasFromFullName();
  bool IsCloakedByFolder(const CString& path) const;
  bool IsCloakedByExtension(const CString& path) const;
  // Lower-cased pieces of text split at blanks, line feeds and tabs.
  void SetCloakedPatterns(const CString& text);
  // A folder site, or an FTP site with a host.
  bool IsRemoteDefined() const;
  bool UsesPublishingServer() const { return !adminServerId.IsEmpty(); }
  // "ftp://" and the name for an FTP server configuration, else the name.
  void GetServerDisplayName(CString& name) const;
  // True when the local folder holds nothing, or cannot be listed.
  bool IsLocalRootEmpty() const;
  // Where the shared column file lives on either side; either may be null.
  void GetSharedColumnFilePaths(CString* local, CString* remote) const;
  // The file dialogs' site folders: none, as there is no current site.
  static CString GetEmptySitePath() { return CString(); }
  static CString GetLocalNotesFolder() { return CString(); }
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
  const CString& GetRootURL() const { return rootURL; }

  // The item's path under the local root (the root itself for the root
  // address); false when the address is not under the site.
  bool URLToLocalPath(const CString& url, CString& path) const;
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
  // Decrypts encryptionCheck under the MD5 key of password: the length of
  // the plain text, which goes into out, or a negative result leaving out
  // as it was.
  int DecryptEncryptionCheck(const CString& password, CString& out) const;
  // "NetIOFTP", "NetIOLAN", "NetIOSFTP" or "NetIODAV"; empty for no access.
  const char* ChannelKindName() const;

  // The channel of the site's local folder and of its remote access, made
  // on first use and kept by the site. reconnect drops the remote one and
  // makes it anew. Either may raise the library's failure.
  QVVerIR::NetChannel* GetLocalChannel();
  QVVerIR::NetChannel* GetRemoteChannel(bool reconnect);
  // The path of the folder the server puts a login in, connecting first
  // when needed; may raise the library's failure.
  void GetStartFolderPath(CString& path);
  void CloseConnection();
  void CloseLocalChannel();

 private:
  // The clean slash path of a local path below the local root ("" for the
  // root itself).
  bool LocalPathBelow(const CString& path, std::string& below) const;
};
