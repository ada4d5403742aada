/*
 * Turns the challenge of a refused request into a realm, then finds the matching user name and
 * password, first in the keychain and, where the caller allows it, by asking the user. For a
 * server, SetChallenge has to come before Authenticate, because the keychain key is built from the
 * host and the realm read out of the stored challenge; the proxy path has a fixed key and needs
 * neither. Authenticate and AskCredentials share the credential fields and the remember flag, so
 * what was loaded prefills the prompt and what was typed is what gets saved.
 */
#include "SiteFTP/definitions/checks/http_auth_context.h"

#include "SiteFTP/definitions/checks/keychain_text.h"
#include "SiteFTP/definitions/checks/site_prompts.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

bool ParseAuthParameter(const CString& item, CString& name, CString& value) {
  const int equals = item.Find(u'=');
  // Counting three characters after the equals sign also makes the index below valid and leaves a
  // quoted value at least one character: realm="" has two and is refused.
  if (equals < 0 || item.GetLength() - equals - 1 < 3) return false;
  name = item.Left(equals);
  if (item[equals + 1] == u'"') {
    if (item[item.GetLength() - 1] != u'"') return false;
    // For realm="abc" the length is 11 and equals is 5, so this takes 3 characters from index 7.
    value = item.Mid(equals + 2, item.GetLength() - equals - 3);
  } else {
    value = item.Mid(equals + 1);
  }
  return true;
}

int ParseAuthChallenge(const CString& challenge, AuthParameters& parameters) {
  int start = 0;
  if (challenge.Left(6).CompareNoCase(u"Basic ") == 0) {
    parameters[CString(u"Basic")] = CString();
    start = 6;
  } else if (challenge.Left(7).CompareNoCase(u"Digest ") == 0) {
    parameters[CString(u"Digest")] = CString();
    start = 7;
  } else if (challenge.Left(9).CompareNoCase(u"Negotiate") == 0) {
    parameters[CString(u"Negotiate")] = CString();
    // Text after the scheme word is left unparsed, so a token there cannot make the challenge
    // unusable.
    return kChallengeNegotiate;
  } else {
    return kChallengeUnusable;
  }
  const int length = challenge.GetLength();
  if (start >= length) return kChallengeUnusable;
  while (start < length) {
    int comma = challenge.Find(u',', start);
    if (comma < 0) comma = length;
    CString item = challenge.Mid(start, comma - start);
    item.Trim();
    CString name, value;
    // Items stored before a bad one stay in the map, so the result has to be checked before the
    // map is read.
    if (!ParseAuthParameter(item, name, value)) return kChallengeUnusable;
    parameters[name] = value;
    start = comma + 1;
    while (start < length && IsBlank(challenge[start])) ++start;
  }
  return kChallengeWithParameters;
}

void HTTPAuthContext::SetChallenge(const CString& address, const CString& text) {
  host = CString(pl::FromUtf8(QVVerIR::URI(pl::ToUtf8(address.View())).GetAuthority()));
  challenge = text;
}

int HTTPAuthContext::ReadRealm() {
  if (challenge.IsEmpty()) return kChallengeUnusable;
  AuthParameters parameters;
  const int result = ParseAuthChallenge(challenge, parameters);
  if (result == kChallengeNegotiate) {
    realm = kNegotiateRealm;
  } else if (result == kChallengeWithParameters) {
    if (auto found = parameters.find(CString(u"realm")); found != parameters.end()) realm = found->second;
  }
  return result;
}

int HTTPAuthContext::Authenticate(bool forcePrompt, bool promptWhenMissing, bool proxy) {
  CString key;
  if (proxy) {
    key = kProxyCredentialsKey;
  } else {
    if (ReadRealm() == kChallengeUnusable) return kAuthNoChallenge;
    key = host + u"-" + realm;
  }
  CString& user = proxy ? proxyUser : serverUser;
  CString& password = proxy ? proxyPassword : serverPassword;
  int result = kAuthNotStored;
  // The user is loaded first and stays filled in when the password is missing, which lets the
  // prompt open with a known name; only the pair counts as stored.
  if (LoadKeychainText(key + u"-User", user) && LoadKeychainText(key + u"-Password", password)) {
    remember = true;
    result = kAuthStored;
  }
  if (forcePrompt || (promptWhenMissing && result == kAuthNotStored)) {
    // From here a declined prompt gives kAuthCancelled, even if stored credentials were found
    // above.
    result = kAuthCancelled;
    if (AskCredentials(proxy)) {
      if (remember) {
        SaveKeychainText(key + u"-User", user);
        SaveKeychainText(key + u"-Password", password);
      } else {
        EraseKeychainText(key + u"-User");
        EraseKeychainText(key + u"-Password");
      }
      result = kAuthEntered;
    }
  }
  return result;
}

bool HTTPAuthContext::AskCredentials(bool proxy) {
  HttpLoginPrompt prompt;
  prompt.realm = realm;
  if (proxy) GetLocalizedString(prompt.message, u"sitesetup/wizard/error/conn/proxyauth");
  prompt.user = proxy ? proxyUser : serverUser;
  prompt.password = proxy ? proxyPassword : serverPassword;
  prompt.remember = remember;
  // Returning before the assignments keeps the credentials and the remember flag as they were when
  // the prompt is declined.
  if (!GetSitePrompts().AskHttpLogin(prompt)) return false;
  (proxy ? proxyUser : serverUser) = prompt.user;
  (proxy ? proxyPassword : serverPassword) = prompt.password;
  remember = prompt.remember;
  return true;
}
