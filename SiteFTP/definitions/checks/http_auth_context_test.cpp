/*
 * Checks how challenges are parsed and how Authenticate chooses between the keychain and the
 * prompt. The fixture seeds keychain items under the same keys that Authenticate builds, and the
 * scripted prompt records each log-in it is asked for, so the tests can tell a silent answer from
 * a question. Several tests reuse one context across calls, so later expectations depend on
 * credentials and keychain items left by the earlier steps.
 */
#include "SiteFTP/definitions/checks/http_auth_context.h"

#include "SiteFTP/definitions/checks/keychain_text.h"
#include "SiteFTP/definitions/checks/site_checks_test_support.h"

namespace {

using site_checks_testing::SiteChecksTest;

class HttpCredentials : public SiteChecksTest {
 protected:
  // A null password stores the user name alone, the half-filled state in which Authenticate must
  // not report stored credentials.
  static void Store(const CString& key, const CString& user, const CString* password) {
    ASSERT_TRUE(SaveKeychainText(key + u"-User", user));
    if (password) {
      ASSERT_TRUE(SaveKeychainText(key + u"-Password", *password));
    }
  }
};

TEST_F(HttpCredentials, ChallengesGiveTheirRealmOrAreUnusable) {
  // "Basic" lacks the space that the scheme test wants, while "Basic " passes it but leaves
  // nothing from position 6 on. The other refused Basic rows fail on a single item: a value too
  // short, a quote left open, or no equals sign, as with the trailing x.
  const struct {
    const char16_t* challenge;
    int result;
    const char16_t* realm;  // null: unchanged
  } cases[] = {
      {u"Basic realm=\"Members only\"", kChallengeWithParameters, u"Members only"},
      {u"basic realm=abc, charset=UTF-8", kChallengeWithParameters, u"abc"},
      {u"Digest realm=\"r1\",  nonce=\"xyz123\", qop=\"auth\"", kChallengeWithParameters, u"r1"},
      {u"Negotiate", kChallengeNegotiate, kNegotiateRealm},
      {u"Negotiate abcdef==", kChallengeNegotiate, kNegotiateRealm},
      {u"Basic", kChallengeUnusable, nullptr},
      {u"Basic ", kChallengeUnusable, nullptr},
      {u"Basic realm=ab", kChallengeUnusable, nullptr},
      {u"Basic realm=\"\"", kChallengeUnusable, nullptr},
      {u"Basic realm=\"abc", kChallengeUnusable, nullptr},
      {u"Basic realm", kChallengeUnusable, nullptr},
      {u"Basic realm=\"ok!\", x", kChallengeUnusable, nullptr},
      {u"Bearer realm=\"api\"", kChallengeUnusable, nullptr},
      {u"", kChallengeUnusable, nullptr},
  };
  for (const auto& c : cases) {
    HTTPAuthContext context;
    // A realm set beforehand shows whether ReadRealm wrote to it; unusable challenges must leave
    // it alone.
    context.realm = u"before";
    context.SetChallenge(CString(u"http://web.test:8080/a.htm"), CString(c.challenge));
    EXPECT_EQ(context.ReadRealm(), c.result) << pl::ToUtf8(c.challenge);
    EXPECT_EQ(context.realm, CString(c.realm ? c.realm : u"before")) << pl::ToUtf8(c.challenge);
    // The port belongs to the authority, so servers on different ports of one machine get
    // different keychain keys.
    EXPECT_EQ(context.host, CString(u"web.test:8080"));
  }
  AuthParameters parameters;
  // The later of two parameters with the same name wins, because each is assigned into the map.
  ASSERT_EQ(ParseAuthChallenge(CString(u"Basic realm=first, realm=\"second\""), parameters), kChallengeWithParameters);
  EXPECT_EQ(parameters[CString(u"realm")], CString(u"second"));
  EXPECT_EQ(parameters.count(CString(u"Basic")), 1u);
  CString name, value;
  ASSERT_TRUE(ParseAuthParameter(CString(u"realm=abc"), name, value));
  EXPECT_EQ(name, CString(u"realm"));
  EXPECT_EQ(value, CString(u"abc"));
}

TEST_F(HttpCredentials, StoredCredentialsAnswerWithoutAskingUnlessForced) {
  const CString password(u"pw-1");
  Store(CString(u"web.test-Members only"), CString(u"ann"), &password);
  HTTPAuthContext context;
  context.SetChallenge(CString(u"http://web.test/x"), CString(u"Basic realm=\"Members only\""));
  EXPECT_EQ(context.Authenticate(false, true, false), kAuthStored);
  EXPECT_EQ(context.serverUser, CString(u"ann"));
  EXPECT_EQ(context.serverPassword, CString(u"pw-1"));
  EXPECT_TRUE(prompts_.httpLogins.empty());

  // Forced, the prompt opens with them; unticking remember erases them.
  prompts_.httpLogin = [](HttpLoginPrompt& prompt) {
    prompt.password = u"pw-2";
    prompt.remember = false;
    return true;
  };
  EXPECT_EQ(context.Authenticate(true, true, false), kAuthEntered);
  ASSERT_EQ(prompts_.httpLogins.size(), 1u);
  EXPECT_EQ(prompts_.httpLogins[0].user, CString(u"ann"));
  EXPECT_EQ(prompts_.httpLogins[0].realm, CString(u"Members only"));
  EXPECT_TRUE(prompts_.httpLogins[0].message.IsEmpty());
  EXPECT_EQ(context.serverPassword, CString(u"pw-2"));
  CString left;
  // Both items have to be gone; a user name left behind would still prefill a later prompt.
  EXPECT_FALSE(LoadKeychainText(CString(u"web.test-Members only-User"), left));
  EXPECT_FALSE(LoadKeychainText(CString(u"web.test-Members only-Password"), left));
}

TEST_F(HttpCredentials, AUserWithoutPasswordPrefillsThePromptAndEnteredOnesAreKept) {
  Store(CString(u"web.test-=%Negotiate%="), CString(u"bob"), nullptr);
  HTTPAuthContext context;
  context.SetChallenge(CString(u"http://web.test/x"), CString(u"Negotiate"));
  // With both prompt flags off the missing password is only reported, yet the user name has
  // already been loaded into the context.
  EXPECT_EQ(context.Authenticate(false, false, false), kAuthNotStored);
  EXPECT_EQ(context.serverUser, CString(u"bob"));
  EXPECT_TRUE(prompts_.httpLogins.empty());

  // No log-in handler has been set yet, and the test expects the prompt to count as declined.
  EXPECT_EQ(context.Authenticate(false, true, false), kAuthCancelled);
  ASSERT_EQ(prompts_.httpLogins.size(), 1u);
  EXPECT_EQ(prompts_.httpLogins[0].user, CString(u"bob"));

  prompts_.httpLogin = [](HttpLoginPrompt& prompt) {
    prompt.password = u"s3cret";
    return true;
  };
  // The remember flag is still at its initial true, so the entered password goes to the keychain.
  EXPECT_EQ(context.Authenticate(false, true, false), kAuthEntered);
  CString kept;
  ASSERT_TRUE(LoadKeychainText(CString(u"web.test-=%Negotiate%=-Password"), kept));
  EXPECT_EQ(kept, CString(u"s3cret"));
  // Reads the raw profile entry behind the keychain item, to show that the password is not kept
  // there as plain text.
  const CString stored =
      pl::AppProfile().GetProfileString(u"Keychain", u"quillory-web.test-=%Negotiate%=-Password", u"");
  EXPECT_FALSE(stored.IsEmpty());
  EXPECT_EQ(stored.Find(u"s3cret"), -1);
}

TEST_F(HttpCredentials, TheProxyUsesItsOwnKeyAndNoChallenge) {
  const CString password(u"proxy-pw");
  Store(CString(kProxyCredentialsKey), CString(u"relay"), &password);
  HTTPAuthContext context;
  // SetChallenge is not called: the proxy path does not read a challenge, and it fills only the
  // proxy fields.
  EXPECT_EQ(context.Authenticate(false, true, true), kAuthStored);
  EXPECT_EQ(context.proxyUser, CString(u"relay"));
  EXPECT_EQ(context.proxyPassword, CString(u"proxy-pw"));
  EXPECT_TRUE(context.serverUser.IsEmpty());

  // Accepting without changes returns the loaded credentials, which still counts as entered.
  prompts_.httpLogin = [](HttpLoginPrompt&) { return true; };
  EXPECT_EQ(context.Authenticate(true, true, true), kAuthEntered);
  ASSERT_EQ(prompts_.httpLogins.size(), 1u);
  EXPECT_EQ(prompts_.httpLogins[0].message, Text(u"sitesetup/wizard/error/conn/proxyauth"));

  // A server challenge of no usable scheme asks nothing and stores nothing.
  HTTPAuthContext server;
  server.SetChallenge(CString(u"http://web.test/x"), CString(u"Basic"));
  // Even a forced prompt is skipped, because the unusable challenge ends Authenticate before any
  // lookup. The one log-in counted below is the proxy's.
  EXPECT_EQ(server.Authenticate(true, true, false), kAuthNoChallenge);
  EXPECT_EQ(prompts_.httpLogins.size(), 1u);
}

}  // namespace
