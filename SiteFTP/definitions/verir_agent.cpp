/*
 * Connects and disconnects a site's network channel, sets its options, and gives other channel
 * operations a common frame. Connect drops the old connection, works out host, port and login,
 * sets options on an idle channel and logs in, trying again only after an accepted SSH host key.
 * RunRaising wraps one operation in the busy mark, the wait and the log; Run adds the turning of
 * channel failures into numbers through Fail. The agent's fields describe a single connection, so
 * Disconnect resets the connected mark, transfer type and folders before the next one.
 */
#include "SiteFTP/definitions/verir_agent.h"

#include <algorithm>
#include <cstdlib>

#include "SiteFTP/definitions/host_key_question.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/definitions/verir_error_info.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/reg/profile.h"

using QVVerIR::NetChannel;
using QVVerIR::NetOptions;
using QVVerIR::URI;
using QVVerIR::VerIRException;

namespace {

constexpr int kFtpPort = 21;
constexpr int kSftpPort = 22;
constexpr int kConnectingText = 7233;
constexpr int kPortNoteText = 7256;
constexpr int kDisplayNameText = 7083;
constexpr int kConnectAttempts = 2;
constexpr char16_t kAnonymousUser[] = u"anonymous";
// The password an anonymous login gives; a site preference.
constexpr char16_t kAnonymousPasswordDefault[] = u"Plindoquast@";

CString AnonymousPassword() {
  return pl::AppProfile().GetProfileString(u"Site Preferences", u"Anonymous FTP Password", kAnonymousPasswordDefault);
}

// The host text's own port after ":" or a blank: its leading digits, 0
// without any.
bool SplitHostText(const CString& text, CString& host, int& port) {
  const int colon = text.Find(u':');
  const int blank = text.Find(u' ');
  // The first separator counts: "host:2121" and "host 2121" both give "host" and 2121. Without
  // one, host and port keep the caller's values.
  const int at = colon < 0 ? blank : blank < 0 ? colon : std::min(colon, blank);
  if (at < 0) return false;
  host = text.Left(at);
  port = std::atoi(pl::ToUtf8(text.Mid(at + 1)).c_str());
  return true;
}

}  // namespace

CVerIRAgent& GetVerIRAgent() {
  static CVerIRAgent agent;
  return agent;
}

NetChannel* CVerIRAgent::GetChannel(CSiteInfo* site) { return site ? site->GetChannel(false) : nullptr; }

// The text stays for GetLastErrorText until the next failure; a successful Run does not clear it.
int CVerIRAgent::Fail(const VerIRException& failure, CSiteInfo* site, bool reportLost) {
  const VerIRErrorInfo info(failure, site);
  m_LastErrorText = info.text;
  if (reportLost && info.number == kAgentServerGone) OnConnectionLost(site);
  return info.number;
}

// Only channel failures become numbers; other exceptions pass through to the caller.
int CVerIRAgent::Run(CSiteInfo* site, bool reportLost, const Operation& start) {
  try {
    if (!RunRaising(site, start)) return kAgentNoChannel;
  } catch (const VerIRException& failure) {
    return Fail(failure, site, reportLost);
  }
  return 0;
}

// Every way out has to clear m_Busy, or Connect would refuse from then on. A raised failure skips
// the transcript, which is logged only after the wait succeeds.
bool CVerIRAgent::RunRaising(CSiteInfo* site, const Operation& start) {
  m_Busy = true;
  NetChannel* channel = nullptr;
  try {
    channel = GetChannel(site);
  } catch (...) {
    m_Busy = false;
    throw;
  }
  if (!channel) {
    m_Busy = false;
    return false;
  }
  // GetChannel gives null without a site, so past the check above site can be used.
  TLNetCallback callback(channel, site->m_SiteName);
  try {
    start(channel, &callback);
    callback.Wait();
    AppendToFTPLog(callback.GetTranscript());
  } catch (...) {
    m_Busy = false;
    throw;
  }
  m_Busy = false;
  return true;
}

live_replace::Runner CVerIRAgent::StepRunner(CSiteInfo* site) {
  return [this, site](const live_replace::Step& step) {
    // A step has no number to return, so a missing channel is raised like any other failure. The
    // runner holds the bare site pointer, and the site must outlive it.
    const bool ran = RunRaising(site, [&](NetChannel* channel, TLNetCallback* callback) { step(*channel, callback); });
    if (!ran) throw VerIRException(QVVerIR::kNetChannelClosed, "no channel", "");
  };
}

// An empty host means the site's own. A given user brings the given password, even an empty one,
// and is never paired with the site's stored password. Port 2121 adds ":2121" after the host; 0
// adds nothing and leaves the scheme's default.
URI CVerIRAgent::SiteAddress(bool withCredentials, const CString& host, const CString& user, const CString& password,
                             int port, const CSiteInfo* site) const {
  const CRemoteAccess& access = site->m_RemoteAccess;
  const std::string authority = URI::Escape(pl::ToUtf8(host.IsEmpty() ? access.m_Host : host), "");
  URI address(std::string(access.m_UseSFTP ? "sftp" : "ftp") + "://" + authority +
              (port != 0 ? ":" + std::to_string(port) : std::string()) + "/");
  if (withCredentials) {
    const bool given = !user.IsEmpty();
    address.SetUser(pl::ToUtf8(given ? user : access.m_User));
    if (given || !access.m_User.IsEmpty()) address.SetPassword(pl::ToUtf8(given ? password : access.m_Password));
  }
  return address;
}

void CVerIRAgent::BuildSiteURI(CString& out, bool withCredentials, const CString& host, const CString& user,
                               const CString& password, int port, const CSiteInfo* site) const {
  out = CString(pl::FromUtf8(SiteAddress(withCredentials, host, user, password, port, site).ToString()));
}

int CVerIRAgent::Connect(const CString& hostText, const CString& givenUser, const CString& givenPassword,
                         CSiteInfo* site) {
  if (m_Busy) return kAgentBusy;
  if (!site) return kAgentNoChannel;
  SiteStatusReporter& dialog = GetSiteStatusDialog();
  dialog.BeginOperation(kStatusDelaySeconds);
  dialog.SetProgress(-1, -1);
  CString connecting;
  FormatNumberedString(connecting, kConnectingText, site->m_SiteName.GetString());
  dialog.SetFileName(connecting);
  dialog.ShowIfDue();
  m_Busy = true;
  MarkSiteOperation(site, true);
  UpdateSiteWindow(site);
  Disconnect(site);
  // Disconnect cleared the mark on its way out, so it is set again for the rest of the connect.
  m_Busy = true;
  CRemoteAccess& access = site->m_RemoteAccess;
  // The site's own host comes back on every way out.
  struct HostKept {
    CRemoteAccess& access;
    CString host;
    ~HostKept() { access.m_Host = host; }
  } kept{access, access.m_Host};
  access.m_Host = hostText;
  ForgetCurrentFolder();
  const CSites& sites = CSites::Get();
  // The firewall's port goes before the SFTP flag, and a port written in hostText replaces
  // whichever was chosen here.
  int port = access.m_UseFirewall ? sites.m_FirewallPort : access.m_UseSFTP ? kSftpPort : kFtpPort;
  m_ConnectedHost = hostText;
  m_ConnectedSiteName = site->m_SiteName;
  CString host = hostText, user = givenUser, password = givenPassword;
  if (SplitHostText(hostText, host, port)) {
    CString note(LookupNumberedString(kPortNoteText));
    AppendToFTPLog(note + hostText.Mid(host.GetLength() + 1));
  }
  // Through a firewall the login goes to the firewall's host, and the user text names the real
  // one: "ann" for "host" becomes "ann@host". The host text is split first so that no port ends up
  // in that name.
  if (!sites.m_FirewallHost.IsEmpty() && access.m_UseFirewall) {
    user = user + u"@" + host;
    host = sites.m_FirewallHost;
  }
  if (access.m_AccessType == kAccessFTP && user.IsEmpty() && password.IsEmpty()) {
    user = kAnonymousUser;
    password = AnonymousPassword();
  }
  // Every failure from here on leaves through this, which undoes the busy mark, the site's
  // operation mark and the dialog begun above.
  auto fail = [&](int number) {
    // The channel made for this connect is not connected: left with the
    // site, it would be taken for a working one.
    access.Disconnect();
    m_Busy = false;
    MarkSiteOperation(site, false);
    dialog.EndOperation();
    return number;
  };
  ApplyPassiveMode(site);
  NetChannel* channel = nullptr;
  try {
    channel = access.GetIdleChannel();
  } catch (const VerIRException& failure) {
    return fail(Fail(failure, site, false));
  }
  if (!channel) return fail(kAgentNoChannel);
  if (access.m_UseSFTP) {
    CString data;
    std::string native;
    if (NeighbourGetUserDataFolder(data) && pl::ToNative(data.View(), pl::PathLookup::kLexical, native) == 0)
      SetChannelOption("app_files_root", URI::LocalPathToURI(native).ToString(), site);
  } else {
    // The results of these options are not looked at: one the channel does not know, or fails to
    // take, does not stop the connect.
    SetChannelOption("DirListUTC", "false", site);
    SetChannelOption("FastFileExists", access.m_FTPOptimization ? "yes" : "no", site);
    SetChannelOption("RenameStyle", access.m_AlternateRename ? "style2" : "style1", site);
  }
  if (access.m_AccessType == kAccessFTP && !access.m_PathCharacterSet.IsEmpty())
    SetChannelOption("PathnameCharacterSet", pl::ToUtf8(access.m_PathCharacterSet), site);
  const URI address = SiteAddress(true, host, user, password, port, site);
  TLNetCallback callback(channel, site->m_SiteName);
  // If the first attempt fails on an unknown host key and the user accepts it, the second runs
  // with that key's hash. If the second fails too, attempt + 1 is 2 and the failure is returned
  // without another question.
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    try {
      callback.Reset(channel);
      channel->connect(address, &callback);
      callback.Wait();
      AppendToFTPLog(callback.GetTranscript());
      break;
    } catch (const VerIRException& failure) {
      const bool keyProblem =
          access.m_UseSFTP && failure.code() == QVVerIR::kNetLoginFailed &&
          (failure.message() == "SSH hostkey mismatch" || failure.message() == "SSH hostkey unknown");
      const HostKeyQuestion question{site->m_SiteName, host, CString(pl::FromUtf8(failure.detail())),
                                     failure.message() == "SSH hostkey mismatch"};
      // The order of the tests matters: the user is asked only about a key problem, and only while
      // an attempt is left.
      if (attempt + 1 == kConnectAttempts || !keyProblem || !AskToTrustHostKey(question))
        return fail(Fail(failure, site, false));
      // The same detail text that the question showed, so the acceptance covers the key the user
      // was asked about.
      channel->setOptions({{"accept_hostkey_hash", failure.detail()}});
    }
  }
  UpdateSiteWindow(site);
  m_Connected = true;
  NoteConnection(site->m_SiteName + u"\n" + hostText);
  MarkSiteOperation(site, false);
  m_Busy = false;
  // Disconnect emptied the home folder, so it is read anew after each login. Its result is not
  // checked, and failing to read it does not fail the connect.
  GetCurrentFolder(m_HomeFolder, site);
  dialog.EndOperation();
  return 0;
}

int CVerIRAgent::Connect(const CString& host, const CString& user, const CString& password, int, const CString&,
                         CSiteInfo* site) {
  return Connect(host, user, password, site);
}

int CVerIRAgent::ConnectAndTestCase(const CString& host, const CString& user, const CString& password,
                                    CSiteInfo* site) {
  const int result = Connect(host, user, password, site);
  if (result != 0) return result;
  const CString probe(u"QV_CASETEST4291");
  // The folder is made in capitals and removed in small letters. If that removal fails, the names
  // count as case-sensitive and the folder is removed by its own name. If it cannot be made, the
  // former answer stays; the return value is the connect's alone.
  if (MakeFolder(probe, site) == 0) {
    CString lower = probe;
    lower.MakeLower();
    if (RemoveFolder(lower, site) != 0) {
      m_CaseSensitiveServer = true;
      RemoveFolder(probe, site);
    } else {
      m_CaseSensitiveServer = false;
    }
  }
  return result;
}

int CVerIRAgent::Disconnect(CSiteInfo* site) {
  m_Busy = true;
  // HasChannel is asked first because GetChannel would open a channel just to close it.
  NetChannel* channel = site && site->m_RemoteAccess.HasChannel() ? GetChannel(site) : nullptr;
  if (channel) {
    TLNetCallback callback(channel, site->m_SiteName);
    try {
      channel->disconnect(&callback);
      callback.Wait();
      AppendToFTPLog(callback.GetTranscript());
    } catch (const VerIRException&) {
      // Gone either way.
    }
  }
  m_Connected = false;
  m_Busy = false;
  // Unknown again, so the next SetTransferType sends its option instead of taking the type as
  // already set.
  m_TransferType = -1;
  // The home is that server's: a site whose channel logs in by itself later
  // must not look for its files there.
  m_HomeFolder.Empty();
  ForgetCurrentFolder();
  return 0;
}

// The host is compared with the whole text given to Connect, so "host" does not match "host:2121".
// A mismatch also clears m_Connected, and asking for the former host afterwards gives false too.
bool CVerIRAgent::IsConnectedTo(const CString& host, CSiteInfo* site) {
  if (m_Connected && site && host.CompareNoCase(m_ConnectedHost) == 0 &&
      site->m_SiteName.CompareNoCase(m_ConnectedSiteName) == 0)
    return true;
  m_Connected = false;
  return false;
}

int CVerIRAgent::ApplyPassiveMode(CSiteInfo* site) {
  if (!site) return kAgentNoChannel;
  if (site->m_RemoteAccess.m_UseSFTP) return kAgentNotApplicable;
  if (!site->m_RemoteAccess.HasChannel()) return kAgentNoChannel;
  return SetChannelOption("IsPASV", site->m_RemoteAccess.m_PassiveFTP ? "true" : "false", site);
}

int CVerIRAgent::SetTransferType(int type, CSiteInfo* site) {
  if (!site || site->m_RemoteAccess.m_UseSFTP) return kAgentNotApplicable;
  if (type == m_TransferType) return 0;
  m_TransferType = type;
  if (type != 0 && type != 1) return kAgentNotApplicable;
  return SetChannelOption("XfrTyp", type == 1 ? "BINARY" : "ASCII", site);
}

// A missing channel or an unknown name also gives 0 and leaves value untouched, so callers preset
// it and test it afterwards, as GetServerTimeOffset does.
int CVerIRAgent::GetChannelOption(const std::string& name, std::string& value, CSiteInfo* site) {
  NetChannel* channel = site && site->m_RemoteAccess.HasChannel() ? site->m_RemoteAccess.GetIdleChannel() : nullptr;
  if (!channel) return 0;
  try {
    for (const auto& [key, held] : channel->getOptions()) {
      if (key != name) continue;
      value = held;
      break;
    }
  } catch (const VerIRException& failure) {
    return Fail(failure, site, false);
  }
  return 0;
}

// Changes only an option the channel already lists, and sends the whole set back with it. Others
// are passed over with 0, so 0 does not prove that the option was set.
int CVerIRAgent::SetChannelOption(const std::string& name, const std::string& value, CSiteInfo* site) {
  NetChannel* channel = site && site->m_RemoteAccess.HasChannel() ? site->m_RemoteAccess.GetIdleChannel() : nullptr;
  if (!channel) return 0;
  try {
    NetOptions options = channel->getOptions();
    for (auto& [key, held] : options) {
      if (key != name) continue;
      held = value;
      channel->setOptions(options);
      break;
    }
  } catch (const VerIRException& failure) {
    return Fail(failure, site, false);
  }
  return 0;
}

bool CVerIRAgent::GetServerTimeOffset(int& seconds, CSiteInfo* site) {
  if (!site || site->m_RemoteAccess.m_UseSFTP) return false;
  std::string value;
  if (GetChannelOption("SrvTimeDiff", value, site) != 0 || value.empty() || value == "nil") return false;
  // The sign is turned round: "3600" gives -3600. An empty value or "nil" was sorted out above as
  // not known.
  seconds = -std::atoi(value.c_str());
  return true;
}

CString CVerIRAgent::GetDisplayName() const { return CString(LookupNumberedString(kDisplayNameText)); }
