// How a site's files are reached on the server: access type, host, user,
// password, remote folder, the FTP and WebDAV options, their part of the
// site's registry record, and the site's two channels.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/strings/cstring.h"
#include "platform/net/verir/net_channel.h"
#include "platform/net/verir/uri.h"

enum AccessType : int {
  kAccessFTP = 0,
  kAccessLocalFolder = 1,
  kAccessSFTP = 2,
  kAccessWebDAV = 3,
  kAccessNone = 4,
};

// The channel encoding of path names when a record names none.
constexpr char16_t kDefaultPathCharacterSet[] = u"UTF-8";

class CRemoteAccess {
 public:
  CRemoteAccess();
  ~CRemoteAccess();
  CRemoteAccess(CRemoteAccess&&) = default;
  CRemoteAccess& operator=(CRemoteAccess&&) = default;

  // Every setting but the site-name copy; closes both own channels.
  void CopyFrom(const CRemoteAccess& other);

  // The "%s\-Site%d" section of the program's profile (folder, index).
  // Host, user and password are written only in a protected form: under the
  // start-up password when the site asks for it, else sealed for the user;
  // without a working protection they are not kept at all. Reading opens
  // the user's seal, and reads older plain or scrambled values, which the
  // next write protects; values under the start-up password stay as read.
  void SaveToRegistry(int siteIndex, const CString& folder) const;
  void LoadFromRegistry(int siteIndex, const CString& folder);

  // The server address: for connecting (scheme, host, port, user and
  // password) or the remote root relative to the connection.
  void BuildURL(CString& url, bool forConnection) const;
  // The same address, holding the password for connecting.
  QVVerIR::URI BuildURI(bool forConnection) const;
  // The site's root folder on the server as an address of the connection,
  // ending with "/"; a remote folder without a leading "/" lies in the
  // login folder once that is known. Empty without remote access.
  QVVerIR::URI RemoteRootURI() const;
  // "NetIOFTP", "NetIOLAN", "NetIOSFTP" or "NetIODAV"; empty for no access.
  // An FTP site with the SFTP flag speaks SFTP.
  const char* ChannelKindName() const;
  bool SpeaksSFTP() const { return m_AccessType == kAccessSFTP || (m_AccessType == kAccessFTP && m_UseSFTP); }

  // The channel kind, the connection address, the remote root and (when
  // options is given) what the channel is told before connecting; false
  // without a kind or either address.
  bool GetChannelParameters(std::string& kind, CString& connectionURL, CString& rootURL,
                            QVVerIR::NetOptions* options) const;
  // A new connected channel, owned by the caller; null without a kind or a
  // connection address. An SSH host key the user has not accepted is asked
  // about; a rejected WebDAV authentication is tried once with "Digest".
  // Raises the library's failure, the half-open channel closed.
  QVVerIR::NetChannel* OpenChannel();
  // OpenChannel, then a listing of the start folder as the data-connection
  // test (FTP switches passive mode and tries again, four times in all,
  // the last failure reading "DATA_CHANNEL_FAILED") and the probe whether
  // the server's names are case-sensitive.
  QVVerIR::NetChannel* ConnectChannel(int attempt);

  // The channel of the local folder (the current folder when the site has
  // none), and of the server (ConnectChannel); made on first use and kept.
  // reconnect drops the remote one first.
  // Either may raise the library's failure.
  QVVerIR::NetChannel* GetLocalChannel(const CString& localRoot);
  QVVerIR::NetChannel* GetChannel(bool reconnect);
  // The site's channel as it is, or a new one told the settings' options
  // but not connected, for a caller that connects it itself; null without
  // a kind.
  QVVerIR::NetChannel* GetIdleChannel();
  // Closing the remote channel (when open; a dead server is given 3
  // seconds) forgets the start folder and takes the server for
  // case-sensitive again until probed.
  void Disconnect();
  void CloseLocalChannel();
  bool HasChannel() const { return m_pChannel != nullptr; }
  // The server channel is open and was connected (its listing answered)
  // less than the given time ago.
  bool HasChannelConnectedWithin(std::chrono::steady_clock::duration age) const;
  bool HasLocalChannel() const { return m_pLocalChannel != nullptr; }

  bool m_NoStoredCredentials = false;
  bool m_ProbeSettings = false;
  QVVerIR::URI m_StartURI;
  bool m_CaseSensitive = false;
  int m_AccessType = kAccessNone;
  CString m_SourceControlSystem;
  CString m_RemoteDirectory;
  CString m_ConnectionURL;
  bool m_RequirePassword;
  bool m_UseDefaultPermissions = false;
  bool m_CredentialsUnlocked = true;
  CString m_Host;
  CString m_User;
  CString m_Password;
  bool m_SavePassword = false;
  bool m_UseFirewall = false;
  bool m_RefreshLocal = false;
  bool m_PassiveFTP = false;
  bool m_FTPOptimization = true;
  bool m_AlternateRename = false;
  bool m_EnableCheckInOut = false;
  bool m_CheckOutOnOpen = true;
  CString m_DAVAuthenticationType{u"Basic"};
  bool m_UseSFTP = false;
  CString m_PathCharacterSet{kDefaultPathCharacterSet};
  CString m_SiteName;
  // What the library is told besides the settings' own options when the
  // channel opens (key files).
  QVVerIR::NetOptions m_ChannelOptions;
  // The server's clock minus ours in seconds, widened by two minutes, as
  // last measured after connecting; not a setting, so never copied or saved.
  int64_t m_ClockOffset = 0;
  bool m_ClockOffsetMeasured = false;

 private:
  struct ChannelCloser {
    void operator()(QVVerIR::NetChannel* channel) const { channel->destroy(); }
  };
  using ChannelPtr = std::unique_ptr<QVVerIR::NetChannel, ChannelCloser>;
  ChannelPtr m_pChannel;
  std::chrono::steady_clock::time_point m_ChannelConnectedAt{};
  ChannelPtr m_pLocalChannel;
};

// A folder channel started in the process's current folder (at most 260
// characters long); null when there is none. Raises the library's failure.
QVVerIR::NetChannel* CreateLocalFolderChannel();
// Tells the channel one option; false without a channel or when the
// library refuses it.
bool SetChannelOption(QVVerIR::NetChannel* channel, const CString& name, const CString& value);

// The section of site siteIndex's record under folder ("Sites" when empty).
CString SiteProfileSection(const CString& folder, int siteIndex);
// The site list's profile access: the program's profile, nothing added.
int GetSiteProfileInt(const CString& section, const char16_t* name, int defaultValue);
void GetSiteProfileString(CString& out, const CString& section, const char16_t* name,
                          const char16_t* defaultValue = u"");
// A null name deletes the whole section.
void WriteSiteProfileString(const CString& section, const char16_t* name, const CString& text);
void WriteSiteProfileInt(const CString& section, const char16_t* name, int value);
