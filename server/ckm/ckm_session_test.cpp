// The login of a key manager client against the loopback service, the user
// answering the login dialog: a new TLS server approved and then trusted,
// a changed certificate, plain HTTP, the dialog forced by a re-enabling,
// three refused logins, and the role of a server without roles.
#include "server/ckm/ckm_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/reg/profile.h"
#include "server/ckm/ckm_login_test_support.h"
#include "server/ckm/ckm_test_support.h"

namespace {

using ckm_testing::KeyManagerState;
using notification_testing::LoopbackSoapService;

class CkmSessionTest : public ckm_testing::CkmDialogTest {
 protected:
  // Keep-alive is off so that each call opens its own connection and the server's certificate has
  // to pass again each time. The client reports to session_, which the fixture owns and which
  // therefore outlives the clients made in a test body.
  std::unique_ptr<CKMClient> Client(const LoopbackSoapService& service) {
    const CString endpoint(pl::FromUtf8(service.address(ckm_testing::kServicePath)));
    auto client = std::make_unique<CKMClient>(endpoint, endpoint, session_);
    client->SetKeepAlive(false);
    return client;
  }
  // The default "---" tells an address with no entry from one stored with an empty digest, which
  // is what a server without TLS leaves behind.
  static CString Trusted(const LoopbackSoapService& service) {
    return pl::AppProfile().GetProfileString(u"Trusted QHS Servers",
                                             CString(pl::FromUtf8(service.address(ckm_testing::kServicePath))), u"---");
  }

  CKMSession session_;
};

TEST_F(CkmSessionTest, ANewSecureServerIsApprovedAtTheLoginAndTrustedFromThen) {
  LoopbackSoapService first("urn:unused", true);
  first.ServeKeyManager(KeyManagerState(false));
  auto client = Client(first);
  CertificateCheck check;
  ASSERT_TRUE(session_.VerifyCertificate(*client, check));
  EXPECT_EQ(check.state, kCertificateNewServer);
  EXPECT_EQ(check.digest, CertificateDigestText(first.fingerprint()));
  // A SHA-256 fingerprint has 32 bytes, and each becomes two digits and a space, the last one
  // included: 32 * 3 = 96.
  EXPECT_EQ(check.digest.GetLength(), 96);

  ASSERT_TRUE(session_.EnsureLogin(*client, kLoginEstablish));
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_TRUE(dialogs[0].approvalShown);
  EXPECT_TRUE(client->HasSession());
  // The check before the login only reported the new server; the entry under its address is
  // expected once the approved login has succeeded.
  EXPECT_EQ(Trusted(first), CertificateDigestText(first.fingerprint()));
  EXPECT_EQ(client->GetServerVersion(), u"Quillory key server,3.0");

  // Remembered: the next login asks nothing.
  auto again = Client(first);
  ASSERT_TRUE(session_.VerifyCertificate(*again, check));
  EXPECT_EQ(check.state, kCertificateTrusted);
  ASSERT_TRUE(session_.EnsureLogin(*again, kLoginEstablish));
  // The count stays at one, so the second client logged in from the keychain without a dialog.
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(again->GetUser(), u"ann@example.test");

  // Another certificate at a trusted address is a changed one.
  LoopbackSoapService second("urn:unused", true);
  second.ServeKeyManager(KeyManagerState(false));
  // The second service has an address of its own with no entry yet. Storing the first one's digest
  // there makes it look like a known server whose certificate was replaced.
  pl::AppProfile().WriteProfileString(u"Trusted QHS Servers",
                                      CString(pl::FromUtf8(second.address(ckm_testing::kServicePath))), Trusted(first));
  auto swapped = Client(second);
  ASSERT_TRUE(session_.VerifyCertificate(*swapped, check));
  EXPECT_EQ(check.state, kCertificateChanged);
  EXPECT_EQ(check.digest, CertificateDigestText(second.fingerprint()));
  // Until approved it is taken on no connection.
  EXPECT_EQ(swapped->GetVersion(), u"");
}

TEST_F(CkmSessionTest, APlainServerIsTrustedWithAnEmptyDigest) {
  LoopbackSoapService plain("urn:unused");
  plain.ServeKeyManager(KeyManagerState(false));
  auto client = Client(plain);
  CertificateCheck check;
  ASSERT_TRUE(session_.VerifyCertificate(*client, check));
  // Nothing is stored for the address yet, so the empty digest alone does not make the server
  // trusted. After the login an empty entry exists, it equals the empty digest, and the same check
  // then gives kCertificateTrusted.
  EXPECT_EQ(check.state, kCertificateWithoutTls);
  EXPECT_TRUE(check.digest.IsEmpty());
  ASSERT_TRUE(session_.EnsureLogin(*client, kLoginEstablish));
  EXPECT_EQ(Trusted(plain), u"");
  ASSERT_TRUE(session_.VerifyCertificate(*client, check));
  EXPECT_EQ(check.state, kCertificateTrusted);

  // A re-enabling asks even with the password remembered.
  ASSERT_TRUE(session_.EnsureLogin(*client, kLoginReenabled));
  ASSERT_EQ(dialogs.size(), 2u);
  // The address is already trusted by now, so the dialog has nothing to approve; the remembered
  // password is filled in but still has to be confirmed.
  EXPECT_FALSE(dialogs[1].approvalShown);
  EXPECT_EQ(dialogs[1].password, u"pw");
  EXPECT_EQ(dialogs[1].description, Localized(u"ServerLogin/description/reenabled"));
}

TEST_F(CkmSessionTest, AStoredDigestOfAnotherKindReadsAsANewServer) {
  LoopbackSoapService plain("urn:unused");
  plain.ServeKeyManager(KeyManagerState(false));
  // A TLS digest stored for an address that now answers without TLS differs from the empty digest,
  // yet the result must be kCertificateWithoutTls and not kCertificateChanged.
  pl::AppProfile().WriteProfileString(u"Trusted QHS Servers",
                                      CString(pl::FromUtf8(plain.address(ckm_testing::kServicePath))), u"a1 07 ");
  auto client = Client(plain);
  CertificateCheck check;
  ASSERT_TRUE(session_.VerifyCertificate(*client, check));
  EXPECT_EQ(check.state, kCertificateWithoutTls);
}

TEST_F(CkmSessionTest, ThreeRefusedLoginsEndTheLogin) {
  LoopbackSoapService plain("urn:unused");
  plain.ServeKeyManager(KeyManagerState(false));
  answers = {{u"ann@example.test", u"wrong"}};
  auto client = Client(plain);
  EXPECT_FALSE(session_.EnsureLogin(*client, kLoginEstablish));
  EXPECT_EQ(dialogs.size(), 3u);
  const std::u16string refused = Localized(u"AdminServer/invalid login");
  // Each of the three attempts gives its own refusal, and the third is followed by the message
  // about the limit: three dialogs, four boxes.
  EXPECT_EQ(BoxTexts(), (std::vector<std::u16string>{refused, refused, refused,
                                                     Localized(u"AdminServer/max admin server logins")}));
  EXPECT_FALSE(client->HasSession());
  // A refused login must not leave the server trusted, so the address still has no entry.
  EXPECT_EQ(Trusted(plain), u"---");
}

TEST_F(CkmSessionTest, AnUnreachableServerIsToldOnceWithoutALoginDialog) {
  std::string address;
  {
    // The service lives only in this block. Its address is kept, and by the time the client calls,
    // nothing answers there.
    LoopbackSoapService gone("urn:unused");
    address = gone.address(ckm_testing::kServicePath);
  }
  const CString endpoint(pl::FromUtf8(address));
  CKMClient client(endpoint, endpoint, session_);
  EXPECT_FALSE(session_.EnsureLogin(client, kLoginEstablish));
  // The list records error dialogs as well as login dialogs, so one entry with the error
  // template's kind shows that no login was asked for.
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].kind, ExceptionErrorDialog::kTemplate);
}

TEST_F(CkmSessionTest, OnlyAServerWithRolesIsAskedForTheUsersRole) {
  LoopbackSoapService plain("urn:unused");
  std::string state = KeyManagerState(false);
  plain.ServeKeyManager(state);
  auto client = Client(plain);
  ASSERT_TRUE(session_.EnsureLogin(*client, kLoginEstablish));
  const size_t before = plain.Requests().size();
  CString role;
  ASSERT_TRUE(client->GetSessionRole(u"site-1", role));
  // With version 3.0 the role comes back as "-" and the request count does not move: the call
  // succeeds without asking the server.
  EXPECT_EQ(role, u"-");
  EXPECT_EQ(plain.Requests().size(), before);

  // The text replaced is 23 characters long, and only the version number in it differs.
  state.replace(state.find("Quillory key server,3.0"), 23, "Quillory key server,4.0");
  plain.ServeKeyManager(state);
  answers = {{u"bob@example.test", u"pb"}};
  auto bob = Client(plain);
  // A null key removes the whole section, so the login remembered for the first user cannot be
  // used for the second.
  pl::AppProfile().WriteProfileString(u"Keychain", nullptr, nullptr);
  ASSERT_TRUE(session_.EnsureLogin(*bob, kLoginReenabled));
  ASSERT_TRUE(bob->GetSessionRole(u"site-1", role));
  // "Writers" is the role that the served state gives this user among the members of site-1.
  EXPECT_EQ(role, u"Writers");
  ASSERT_TRUE(bob->GetSessionRoleRetrying(u"site-1", role));
  EXPECT_EQ(role, u"Writers");
}

}  // namespace
