/*
 * Keeps one site's connection settings, moves them to and from the program's profile, and turns
 * them into addresses for the network library. Loading fills the members and opens the protected
 * credentials where it can; BuildURI then derives an address from those members, and BuildURL and
 * RemoteRootURI build on its result. An empty URI is how BuildURI reports settings that give no
 * usable address. The flag m_CredentialsUnlocked, found on loading, goes back into the protection
 * calls on saving, so it has to stay together with the host, user and password it describes.
 */
#include "SiteFTP/definitions/remote_access.h"

#include <algorithm>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_passwords.h"
#include "SiteFTP/definitions/startup_password.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/net_channel_factory.h"
#include "platform/reg/profile.h"

using QVVerIR::URI;

namespace {

CString AsText(const std::string& utf8) { return CString(pl::FromUtf8(utf8)); }

// A host text cut at its first ":" into authority and port; false when it
// holds what would change the address's shape.
bool SplitHost(const CString& host, std::string& authority, std::string& port) {
  const std::string text = pl::ToUtf8(host);
  // These characters could begin a path, query, fragment or user part once the text stands behind
  // "://". A refusal leaves BuildURI with an empty address.
  if (text.find_first_of("/?#@\\") != std::string::npos) return false;
  const size_t colon = text.find(':');
  // Without a colon, find gives npos and substr takes the whole text. "files:2121" gives "files"
  // and "2121"; "files" gives an empty port.
  authority = text.substr(0, colon);
  port = colon == std::string::npos ? std::string() : text.substr(colon + 1);
  return true;
}

URI ServerURI(const std::string& scheme, const std::string& authority, const std::string& port) {
  return URI(scheme + "://" + authority + (port.empty() ? "" : ":" + port) + "/");
}

}  // namespace

// m_RequirePassword has no initializer in the class, so it gets its first value here.
CRemoteAccess::CRemoteAccess() : m_RequirePassword(HasStartUpPassword()) {}

// The smart pointers alone would destroy the channels without disconnecting them, so both are
// closed here first.
CRemoteAccess::~CRemoteAccess() {
  Disconnect();
  CloseLocalChannel();
}

void CRemoteAccess::CopyFrom(const CRemoteAccess& other) {
  m_NoStoredCredentials = other.m_NoStoredCredentials;
  m_ProbeSettings = other.m_ProbeSettings;
  m_StartURI = other.m_StartURI;
  m_CaseSensitive = other.m_CaseSensitive;
  m_AccessType = other.m_AccessType;
  m_SourceControlSystem = other.m_SourceControlSystem;
  m_RemoteDirectory = other.m_RemoteDirectory;
  m_ConnectionURL = other.m_ConnectionURL;
  m_RequirePassword = other.m_RequirePassword;
  m_UseDefaultPermissions = other.m_UseDefaultPermissions;
  m_CredentialsUnlocked = other.m_CredentialsUnlocked;
  m_Host = other.m_Host;
  m_User = other.m_User;
  m_Password = other.m_Password;
  m_SavePassword = other.m_SavePassword;
  m_UseFirewall = other.m_UseFirewall;
  m_RefreshLocal = other.m_RefreshLocal;
  m_PassiveFTP = other.m_PassiveFTP;
  m_FTPOptimization = other.m_FTPOptimization;
  m_AlternateRename = other.m_AlternateRename;
  m_EnableCheckInOut = other.m_EnableCheckInOut;
  m_CheckOutOnOpen = other.m_CheckOutOnOpen;
  m_DAVAuthenticationType = other.m_DAVAuthenticationType;
  m_UseSFTP = other.m_UseSFTP;
  m_PathCharacterSet = other.m_PathCharacterSet;
  m_ChannelOptions = other.m_ChannelOptions;
  // Closing comes last because Disconnect also clears m_StartURI and sets m_CaseSensitive to true:
  // after a copy both hold that reset state, whatever the other site had, until the next
  // connection.
  Disconnect();
  CloseLocalChannel();
}

void CRemoteAccess::SaveToRegistry(int siteIndex, const CString& folder) const {
  const CString section = SiteProfileSection(folder, siteIndex);
  // Each credential is protected under its profile entry's name, the same name LoadFromRegistry
  // hands to OpenSealed, so a rename has to be made on both sides. The members stay as they are;
  // only these local copies are protected.
  CString password = ProtectedCredential(m_Password, u"User PW", m_RequirePassword, m_CredentialsUnlocked);
  CString host = ProtectedCredential(m_Host, u"Host", m_RequirePassword, m_CredentialsUnlocked);
  CString user = ProtectedCredential(m_User, u"User", m_RequirePassword, m_CredentialsUnlocked);
  // The emptied texts are still written below, so they replace credentials from an earlier save.
  if (m_NoStoredCredentials) password = host = user = CString();
  WriteSiteProfileInt(section, u"Access Type", m_AccessType);
  WriteSiteProfileString(section, u"Source Control System Type", m_SourceControlSystem);
  WriteSiteProfileString(section, u"Path Name Character Set", m_PathCharacterSet);
  WriteSiteProfileString(section, u"User PW", password);
  WriteSiteProfileString(section, u"Host", host);
  WriteSiteProfileString(section, u"User", user);
  WriteSiteProfileString(section, u"Connection URL", m_ConnectionURL);
  WriteSiteProfileInt(section, u"Connection Requires Password", m_RequirePassword);
  WriteSiteProfileInt(section, u"UDPrm", m_UseDefaultPermissions);
  WriteSiteProfileString(section, u"Remote Directory", m_RemoteDirectory);
  WriteSiteProfileInt(section, u"Enable Check In/Check Out", m_EnableCheckInOut);
  WriteSiteProfileInt(section, u"Check Out When Opening Files", m_CheckOutOnOpen);
  // Read back at the next start, so both are kept as the definition left
  // them.
  WriteSiteProfileInt(section, u"Save PW", m_SavePassword);
  WriteSiteProfileInt(section, u"Refresh Local", m_RefreshLocal);
  WriteSiteProfileInt(section, u"Firewall", m_UseFirewall);
  WriteSiteProfileInt(section, u"PASV FTP", m_PassiveFTP);
  WriteSiteProfileInt(section, u"SFTP", m_UseSFTP);
  WriteSiteProfileInt(section, u"FTP Optimization", m_FTPOptimization);
  WriteSiteProfileInt(section, u"Alternate Rename", m_AlternateRename);
  WriteSiteProfileString(section, u"DAV Authentication Type", m_DAVAuthenticationType);
}

void CRemoteAccess::LoadFromRegistry(int siteIndex, const CString& folder) {
  const CString section = SiteProfileSection(folder, siteIndex);
  // A missing entry takes the default given here, which can differ from the class's own: without
  // "Access Type" a record reads as FTP (0), while a fresh object has kAccessNone.
  m_AccessType = GetSiteProfileInt(section, u"Access Type", 0);
  GetSiteProfileString(m_SourceControlSystem, section, u"Source Control System Type");
  GetSiteProfileString(m_Host, section, u"Host");
  GetSiteProfileString(m_User, section, u"User");
  GetSiteProfileString(m_Password, section, u"User PW");
  GetSiteProfileString(m_ConnectionURL, section, u"Connection URL");
  // Has to be read before the loop below, where it decides whether the password is unscrambled.
  m_RequirePassword = GetSiteProfileInt(section, u"Connection Requires Password", 0) != 0;
  m_UseDefaultPermissions = GetSiteProfileInt(section, u"UDPrm", 0) != 0;
  GetSiteProfileString(m_RemoteDirectory, section, u"Remote Directory");
  m_SavePassword = GetSiteProfileInt(section, u"Save PW", 0) != 0;
  m_UseFirewall = GetSiteProfileInt(section, u"Firewall", 0) != 0;
  m_RefreshLocal = GetSiteProfileInt(section, u"Refresh Local", 1) != 0;
  m_EnableCheckInOut = GetSiteProfileInt(section, u"Enable Check In/Check Out", 0) != 0;
  m_CheckOutOnOpen = GetSiteProfileInt(section, u"Check Out When Opening Files", 1) != 0;
  m_PassiveFTP = GetSiteProfileInt(section, u"PASV FTP", 0) != 0;
  m_UseSFTP = GetSiteProfileInt(section, u"SFTP", 0) != 0;
  m_FTPOptimization = GetSiteProfileInt(section, u"FTP Optimization", 1) != 0;
  m_AlternateRename = GetSiteProfileInt(section, u"Alternate Rename", 0) != 0;
  GetSiteProfileString(m_PathCharacterSet, section, u"Path Name Character Set");
  if (m_PathCharacterSet.IsEmpty()) m_PathCharacterSet = kDefaultPathCharacterSet;
  GetSiteProfileString(m_DAVAuthenticationType, section, u"DAV Authentication Type");

  // Sealed values open here; values under the start-up password open with
  // the one accepted in this run, else stay as read and are written back
  // so; older plain hosts and users and scrambled passwords are read once
  // and protected by the next write.
  bool lockedAway = false;
  for (auto [value, name] : {std::pair{&m_Host, u"Host"}, {&m_User, u"User"}, {&m_Password, u"User PW"}}) {
    if (IsSealedForUser(*value)) {
      *value = OpenSealed(*value, name);
    } else if (IsStartUpPasswordForm(*value)) {
      const CString* password = AcceptedStartUpPassword();
      // Once one value stays locked, the short circuit leaves later values of this form unopened
      // too. Without an accepted password the first such value already makes m_CredentialsUnlocked
      // false.
      lockedAway = lockedAway || !password || !OpenWithPassword(*value, *password);
    } else if (value == &m_Password && !m_RequirePassword) {
      // Reached for the password alone; a host or user in neither protected form is kept as read.
      UnscrambleCredential(*value);
    }
  }
  m_CredentialsUnlocked = !lockedAway;
}

URI CRemoteAccess::BuildURI(bool forConnection) const {
  URI url;
  std::string authority, port;
  const bool overTheWire = m_AccessType == kAccessFTP || m_AccessType == kAccessSFTP;
  // Only the path is set, without scheme or host: the remote directory "/www" is then the whole
  // address.
  if (overTheWire && !forConnection) {
    url.SetPath(pl::ToUtf8(m_RemoteDirectory));
  } else if (m_AccessType == kAccessFTP && m_UseFirewall && !m_UseSFTP) {
    // The connection goes to the firewall, so the real server travels in the login: user "joe" and
    // host "files" become "joe@files" below. With the SFTP flag set, this branch is skipped and
    // the server is addressed directly.
    const CSites& sites = CSites::Get();
    url = ServerURI("ftp", pl::ToUtf8(sites.m_FirewallHost), std::to_string(sites.m_FirewallPort));
  } else if (overTheWire && SplitHost(m_Host, authority, port)) {
    url = ServerURI(SpeaksSFTP() ? "sftp" : "ftp", authority, port);
  } else if (m_AccessType == kAccessLocalFolder) {
    // Gives the same folder address for both values of forConnection. An empty folder or a failed
    // conversion leaves the address empty.
    CString folder = m_RemoteDirectory;
    folder.Replace(u'/', u'\\');
    std::string native;
    // The remote root is a folder, whether or not the text ends like one.
    if (!folder.IsEmpty() && pl::ToNative(folder.View(), pl::PathLookup::kLexical, native) == 0)
      url = URI::LocalPathToURI(native.ends_with('/') ? native : native + "/");
  } else if (m_AccessType == kAccessWebDAV) {
    URI::UnknownToURI(pl::ToUtf8(m_Host), url, "http");
  }
  // Testing url keeps a refused host from becoming an address that holds nothing but a login.
  if (forConnection && !m_User.IsEmpty() && !url.IsEmpty()) {
    url.SetUser(pl::ToUtf8(m_UseFirewall ? m_User + u"@" + m_Host : m_User));
    url.SetPassword(pl::ToUtf8(m_Password));
  }
  return url;
}

void CRemoteAccess::BuildURL(CString& url, bool forConnection) const {
  url = AsText(BuildURI(forConnection).ToString());
}

URI CRemoteAccess::RemoteRootURI() const {
  URI root = BuildURI(true);
  if (root.IsEmpty() || m_AccessType == kAccessLocalFolder || m_AccessType == kAccessWebDAV) {
    if (!root.IsEmpty() && !root.IsDirectory()) root.SetPath(root.GetPath() + "/");
    return root;
  }
  std::string folder = pl::ToUtf8(m_RemoteDirectory);
  std::replace(folder.begin(), folder.end(), '\\', '/');
  // With the start folder "/home/joe/", the folder "www\docs" becomes "/home/joe/www/docs/";
  // before a login it becomes "/www/docs/". An empty folder gives the start folder itself. The
  // plain join relies on m_StartURI ending in "/", which OpenChannel sees to.
  if (!folder.starts_with('/')) folder = (m_StartURI.IsEmpty() ? std::string("/") : m_StartURI.GetPath()) + folder;
  if (!folder.ends_with('/')) folder += '/';
  root.SetPath(folder);
  return root;
}

const char* CRemoteAccess::ChannelKindName() const {
  // The channel code passes these names to the library's factory and also compares them, so a
  // changed name has to be changed there too. The access type is a plain int read from the
  // profile, and the default covers values outside the enum.
  switch (m_AccessType) {
    case kAccessFTP: return m_UseSFTP ? "NetIOSFTP" : "NetIOFTP";
    case kAccessLocalFolder: return "NetIOLAN";
    case kAccessSFTP: return "NetIOSFTP";
    case kAccessWebDAV: return "NetIODAV";
    default: return "";
  }
}

CString SiteProfileSection(const CString& folder, int siteIndex) {
  CString section;
  // An empty folder and index 3 give "Sites\-Site3".
  section.Format(u"%s\\-Site%d", (folder.IsEmpty() ? CString(u"Sites") : folder).GetString(), siteIndex);
  return section;
}

// The site's flags pass through here as well: they are compared with 0 after reading, so a stored
// 2 counts as true just like 1.
int GetSiteProfileInt(const CString& section, const char16_t* name, int defaultValue) {
  return static_cast<int>(pl::AppProfile().GetProfileInt(section, name, defaultValue));
}

void GetSiteProfileString(CString& out, const CString& section, const char16_t* name, const char16_t* defaultValue) {
  out = pl::AppProfile().GetProfileString(section, name, defaultValue);
}

void WriteSiteProfileString(const CString& section, const char16_t* name, const CString& text) {
  pl::AppProfile().WriteProfileString(section, name, text);
}

void WriteSiteProfileInt(const CString& section, const char16_t* name, int value) {
  pl::AppProfile().WriteProfileInt(section, name, value);
}
