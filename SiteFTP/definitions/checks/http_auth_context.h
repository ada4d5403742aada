// Credentials for a web server or proxy that refused a request of the site
// code: the realm worked out from the server's challenge, the user name and
// password stored for that server and realm (or for the proxy), the HTTP
// log-in prompt when they are missing or wrong, and what the user chose to
// keep.
#pragma once

#include <map>

#include "platform/base/strings/cstring.h"

// Answers of ParseAuthChallenge.
constexpr int kChallengeUnusable = 0;
constexpr int kChallengeWithParameters = 1;
constexpr int kChallengeNegotiate = 2;

// Answers of HTTPAuthContext::Authenticate.
constexpr int kAuthNoChallenge = 0;
constexpr int kAuthCancelled = 1;
constexpr int kAuthNotStored = 2;
constexpr int kAuthStored = 3;
constexpr int kAuthEntered = 4;

// The keychain key of the proxy's credentials.
inline constexpr char16_t kProxyCredentialsKey[] = u"Network Proxy Settings";
// The realm standing for the Negotiate scheme.
inline constexpr char16_t kNegotiateRealm[] = u"=%Negotiate%=";

using AuthParameters = std::map<CString, CString>;

// "Basic " or "Digest " with name=value parameters, or "Negotiate"; the
// scheme's name goes into the map with an empty value.
int ParseAuthChallenge(const CString& challenge, AuthParameters& parameters);
// name=value or name="value"; at least three characters after the "=".
bool ParseAuthParameter(const CString& item, CString& name, CString& value);

class HTTPAuthContext {
 public:
  // host: the authority of the refused address.
  void SetChallenge(const CString& address, const CString& challenge);
  int Authenticate(bool forcePrompt, bool promptWhenMissing, bool proxy);
  int ReadRealm();
  bool AskCredentials(bool proxy);

  CString serverUser;
  CString serverPassword;
  CString proxyUser;
  CString proxyPassword;
  CString host;
  CString realm;
  bool remember = true;
  CString challenge;
};
