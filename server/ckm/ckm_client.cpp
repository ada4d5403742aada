/*
 * Carries a call from request to outcome. CallRetrying builds a request, Call makes one exchange
 * on the connection, and a failure goes to HandleFault, which has FaultToException sort it and
 * then asks the host either to log in or to show it. The detail kInvalidSession is the mark
 * between the two: it alone leads to a new login, and a login that succeeds sends CallRetrying
 * round again.
 */
#include "server/ckm/ckm_client.h"

#include <strings.h>

#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/reg/profile.h"
#include "platform/win/input/window_input.h"
#include "shell/app/utilities/stop_watches.h"

namespace {

// Fault texts by which the server says the session is gone; the first two
// begin a longer text.
constexpr char kSessionValidationPrefix[] = "SessionManager. No Session Validation";
constexpr char kNoSessionValidationPrefix[] = "No Session Validation";
constexpr char kNoSessionFound[] = "SessionManager. No Session Found";

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const size_t length = std::char_traits<char>::length(prefix);
  return text.size() >= length && strncasecmp(text.data(), prefix, length) == 0;
}

// The first two texts match as beginnings, the third only as a whole: "SessionManager. No Session
// Found." with a final full stop is not taken for an expired session.
bool SaysSessionExpired(const std::string& fault) {
  return StartsWithNoCase(fault, kSessionValidationPrefix) || StartsWithNoCase(fault, kNoSessionValidationPrefix) ||
         strcasecmp(fault.c_str(), kNoSessionFound) == 0;
}

// The URI of the server's entity types, which incoming names are matched
// by: a setting, as it must be the server's.
std::string ConfiguredEntityNamespace() {
  return pl::ToUtf8(pl::AppProfile()
                        .GetProfileString(u"Publishing Server", u"Key Manager Types Namespace",
                                          u"http://entity.keyserver.orvanel.com")
                        .View());
}

}  // namespace

CKMClient::CKMClient(const CString& endpoint, const CString& serverAddress, CKMSessionHost& host)
    : serverAddress_(serverAddress),
      endpoint_(ToUTF8(endpoint)),
      host_(host),
      entityNamespace_(ConfiguredEntityNamespace()) {}

CKMClient::~CKMClient() { ClearSession(); }

// Leaves user_, password_ and needKeyDigest_ as they stand. HasSession goes by sessionId_ alone.
void CKMClient::ClearSession() {
  isAdmin_ = false;
  email_.Empty();
  name_.Empty();
  sessionId_.clear();
}

std::string CKMClient::ToUTF8(const CString& text) { return pl::ToUtf8(text.View()); }

CString CKMClient::FromUTF8(const std::optional<std::string>& text) {
  return text ? CString(pl::FromUtf8(*text)) : CString();
}

CAdminServerException CKMClient::FaultToException(int code, const CkmFault& fault) const {
  CAdminServerException e;
  e.detail = FromUTF8(fault.detail);
  if (fault.string) {
    e.message = FromUTF8(fault.string);
    // Replaces whatever detail the server sent, since HandleFault tells an expired session by this
    // value and not by the message.
    if (SaysSessionExpired(*fault.string)) e.detail = CAdminServerException::kInvalidSession;
  } else {
    FormatLocalizedString(e.message, u"AdminServer/exception error", code);
    // The runtime's own code text stands where the server sent none.
    e.message += FromUTF8(fault.code.empty() ? std::string("SOAP-ENV:Client") : fault.code);
    e.message += u": \n\r";
  }
  e.code = code;
  return e;
}

bool CKMClient::HandleFault(int code, const CkmFault& fault) {
  const CAdminServerException e = FaultToException(code, fault);
  if (e.detail != CAdminServerException::kInvalidSession) {
    host_.ShowServerException(e, serverAddress_);
    return false;
  }
  return host_.EnsureLogin(*this, kLoginSessionExpired);
}

long CKMClient::StretchedTimeout(long seconds, Stretch stretch) {
  switch (stretch) {
    case Stretch::kNone: return seconds;
    case Stretch::kSearch:
      // The high bit of GetKeyState means the key is down. With the default 20 seconds a search
      // waits 80, or 1600 with Control held.
      return seconds * ((GetKeyState(VK_CONTROL) & 0x8000) ? kSearchControlStretch : kSearchStretch);
    case Stretch::kGroup: return seconds * kGroupStretch;
  }
  return seconds;
}

int CKMClient::Call(const CkmRequest& request, CkmResultKind kind, CkmResult& result, CkmFault& fault, Stretch stretch,
                    const Watch* watch) {
  CkmCallSettings settings;
  settings.endpoint = endpoint_;
  settings.timeoutSeconds = StretchedTimeout(timeoutSeconds_, stretch);
  settings.approvedCertificates = host_.ApprovedCertificates(endpoint_);
  // A setting, as what the servers' TLS libraries accept varies.
  settings.securityLevel =
      static_cast<int>(pl::AppProfile().GetProfileInt(u"Publishing Server", u"TLS Security Level", -1));
  settings.keepAlive = keepAlive_;
  // CallRetrying hands in the same result on each round, so it is emptied here lest a failed
  // attempt leave something behind for the next.
  result = CkmResult();
  fault = CkmFault();
  if (watch) StartStopWatch(watch->id, watch->name);
  const int code = connection_.Call(settings, request, kind, entityNamespace_, result, fault);
  if (watch) EndStopWatch(watch->id);
  return code;
}

bool CKMClient::CallRetrying(const std::function<CkmRequest()>& request, CkmResultKind kind, CkmResult& result,
                             Stretch stretch, const Watch* watch, const std::function<bool(const CkmFault&)>& special) {
  for (;;) {
    CkmFault fault;
    // The request is built inside the loop because a login in HandleFault changes the session id;
    // a request kept from the first round would carry the expired one.
    const int code = Call(request(), kind, result, fault, stretch, watch);
    if (code == kCkmOk) return true;
    // Asked before HandleFault, so a fault that special takes is neither shown by the host nor
    // answered with a login.
    if (special && special(fault)) return false;
    if (!HandleFault(code, fault)) return false;
  }
}

void CKMClient::WarnDuplicateSite(const CString& first, const CString& second) {
  LocalizedMessageBoxFormat(u"AdminServer/warn create duplicate site", MB_ICONERROR, first, second);
}
