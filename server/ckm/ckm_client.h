// The program's client of one publishing server's connection-key manager:
// one per server entry, owning its connection, the login session and the
// logged-in user's data. Texts go out as UTF-8 and come back as UTF-16; a
// failed call either logs in again and is repeated (an expired session) or
// is shown to the user, and the operation answers its failure value. The
// login procedure and the error dialog belong to the server entries, which
// the client asks through its host.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "server/ckm/ckm_connection.h"
#include "server/ckm/ckm_results.h"

// Why a login is asked for; the login dialog shows it.
enum LoginReason : int {
  kLoginEstablish = 0,
  kLoginRestore = 1,
  kLoginRetry = 2,
  kLoginReauthenticate = 3,
  kLoginSessionExpired = 4,
  kLoginReenabled = 5,
  kLoginAdminister = 6,
};

// A failed call as the user is shown it.
struct CAdminServerException {
  static constexpr int kFailedCall = 2;
  // The detail of a fault that says the session is not valid.
  static constexpr char16_t kInvalidSession[] = u"201";

  int kind = kFailedCall;
  CString message;
  CString detail;
  int code = 0;
};

// A login that the server answers by asking for a key digest first.
class CServerNeedsKeyDigestException {};

class CKMClient;

class CKMSessionHost {
 public:
  virtual ~CKMSessionHost() = default;
  // Logs the client in anew for the reason; false when no login came
  // about (the user cancelled, or the attempts ran out).
  virtual bool EnsureLogin(CKMClient& client, LoginReason reason) = 0;
  virtual void ShowServerException(const CAdminServerException& exception, const CString& serverAddress) = 0;
  // SHA-256 digests (lower-case hexadecimal) of the certificates the user
  // approved for the endpoint.
  virtual std::vector<std::string> ApprovedCertificates(const std::string& endpoint) = 0;
};

class CKMClient {
 public:
  static constexpr long kTimeoutSeconds = 20;
  static constexpr long kSearchStretch = 4;
  static constexpr long kSearchControlStretch = 80;
  static constexpr long kGroupStretch = 6;
  static constexpr char16_t kRolelessVersion[] = u"Quillory key server,3.0";

  CKMClient(const CString& endpoint, const CString& serverAddress, CKMSessionHost& host);
  ~CKMClient();
  CKMClient(const CKMClient&) = delete;
  CKMClient& operator=(const CKMClient&) = delete;

  bool HasSession() const { return !sessionId_.empty(); }
  void ClearSession();
  // A login not to be remembered keeps no password past itself.
  void ForgetPassword() { password_.Empty(); }

  // Sessionless calls. GetVersion shows a failure and answers an empty
  // text; CanLogin answers false for a fault of the server's own and
  // throws CAdminServerException for any other failure; Login throws it
  // on failure, and CServerNeedsKeyDigestException (leaving no session)
  // when the server wants a key digest first.
  CString GetVersion();
  // The version call without a message: kCkmOk (the version stored) or
  // the failure's code.
  int ProbeVersion();
  bool CanLogin(const CString& user, const CString& password);
  void Login(const CString& user, const CString& password);

  // The operations on users, sites and keys; null, false, empty or 2 when
  // they fail (the user has been told).
  std::unique_ptr<AutoDisposePtrArray<ASSite>> GetAllConnectionKeys();
  std::unique_ptr<AutoDisposePtrArray<ASUser>> GetAllUsers(const CString& search, bool& incomplete);
  std::unique_ptr<AutoDisposePtrArray<ASUser>> GetUsersInGroup(const CString& group);
  std::unique_ptr<AutoDisposePtrArray<ASSiteUser>> GetSiteUsers(const CString& siteId);
  bool AddSiteUser(const CString& siteId, const CString& email, bool isUser, const CString& role, const CString& extra);
  enum BatchResult : int { kBatchDone = 0, kBatchUserLimit = 1, kBatchFailed = 2 };
  int BatchUpdateUsers(const CString& siteId, const AutoDisposePtrArray<ASUserChange>& changes);
  CString CreateSite(const CString& connectionKey);
  bool RemoveSite(const CString& siteId);
  CString GetSiteKey(const CString& siteId);
  bool UpdateSiteKey(const CString& siteId, const CString& connectionKey);

  // The user's role in the site; a server of the first version has no
  // roles and answers "-" without a call. The plain query fails quietly,
  // the retrying one logs in again or shows the failure.
  bool GetSessionRole(const CString& siteId, CString& role);
  bool GetSessionRoleRetrying(const CString& siteId, CString& role);

  static void WarnDuplicateSite(const CString& first, const CString& second);

  static std::string ToUTF8(const CString& text);
  static CString FromUTF8(const std::optional<std::string>& text);

  CAdminServerException FaultToException(int code, const CkmFault& fault) const;
  // True when the failed call is to be repeated, a new session standing.
  bool HandleFault(int code, const CkmFault& fault);

  // The searches wait longer: a user search 4 times (80 times while the
  // Control key is down as it starts), a group's members 6 times.
  enum class Stretch { kNone, kSearch, kGroup };
  static long StretchedTimeout(long seconds, Stretch stretch);

  // Settings; tests shorten the time-outs.
  void SetTimeoutSeconds(long seconds) { timeoutSeconds_ = seconds; }
  void SetKeepAlive(bool keep) { keepAlive_ = keep; }

  const CString& GetUser() const { return user_; }
  const CString& GetPassword() const { return password_; }
  const CString& GetEmail() const { return email_; }
  const CString& GetName() const { return name_; }
  const CString& GetServerAddress() const { return serverAddress_; }
  const CString& GetServerVersion() const { return serverVersion_; }
  bool IsAdmin() const { return isAdmin_; }
  bool NeedsKeyDigest() const { return needKeyDigest_; }
  const std::string& GetEndpoint() const { return endpoint_; }
  // The certificate the server showed at the last secure handshake.
  const std::string& GetCertificateFingerprint() const { return connection_.CertificateFingerprint(); }

 private:
  struct Watch {
    int id;
    const char16_t* name;
  };

  // One exchange with the time-outs of the stretch.
  int Call(const CkmRequest& request, CkmResultKind kind, CkmResult& result, CkmFault& fault,
           Stretch stretch = Stretch::kNone, const Watch* watch = nullptr);
  // The calling pattern of the operations: the request made anew (with the
  // session of the moment) and repeated while HandleFault says so; false
  // when it gives up. special sees a fault first and may end the
  // operation itself.
  bool CallRetrying(const std::function<CkmRequest()>& request, CkmResultKind kind, CkmResult& result,
                    Stretch stretch = Stretch::kNone, const Watch* watch = nullptr,
                    const std::function<bool(const CkmFault&)>& special = {});
  int AskVersion(CkmFault& fault);
  CkmParameter Session() const { return CkmText(sessionId_); }

  CString user_;
  CString password_;
  CString email_;
  CString name_;
  CString serverAddress_;
  bool isAdmin_ = false;
  bool needKeyDigest_ = false;
  std::string endpoint_;
  std::string sessionId_;
  CkmConnection connection_;
  CString serverVersion_;

  CKMSessionHost& host_;
  std::string entityNamespace_;
  long timeoutSeconds_ = kTimeoutSeconds;
  bool keepAlive_ = true;
};
