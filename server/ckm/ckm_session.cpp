/*
 * Logs a client in to its server and keeps a record of the certificates the user accepted.
 * EnsureLogin takes saved credentials from the keychain, lets VerifyCertificate probe the server
 * and compare its certificate digest with the one in the profile, then tries to log in, asking
 * through the login dialog where needed. An accepted certificate is first held in two session
 * fields that ApprovedCertificates reads; EnsureLogin has TrustServer store it once a login has
 * succeeded.
 */
#include "server/ckm/ckm_session.h"

#include <string_view>

#include "SiteFTP/definitions/checks/keychain_text.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"
#include "server/ckm/exception_error_dialog.h"
#include "server/ckm/server_password_dialog.h"
#include "shell/app/utilities/stop_watches.h"

namespace {

constexpr int kVerifyWatch = 21673;
constexpr int kMostAttempts = 3;
constexpr char16_t kTrustedServers[] = u"Trusted QHS Servers";
constexpr char16_t kNothingStored[] = u"---";
// In the profile each byte takes three characters, two digits and a space, so a full digest is 96
// long.
constexpr int kDigestBytes = 32;

// The endpoint is part of the account name, which keeps the credentials of different servers
// apart.
CString Account(const CKMClient& client, const char16_t* part) {
  return CString(pl::FromUtf8(client.GetEndpoint())) + part;
}

// What is stored for the server; a digest of another kind than ours
// (another length) counts as nothing stored.
CString StoredDigest(const CKMClient& client) {
  CString stored =
      pl::AppProfile().GetProfileString(kTrustedServers, CString(pl::FromUtf8(client.GetEndpoint())), kNothingStored);
  if (stored != kNothingStored && !stored.IsEmpty() && stored.GetLength() != 3 * kDigestBytes) stored = kNothingStored;
  return stored;
}

// Reverses CertificateDigestText: "AB CD " becomes "ABCD", the form the client reports.
std::string FingerprintOf(const CString& digest) {
  std::string fingerprint;
  for (char16_t c : digest.View())
    if (c != u' ') fingerprint += static_cast<char>(c);
  return fingerprint;
}

bool IsSecure(const CKMClient& client) { return client.GetEndpoint().starts_with("https:"); }

}  // namespace

// "ABCD" becomes "AB CD ". The last space stays, as the length checks count it; a single character
// left over at the end is dropped.
CString CertificateDigestText(const std::string& fingerprint) {
  std::u16string text;
  for (size_t i = 0; i + 1 < fingerprint.size(); i += 2) {
    text += static_cast<char16_t>(fingerprint[i]);
    text += static_cast<char16_t>(fingerprint[i + 1]);
    text += u' ';
  }
  return CString(text);
}

std::vector<std::string> CKMSession::ApprovedCertificates(const std::string& endpoint) {
  std::vector<std::string> approved;
  const CString stored =
      pl::AppProfile().GetProfileString(kTrustedServers, CString(pl::FromUtf8(endpoint)), kNothingStored);
  if (stored.GetLength() == 3 * kDigestBytes) approved.push_back(FingerprintOf(stored));
  // An approval given in the dialog but not yet stored counts for the endpoint it was given for
  // and no other.
  if (endpoint == approvingEndpoint_ && !approvedFingerprint_.empty()) approved.push_back(approvedFingerprint_);
  return approved;
}

void CKMSession::ShowServerException(const CAdminServerException& exception, const CString& serverAddress) {
  ::ShowServerException(exception, serverAddress);
}

bool CKMSession::VerifyCertificate(CKMClient& client, CertificateCheck& check) {
  StartStopWatch(kVerifyWatch, u"CKM Verify Certificate");
  const int code = client.ProbeVersion();
  const std::string fingerprint = IsSecure(client) ? client.GetCertificateFingerprint() : std::string();
  // A certificate that does not verify and is not yet trusted is the
  // question the login dialog asks; any other failure is shown.
  bool refusedCertificate = false;
  if (code != kCkmOk && !fingerprint.empty()) {
    refusedCertificate = true;
    for (const std::string& approved : ApprovedCertificates(client.GetEndpoint()))
      if (approved == fingerprint) refusedCertificate = false;
  }
  // A failed probe ends the login here unless the certificate is the open question or a version is
  // known.
  if (code != kCkmOk && !refusedCertificate && client.GetVersion().IsEmpty()) {
    EndStopWatch(kVerifyWatch);
    return false;
  }
  const CString stored = StoredDigest(client);
  const CString captured = CertificateDigestText(fingerprint);
  check = CertificateCheck();
  if (captured != stored) {
    check.digest = captured;
    // The empty case is tested first, so a server that used to have a certificate and now shows
    // none is reported as without TLS, not as changed.
    check.state = captured.IsEmpty()         ? kCertificateWithoutTls
                  : stored != kNothingStored ? kCertificateChanged
                                             : kCertificateNewServer;
  }
  EndStopWatch(kVerifyWatch);
  return true;
}

void CKMSession::TrustServer(const CKMClient& client, const CString& digest) {
  pl::AppProfile().WriteProfileString(kTrustedServers, CString(pl::FromUtf8(client.GetEndpoint())), digest);
}

bool CKMSession::EnsureLogin(CKMClient& client, LoginReason reason) {
  // The destructor runs on every way out, early returns and exceptions included, so a pending
  // approval ends with this login.
  struct ApprovalEnds {
    CKMSession& session;
    ~ApprovalEnds() {
      session.approvingEndpoint_.clear();
      session.approvedFingerprint_.clear();
    }
  } approvalEnds{*this};

  CString user = client.GetUser();
  CString password = client.GetPassword();
  client.ClearSession();
  bool remember = false;
  if (LoadKeychainText(Account(client, u"-User"), user)) {
    CString stored;
    if (LoadKeychainText(Account(client, u"-Password"), stored)) {
      password = stored;
      remember = !stored.IsEmpty();
    }
  }
  CertificateCheck check;
  if (!VerifyCertificate(client, check)) return false;
  // Noted before the loop, because the state is reset once the dialog has been answered.
  const bool untrusted = check.state != kCertificateTrusted;
  const CString digest = check.digest;
  // An empty password forces the dialog, so a saved one is not sent before the user has answered
  // the certificate question.
  if (untrusted) password.Empty();

  for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
    if (password.IsEmpty() || reason == kLoginReenabled) {
      if (!RunLoginDialog(client.GetServerAddress(), user, password, reason, remember, check)) return false;
      if (check.state != kCertificateTrusted) {
        // Must be set before CanLogin below, so that the approval is already in place when the
        // client talks to the server again.
        approvingEndpoint_ = client.GetEndpoint();
        approvedFingerprint_ = FingerprintOf(check.digest);
      }
      check.state = kCertificateTrusted;
    }
    try {
      if (client.CanLogin(user, password)) {
        client.Login(user, password);
        // Comes after Login, so a certificate accepted for a login that fails is not stored.
        if (untrusted) TrustServer(client, digest);
        // VerifyCertificate can pass although its probe failed, so the version may still be
        // missing here.
        if (client.GetServerVersion().IsEmpty()) client.ProbeVersion();
        if (remember) {
          SaveKeychainText(Account(client, u"-User"), user);
          SaveKeychainText(Account(client, u"-Password"), password);
        } else {
          EraseKeychainText(Account(client, u"-User"));
          EraseKeychainText(Account(client, u"-Password"));
          client.ForgetPassword();
        }
        return true;
      }
      // The server refused this password, so the saved copy goes; after the exceptions below it is
      // kept, as they do not show it to be wrong.
      EraseKeychainText(Account(client, u"-Password"));
      LocalizedMessageBox(u"AdminServer/invalid login", MB_ICONWARNING);
    } catch (const CAdminServerException& e) {
      ::ShowServerException(e, client.GetServerAddress());
      client.ClearSession();
    } catch (const CServerNeedsKeyDigestException&) {
      LocalizedMessageBox(u"AdminServer/server not configured", MB_ICONERROR);
      client.ClearSession();
    }
    // Makes the next attempt ask again instead of repeating the same password.
    password.Empty();
  }
  LocalizedMessageBox(u"AdminServer/max admin server logins", MB_ICONINFORMATION);
  return false;
}
