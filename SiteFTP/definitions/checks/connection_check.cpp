/*
 * Connects a site to its server, tells the user why that failed, and tries out which file names
 * the server takes. EnsureConnection accepts a fresh channel as it is; otherwise it connects
 * through ValidateRemoteConnection, asks PromptForCredentials for another log-in while the server
 * refuses the present one, and switches the site off when it gives up. ValidateRemoteConnection
 * and ConnectUnreported enable the site for the attempt and then put its state back, so a
 * switched-off site can be tried too.
 */
#include <chrono>
#include <sstream>

#include "SiteFTP/definitions/checks/keychain_text.h"
#include "SiteFTP/definitions/checks/site_prompts.h"
#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"
#include "platform/net/verir/verir_exception.h"

using QVVerIR::VerIRException;

namespace {

constexpr char kDataChannelFailed[] = "DATA_CHANNEL_FAILED";
// 31 characters with the extension; the next name has 32. A server that stops at 31 so takes the
// first and refuses the second.
constexpr char kShortProbeName[] = "QL_456789012345678901234567.htm";
constexpr char kLongProbeName[] = "QL_4567890123456789012345678.htm";
// Counts prompts, not attempts: the first attempt comes before any prompt, so a log-in can be
// refused four times.
constexpr int kLoginPrompts = 3;
// How long a connection just made answers for the server: the checks
// before each step of one action would otherwise connect anew each time.
constexpr auto kFreshConnection = std::chrono::seconds(5);

void ShowText(const char16_t* key) {
  CString text;
  AfxMessageBox(GetLocalizedString(text, key), MB_OK);
}

const char16_t* ProtocolKey(int accessType) {
  switch (accessType) {
    case kAccessFTP: return u"sitesetup/protocol/ftp";
    case kAccessSFTP: return u"sitesetup/protocol/sftp";
    case kAccessWebDAV: return u"sitesetup/protocol/webdav";
    case kAccessLocalFolder: return u"sitesetup/protocol/lan";
    default: return nullptr;
  }
}

const char16_t* FirstTimeKey(int accessType) {
  switch (accessType) {
    case kAccessFTP: return u"sitemanager/dialogs/password info/first time/ftp";
    case kAccessSFTP: return u"sitemanager/dialogs/password info/first time/sftp";
    default: return u"sitemanager/dialogs/password info/first time/webdav";
  }
}

std::unique_ptr<SiteProgress> ValidationProgress(const CString& siteName) {
  std::unique_ptr<SiteProgress> progress = GetSitePrompts().MakeProgress();
  CString title;
  progress->SetTitle(GetLocalizedString(title, u"sitemanager/validate remote connection"));
  progress->SetText(siteName);
  return progress;
}

}  // namespace

// Drops an open channel and connects anew. quiet holds back only the message about a refused
// log-in; other failures are shown regardless. errorCode may be null and is not written on
// success.
bool CSiteInfo::ValidateRemoteConnection(bool quiet, int* errorCode) {
  const std::unique_ptr<SiteProgress> progress = ValidationProgress(m_SiteName);
  const int savedState = m_ConnectionState;
  m_ConnectionState = kSiteEnabled;
  try {
    const bool connected = GetChannel(true) != nullptr;
    m_ConnectionState = savedState;
    if (!connected && errorCode) *errorCode = QVVerIR::kNetBadParameters;
    return connected;
  } catch (const VerIRException& failure) {
    m_ConnectionState = savedState;
    if (errorCode) *errorCode = failure.code();
    // Asked before the code, because such a failure can carry kNetConnectFailed, which the switch
    // below would report as an unavailable service.
    if (failure.detail() == kDataChannelFailed) {
      ShowText(u"site/quillorist/cant verify connection");
      return false;
    }
    switch (failure.code()) {
      case QVVerIR::kNetLoginFailed: {
        if (quiet) break;
        CString protocol;
        // An access type without a key leaves the protocol empty, and the message is shown all the
        // same.
        if (const char16_t* key = ProtocolKey(m_pRemoteAccess->m_AccessType)) GetLocalizedString(protocol, key);
        LocalizedMessageBoxFormat(u"sitemanager/errors/authentication error", MB_OK | MB_ICONERROR, protocol);
        break;
      }
      case QVVerIR::kNetUnknownHost:
        LocalizedMessageBoxFormat(u"sitemanager/errors/unknown host error", MB_OK, m_pRemoteAccess->m_Host);
        break;
      case QVVerIR::kNetConnectFailed:
      case QVVerIR::kNetTimedOut:
      case QVVerIR::kNetChannelClosed:
      case QVVerIR::kNetRemoteIoError: ShowText(u"sitemanager/errors/service unavailable"); break;
      case QVVerIR::kNetResourceDoesntExist:
      case QVVerIR::kNetNotDirectory: ShowText(u"sitemanager/errors/incorrect dir"); break;
      case QVVerIR::kNetMethodNotAllowed: ShowText(u"sitemanager/errors/method not allowed"); break;
      case QVVerIR::kNetAccessDenied: ShowText(u"sitemanager/errors/access denied"); break;
      default: break;
    }
    return false;
  }
}

// A channel that was made stays open, even on a switched-off site. The caller is not told whether
// there is one.
void CSiteInfo::ConnectUnreported() {
  const std::unique_ptr<SiteProgress> progress = ValidationProgress(m_SiteName);
  const int savedState = m_ConnectionState;
  m_ConnectionState = kSiteEnabled;
  try {
    GetChannel(true);
  } catch (const VerIRException&) {
    // Told by the tests that follow.
  }
  m_ConnectionState = savedState;
}

bool CSiteInfo::TestConnection(CString& errorText) {
  // Stays empty even when the test fails, since ValidateRemoteConnection speaks to the user
  // itself.
  errorText.Empty();
  const bool connected = ValidateRemoteConnection(false, nullptr);
  // The test must not leave a switched-off site usable.
  if (m_ConnectionState != kSiteEnabled) DisconnectChannel();
  return connected;
}

bool CSiteInfo::EnsureConnection() {
  if (m_pRemoteAccess->HasChannelConnectedWithin(kFreshConnection)) return true;
  // Here a single attempt decides: no prompt follows, and a failure does not switch the site off.
  if (m_Controlled == 2) return ValidateRemoteConnection(false, nullptr);
  CRemoteAccess& access = *m_pRemoteAccess;
  // The publishing server's log-in is taken only when the site has neither user nor password, so
  // it does not replace one that was entered.
  if (UsesPublishingServer() && access.m_User.IsEmpty() && access.m_Password.IsEmpty()) {
    if (PublishingServerRecord* server = GetPublishingServer()) server->GetLogin(access.m_User, access.m_Password);
  }
  // With a log-in that stays wrong, prompts runs through -1, 0, 1 and 2, one attempt each. The
  // first and last attempts are quiet: the first is followed by a prompt with an explanation, the
  // last by the message about the limit.
  for (int prompts = -1;;) {
    int code = 0;
    if (ValidateRemoteConnection(prompts == -1 || prompts == kLoginPrompts - 1, &code)) return true;
    // Another log-in helps only against a refused one; any other failure goes straight to
    // switching the site off.
    if (code != QVVerIR::kNetLoginFailed) break;
    if (++prompts == kLoginPrompts) {
      LocalizedMessageBox(u"AdminServer/max ftp server logins", MB_OK | MB_ICONINFORMATION);
      break;
    }
    if (!PromptForCredentials(prompts == 0)) break;
  }
  CString reason;
  SetConnectionState(kSiteSwitchedOff,
                     FormatLocalizedString(reason, u"action bar/site disbled/Disable Site Info", m_SiteName));
  return false;
}

// Puts a log-in into the site, from the keychain or from the user. A stored pair is used unasked
// the first time; if it was refused, the next call shows it in the prompt to be corrected. False
// means the user cancelled, and then neither the site nor the keychain has changed.
bool CSiteInfo::PromptForCredentials(bool firstTime) {
  CRemoteAccess& access = *m_pRemoteAccess;
  const CString userAccount = m_RootURL + u"-FTP-User";
  const CString passwordAccount = m_RootURL + u"-FTP-Password";
  SiteLoginPrompt prompt;
  CString storedUser, storedPassword;
  const bool hasUser = LoadKeychainText(userAccount, storedUser);
  // The password is looked up only beside a stored user; without one, nothing counts as stored.
  const bool hasPassword = hasUser && LoadKeychainText(passwordAccount, storedPassword);
  if (hasPassword && firstTime) {
    access.m_User = storedUser;
    access.m_Password = storedPassword;
    return true;
  }
  if (hasUser) {
    prompt.user = storedUser;
    prompt.password = storedPassword;
  }
  // Nothing is remembered where it could only be kept readable.
  prompt.offerRemember = KeychainCanProtect();
  if (firstTime)
    FormatLocalizedString(prompt.explanation, FirstTimeKey(access.m_AccessType), access.m_Host, m_SiteName);
  if (!GetSitePrompts().AskSiteLogin(*this, prompt)) return false;
  access.m_User = prompt.user;
  access.m_Password = prompt.password;
  if (prompt.offerRemember && prompt.remember) {
    SaveKeychainText(userAccount, prompt.user);
    SaveKeychainText(passwordAccount, prompt.password);
  } else {
    // Reached also when remembering was not offered, so an older stored log-in does not outlive
    // the one just entered.
    EraseKeychainText(userAccount);
    EraseKeychainText(passwordAccount);
  }
  return true;
}

// The shorter name goes first and the first failure ends the uploads. One upload therefore means
// that only the longer name was refused, and none means that the test says nothing about long
// names.
bool CSiteInfo::CheckLongFileNames(CString& errorText) {
  QVVerIR::NetChannel* channel = nullptr;
  try {
    channel = GetChannel(false);
  } catch (const VerIRException&) {
    channel = nullptr;
  }
  if (!channel) {
    GetLocalizedString(errorText, u"sitemanager/errors/service unavailable");
    return false;
  }
  int uploaded = 0;
  try {
    for (const char* name : {kShortProbeName, kLongProbeName}) {
      // Each name gets its own stream, as an upload reads its stream to the end.
      std::istringstream text("test");
      RunChannelOperation(
          [&](QVVerIR::NetCallback* callback) { channel->putFile(text, QVVerIR::URI(name), 0, callback); });
      ++uploaded;
    }
  } catch (const VerIRException&) {
    // The names that went up are removed below.
  }
  for (int i = 0; i < uploaded; ++i) {
    // Each removal has its own try, so that a failure on the first name does not keep the second
    // from being removed.
    try {
      const char* name = i == 0 ? kShortProbeName : kLongProbeName;
      RunChannelOperation([&](QVVerIR::NetCallback* callback) { channel->deleteFile(QVVerIR::URI(name), callback); });
    } catch (const VerIRException&) {
      // A probe file left behind does no harm to the site.
    }
  }
  if (uploaded == 2) {
    errorText.Empty();
    return true;
  }
  GetLocalizedString(errorText, uploaded == 1 ? u"sitesetup/wizard/error/conn/no long filename support"
                                              : u"sitesetup/wizard/error/conn/unable to verify long filename support");
  return false;
}
