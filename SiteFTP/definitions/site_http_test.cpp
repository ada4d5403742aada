// A site's pages fetched over HTTP from Apache on loopback.
#include "SiteFTP/definitions/site_http.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/working_online.h"
#include "platform/base/strings/testing/wide_text.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/dav_test_server.h"

namespace {

using QVVerIR::testing::DavTestServer;

using text_testing::Wide;

// Gives the test server's login when asked, and counts the questions.
class LoginPrompt final : public HttpCredentialPrompt {
 public:
  // The prompt is installed for just as long as the object lives, so its place in a test decides
  // from when HttpGet can ask.
  LoginPrompt() { SetHttpCredentialPrompt(this); }
  ~LoginPrompt() override { SetHttpCredentialPrompt(nullptr); }
  bool Ask(CSiteInfo& site, const CString&, const CString& challenge, bool repeat) override {
    // Recorded before the decision to answer, so declined questions count as well.
    challenges.push_back(pl::ToUtf8(challenge.View()));
    repeats.push_back(repeat);
    // Declining leaves the site's login as it was.
    if (!give) return false;
    site.m_HTTPUser = Wide(DavTestServer::kUser);
    site.m_HTTPPassword = Wide(DavTestServer::kPassword);
    return true;
  }
  bool give = true;
  std::vector<std::string> challenges;
  std::vector<bool> repeats;
};

class SiteHttpGet : public testing::Test {
 protected:
  void SetUp() override {
    // The two escaped bytes are "é" in UTF-8; the tests compare against the decoded letter and so
    // check the conversion too.
    std::ofstream(server_.root() + "/page.htm") << "<p>caf\xc3\xa9 page</p>";
    server_.handOver(server_.root() + "/page.htm");
  }
  // The online state is global and one test switches it off, so it is put back for the tests that
  // follow.
  void TearDown() override { SetWorkingOnline(true); }
  CString Address(const std::string& path) const {
    return Wide("http://127.0.0.1:" + std::to_string(server_.port()) + path);
  }

  DavTestServer server_;
  // New for each test and without a login until a prompt stores one.
  CSiteInfo site_;
};

TEST_F(SiteHttpGet, StatusAndTextOfAPage) {
  CString text;
  EXPECT_EQ(HttpGet(site_, Address("/page.htm"), text, CString()), 200);
  EXPECT_EQ(text, u"<p>café page</p>");
  EXPECT_EQ(HttpGet(site_, Address("/page.htm"), text, CString(u"café")), 200);
  // The page itself arrives, but the wanted words are not in it, which gives the same 404 as the
  // absent page below.
  EXPECT_EQ(HttpGet(site_, Address("/page.htm"), text, CString(u"missing words")), 404);
  EXPECT_EQ(HttpGet(site_, Address("/none.htm"), text, CString()), 404);
  EXPECT_EQ(HttpGet(site_, CString(), text, CString()), 404);
  // The scheme is refused before any request is sent.
  EXPECT_EQ(HttpGet(site_, CString(u"ftp://127.0.0.1/page.htm"), text, CString()), 501);
  SetWorkingOnline(false);
  EXPECT_EQ(HttpGet(site_, Address("/page.htm"), text, CString()), 404) << "offline";
}

TEST_F(SiteHttpGet, ALoginIsAskedForOnceAndKeptByTheSite) {
  CString text;
  // The site holds no login and no prompt is installed, so the first 401 is returned as it is.
  EXPECT_EQ(HttpGet(site_, Address("/basic/page.htm"), text, CString()), 401) << "nobody to ask";
  LoginPrompt prompt;
  // The first try gets a 401, the prompt stores the login in the site, and the second try
  // succeeds.
  EXPECT_EQ(HttpGet(site_, Address("/basic/page.htm"), text, CString()), 200);
  EXPECT_EQ(text, u"<p>café page</p>");
  ASSERT_EQ(prompt.challenges.size(), 1u);
  EXPECT_EQ(prompt.challenges[0].rfind("Basic", 0), 0u);
  // The first try sends the kept login as Basic; the 401 names Digest, and the second try repeats
  // the login that way without a question.
  EXPECT_EQ(HttpGet(site_, Address("/digest/page.htm"), text, CString()), 200) << "the kept login, in Digest";
  EXPECT_EQ(prompt.challenges.size(), 1u);
  site_.m_HTTPPassword = u"wrong";
  prompt.give = false;
  // The wrong password is sent twice, then the prompt is asked, declines, and the 401 stands. That
  // makes the second question in all.
  EXPECT_EQ(HttpGet(site_, Address("/basic/page.htm"), text, CString()), 401);
  EXPECT_EQ(prompt.challenges.size(), 2u);
}

TEST_F(SiteHttpGet, AnUntrustedCertificateGivesNoReply) {
  CString text(u"kept");
  // The request fails before a status is set, so the result is 0 and the caller's text is not
  // overwritten.
  EXPECT_EQ(
      HttpGet(site_, Wide("https://127.0.0.1:" + std::to_string(server_.tlsPort()) + "/page.htm"), text, CString()), 0);
  EXPECT_EQ(text, u"kept");
}

}  // namespace
