/*
 * Tests FetchURL and FetchLocalPage against servers on the local machine and files in scratch
 * folders. The loopback servers answer with fixed responses and record the requests, so a test can
 * check what was sent as well as what came back. Prompts go to the fixture's ScriptedPrompts,
 * which cancels unless the test gives an answer. Tests over the network first set up a
 * ProxyEnvironment, so that the proxy settings of the machine do not steer their requests.
 */
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "SiteFTP/definitions/checks/keychain_text.h"
#include "SiteFTP/definitions/checks/site_checks_test_support.h"
#include "SiteFTP/definitions/working_online.h"
#include "foundation/files/file_url_paths.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/wininet.h"

namespace {

using site_checks_testing::SiteChecksTest;
using site_checks_testing::Wide;

// The proxy settings of the environment, set for one test and put back.
class ProxyEnvironment {
 public:
  // Saves and clears all six variables before setting the ones asked for, so a value from outside
  // cannot mix in. With both arguments null, no_proxy is set to "*" and requests go straight to
  // the server.
  ProxyEnvironment(const char* httpProxy, const char* httpsProxy) {
    for (auto& [name, old] : saved_) {
      if (const char* value = std::getenv(name)) old = value;
      unsetenv(name);
    }
    if (httpProxy) setenv("http_proxy", httpProxy, 1);
    if (httpsProxy) setenv("https_proxy", httpsProxy, 1);
    if (!httpProxy && !httpsProxy) setenv("no_proxy", "*", 1);
  }
  ~ProxyEnvironment() {
    for (const auto& [name, old] : saved_) {
      // A variable that did not exist before is removed, not left behind empty.
      if (old) {
        setenv(name, old->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }

 private:
  std::pair<const char*, std::optional<std::string>> saved_[6] = {{"http_proxy", {}},  {"https_proxy", {}},
                                                                  {"HTTPS_PROXY", {}}, {"no_proxy", {}},
                                                                  {"NO_PROXY", {}},    {"ALL_PROXY", {}}};
};

// The SHA-256 digest of the certificate in lowercase hex, two digits a byte and so 64 characters,
// worked out with OpenSSL apart from the code under test. Empty when the file cannot be opened or
// parsed.
std::string CertificateFingerprint(const std::string& pemFile) {
  std::FILE* file = std::fopen(pemFile.c_str(), "r");
  if (!file) return {};
  X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  std::string hex;
  if (certificate && X509_digest(certificate, EVP_sha256(), digest, &length)) {
    // Two hex digits and the closing zero.
    char byte[3];
    for (unsigned int i = 0; i < length; ++i) {
      std::snprintf(byte, sizeof byte, "%02x", digest[i]);
      hex += byte;
    }
  }
  // Also reached with a null certificate, which X509_free accepts.
  X509_free(certificate);
  return hex;
}

using SiteFetch = SiteChecksTest;

TEST_F(SiteFetch, PagesAreReadAndMustHoldTheRequiredText) {
  const ProxyEnvironment direct(nullptr, nullptr);
  pl::LoopbackHttpServer server([](const pl::LoopbackRequest&) {
    pl::LoopbackResponse response;
    response.body = "<p>marker-42</p>";
    return response;
  });
  CSiteInfo site;
  CString body;
  EXPECT_EQ(site.FetchURL(Wide(server.Url("/a.htm")), body, CString(u"marker-42")), 200);
  EXPECT_EQ(body, CString(u"<p>marker-42</p>"));
  // The server answers 200 here as well; the 404 comes from the missing text.
  EXPECT_EQ(site.FetchURL(Wide(server.Url("/a.htm")), body, CString(u"other")), 404);
  EXPECT_EQ(server.Requests().size(), 2u) << "a missing text is not asked again";
  // The three fetches from here on are turned down before a connection is made: an empty address,
  // a scheme that is not HTTP, and working offline. The request count below therefore stays at 2.
  EXPECT_EQ(site.FetchURL(CString(), body, CString()), 404);
  EXPECT_EQ(site.FetchURL(CString(u"ftp://127.0.0.1/a.htm"), body, CString()), 501);
  SetWorkingOnline(false);
  EXPECT_EQ(site.FetchURL(Wide(server.Url("/a.htm")), body, CString()), 404);
  // The setting is not part of the site object, so it is put back for the tests that follow.
  SetWorkingOnline(true);
  EXPECT_EQ(server.Requests().size(), 2u);
}

// The server plays the proxy and refuses everything, so the named hosts need not exist. The
// targets it records show which port the fetch chose.
TEST_F(SiteFetch, TheDefaultPortsAreTheSchemesAndAGivenPortIsKept) {
  pl::LoopbackHttpServer proxy([](const pl::LoopbackRequest&) {
    pl::LoopbackResponse response;
    response.status = 403;
    response.reason = "Forbidden";
    return response;
  });
  const std::string proxyAddress = "http://" + proxy.HostAndPath("");
  const ProxyEnvironment viaProxy(proxyAddress.c_str(), proxyAddress.c_str());
  CSiteInfo site;
  CString body;
  EXPECT_EQ(site.FetchURL(CString(u"http://web.test:8080/p.htm"), body, CString()), 403);
  // The proxy refuses the tunnel, and the test leaves open which number that failure gives.
  EXPECT_NE(site.FetchURL(CString(u"https://web.test/p.htm"), body, CString()), 200);
  const std::vector<pl::LoopbackRequest> requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "http://web.test:8080/p.htm");
  EXPECT_EQ(requests[1].method, "CONNECT");
  EXPECT_EQ(requests[1].target, "web.test:443");
}

// The first 401 is met with the credentials from the keychain and the request is sent again. The
// second 401 forces the prompt, which nobody answers here, so the fetch ends with 401.
TEST_F(SiteFetch, ARefusedLogInTakesStoredCredentialsThenForcesThePrompt) {
  const ProxyEnvironment direct(nullptr, nullptr);
  pl::LoopbackHttpServer server([](const pl::LoopbackRequest&) {
    pl::LoopbackResponse response;
    response.status = 401;
    response.reason = "Unauthorized";
    response.headers = {{"WWW-Authenticate", "Basic realm=\"shop\""}};
    return response;
  });
  // The keychain entries are named by host and port, then the realm of the challenge, here "shop".
  const CString key = Wide(server.HostAndPath("") + "-shop");
  ASSERT_TRUE(SaveKeychainText(key + u"-User", CString(u"ann")));
  ASSERT_TRUE(SaveKeychainText(key + u"-Password", CString(u"pw")));
  CSiteInfo site;
  CString body;
  EXPECT_EQ(site.FetchURL(Wide(server.Url("/private.htm")), body, CString()), 401);
  ASSERT_EQ(prompts_.httpLogins.size(), 1u) << "the second refusal forces the prompt, which is cancelled";
  EXPECT_EQ(prompts_.httpLogins[0].user, CString(u"ann"));
  // The stored user was copied into the site before the second attempt, and cancelling the prompt
  // does not take it back.
  EXPECT_EQ(site.m_HTTPUser, CString(u"ann"));
  const std::vector<pl::LoopbackRequest> requests = server.Requests();
  ASSERT_FALSE(requests.empty());
  // Shows that the repeated request did carry the stored log-in.
  EXPECT_EQ(requests.back().Header("Authorization"), "Basic YW5uOnB3");
}

// The proxy answers the page itself once the expected header arrives, so web.test is not
// contacted. One 407, one prompt and one repeated request lead to the 200.
TEST_F(SiteFetch, ARefusingProxyIsAskedForItsOwnLogIn) {
  pl::LoopbackHttpServer proxy([](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    if (request.Header("Proxy-Authorization") == "Basic cmVsYXk6cHgtcHc=") {
      response.body = "through";
      return response;
    }
    response.status = 407;
    response.reason = "Proxy Authentication Required";
    response.headers = {{"Proxy-Authenticate", "Basic realm=\"relay\""}};
    return response;
  });
  const std::string proxyAddress = "http://" + proxy.HostAndPath("");
  const ProxyEnvironment viaProxy(proxyAddress.c_str(), nullptr);
  prompts_.httpLogin = [](HttpLoginPrompt& prompt) {
    prompt.user = u"relay";
    prompt.password = u"px-pw";
    prompt.remember = false;
    return true;
  };
  CSiteInfo site;
  CString body;
  EXPECT_EQ(site.FetchURL(CString(u"http://web.test/p.htm"), body, CString()), 200);
  EXPECT_EQ(body, CString(u"through"));
  ASSERT_EQ(prompts_.httpLogins.size(), 1u);
  EXPECT_EQ(prompts_.httpLogins[0].message, Text(u"sitesetup/wizard/error/conn/proxyauth"));
  EXPECT_EQ(site.m_ProxyUser, CString(u"relay"));
  // The proxy's log-in must not end up in the fields meant for the web server.
  EXPECT_TRUE(site.m_HTTPUser.IsEmpty());
}

// Fetches the same page three times with one site object: the user first refuses the certificate,
// then accepts it, and the last time is not asked.
TEST_F(SiteFetch, ACertificateThatDoesNotVerifyIsTakenOnlyOnceTheUserAcceptedIt) {
  const ProxyEnvironment direct(nullptr, nullptr);
  QVVerIR::testing::DavTestServer web;
  std::ofstream(web.root() + "/page.htm") << "secure marker";
  const CString address = Wide("https://127.0.0.1:" + std::to_string(web.tlsPort()) + "/page.htm");
  CSiteInfo site;
  CString body;
  // A refused certificate gives the library's error number, not an HTTP status.
  EXPECT_EQ(site.FetchURL(address, body, CString(u"marker")), static_cast<int>(ERROR_INTERNET_INVALID_CA));
  ASSERT_EQ(prompts_.certificates.size(), 1u);
  EXPECT_EQ(pl::ToUtf8(prompts_.certificates[0].View()), CertificateFingerprint(web.certificate()));
  EXPECT_TRUE(site.m_AcceptedCertificates.empty());

  prompts_.acceptCertificate = true;
  EXPECT_EQ(site.FetchURL(address, body, CString(u"marker")), 200);
  EXPECT_EQ(body, CString(u"secure marker"));
  EXPECT_EQ(site.m_AcceptedCertificates, std::vector<CString>{prompts_.certificates[0]});

  // The prompt would now refuse, so the 200 below can come only from the fingerprint kept in the
  // site.
  prompts_.acceptCertificate = false;
  EXPECT_EQ(site.FetchURL(address, body, CString(u"marker")), 200);
  EXPECT_EQ(prompts_.certificates.size(), 2u) << "an accepted certificate is not asked about again";
}

TEST_F(SiteFetch, LocalPagesAreReadAndAnEmptyOneBecomesAMinimalPage) {
  pl::ScratchFolder folder("ql-local-page");
  std::ofstream(folder.path() + "/full.htm") << "<p>here</p>";
  // Creating the stream is enough to leave a file of zero length, and the temporary closes it at
  // the end of the statement.
  std::ofstream(folder.path() + "/empty.htm");
  CSiteInfo site;
  CString body;
  const std::string base = "file://" + folder.path();
  EXPECT_EQ(site.FetchLocalPage(Wide(base + "/full.htm"), body, CString(u"here")), 200);
  EXPECT_EQ(body, CString(u"<p>here</p>"));
  EXPECT_EQ(site.FetchLocalPage(Wide(base + "/full.htm"), body, CString(u"absent")), 404);
  EXPECT_EQ(site.FetchLocalPage(Wide(base + "/none.htm"), body, CString()), 404);
  EXPECT_EQ(site.FetchLocalPage(Wide(base + "/empty.htm"), body, CString()), 200);
  EXPECT_EQ(body, Wide("<head><title>" + folder.path() + "/empty.htm</title></head><body></body>"));
}

// The program writes a folder's addresses in the drive form, escaped by the
// platform and unescaped by the site list; each reads back as the same file.
TEST_F(SiteFetch, LocalPagesAreReadInEveryAddressFormTheProgramWrites) {
  pl::ScratchFolder folder("ql-local-page");
  std::filesystem::create_directories(folder.path() + "/my site");
  std::ofstream(folder.path() + "/my site/page.htm") << "<p>here</p>";
  const std::u16string windows = pl::FromNative(folder.path() + "/my site/page.htm");
  CString unescaped;
  PathToFileURL(windows.c_str(), unescaped);
  // In order: the platform's escaped form, the same path unescaped, and a POSIX address with the
  // space written as %20.
  const CString addresses[] = {CString(pl::PathToFileURL(windows)), unescaped,
                               Wide("file://" + folder.path() + "/my%20site/page.htm")};
  for (const CString& address : addresses) {
    // A fresh site and body in each round, so a text left from the form before cannot make a
    // failing one pass.
    CSiteInfo site;
    CString body;
    EXPECT_EQ(site.FetchLocalPage(address, body, CString(u"here")), 200) << pl::ToUtf8(address.View());
    EXPECT_EQ(body, CString(u"<p>here</p>"));
  }
}

}  // namespace
