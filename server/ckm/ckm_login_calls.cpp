// The sessionless calls (the server's version and the two steps of a
// login) and the user's role in a site.
#include "server/ckm/ckm_client.h"

namespace {

constexpr int kVersionWatch = 21670;
constexpr int kCanLoginWatch = 21667;
constexpr int kLoginWatch = 21668;

}  // namespace

// Failure is shown through the host and returned as an empty string; ProbeVersion asks the same
// question silently and hands back the code.
CString CKMClient::GetVersion() {
  CkmFault fault;
  const int code = AskVersion(fault);
  if (code != kCkmOk) {
    host_.ShowServerException(FaultToException(code, fault), serverAddress_);
    return CString();
  }
  return serverVersion_;
}

int CKMClient::ProbeVersion() {
  CkmFault fault;
  return AskVersion(fault);
}

// serverVersion_ changes only on success, so after a failed call the role methods still compare
// against the version learned before.
int CKMClient::AskVersion(CkmFault& fault) {
  static constexpr Watch kWatch{kVersionWatch, u"CKM Get Version: Soap message"};
  CkmResult result;
  const int code = Call({"getVersion", {}}, CkmResultKind::kText, result, fault, Stretch::kNone, &kWatch);
  if (code == kCkmOk) serverVersion_ = FromUTF8(result.text);
  return code;
}

bool CKMClient::CanLogin(const CString& user, const CString& password) {
  static constexpr Watch kWatch{kCanLoginWatch, u"CKM CanLogin: Soap message"};
  CkmResult result;
  CkmFault fault;
  const int code = Call({"canLogin", {CkmText(ToUTF8(user)), CkmText(ToUTF8(password))}}, CkmResultKind::kBoolean,
                        result, fault, Stretch::kNone, &kWatch);
  // This one fault is taken as the server's refusal of the credentials and becomes a plain false;
  // other failures are thrown, so callers can tell "no" from "no answer".
  if (code == kCkmOtherFault) return false;
  if (code != kCkmOk) throw FaultToException(code, fault);
  return result.flag.value_or(false);
}

void CKMClient::Login(const CString& user, const CString& password) {
  static constexpr Watch kWatch{kLoginWatch, u"CKM Login: Soap message"};
  CkmResult result;
  CkmFault fault;
  const int code = Call({"login", {CkmText(ToUTF8(user)), CkmText(ToUTF8(password))}}, CkmResultKind::kLoginSession,
                        result, fault, Stretch::kNone, &kWatch);
  if (code != kCkmOk) throw FaultToException(code, fault);
  // A successful reply without a session is accepted as an empty one: blank session id, not an
  // administrator, no key digest.
  const server::tns2__LoginSession session = result.session.value_or(server::tns2__LoginSession{});
  sessionId_ = session.sessionId.value_or(std::string());
  user_ = user;
  password_ = password;
  isAdmin_ = session.isAdmin.value_or(false);
  needKeyDigest_ = session.needKeyDigest.value_or(false);
  email_ = FromUTF8(session.email);
  name_ = FromUTF8(session.name);
  // The demand is known only after the login has succeeded and its values are stored, hence the
  // clearing before the throw.
  if (needKeyDigest_) {
    ClearSession();
    throw CServerNeedsKeyDigestException();
  }
}

bool CKMClient::GetSessionRole(const CString& siteId, CString& role) {
  // Answers "-" without a call for this one version, so the version has to be fetched first for
  // the shortcut to apply.
  if (serverVersion_ == kRolelessVersion) {
    role = u"-";
    return true;
  }
  CkmResult result;
  CkmFault fault;
  if (Call({"getSessionRole", {Session(), CkmText(ToUTF8(siteId))}}, CkmResultKind::kText, result, fault) != kCkmOk)
    return false;
  role = FromUTF8(result.text);
  return true;
}

// Like GetSessionRole, but the request is built inside the lambda, so an attempt after a new login
// carries the new session. On failure role keeps its old value.
bool CKMClient::GetSessionRoleRetrying(const CString& siteId, CString& role) {
  if (serverVersion_ == kRolelessVersion) {
    role = u"-";
    return true;
  }
  CkmResult result;
  if (!CallRetrying(
          [&] {
            return CkmRequest{"getSessionRole", {Session(), CkmText(ToUTF8(siteId))}};
          },
          CkmResultKind::kText, result))
    return false;
  role = FromUTF8(result.text);
  return true;
}
