// The wizard's rules on what the user types: addresses and their ports,
// the probe for the site root, site names from titles, server texts,
// folders and logins, the personal checks, the preselected role and the
// connection summary.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/drafts/page_title_reader.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/menu_text.h"
#include "foundation/strings/string_tables.h"
#include "server/connect/wizard/administrator_mail.h"
#include "server/connect/wizard/connection_diagnostics.h"
#include "server/connect/wizard/connection_summary.h"
#include "server/connect/wizard/personal_page.h"
#include "server/connect/wizard/role_page.h"
#include "server/connect/wizard/server_settings_rules.h"
#include "server/connect/wizard/site_address_rules.h"

namespace {

std::string U8(const CString& text) { return pl::ToUtf8(text.View()); }

// Runs the rules with the string files of the source tree and a site list of its own, because the
// expected names, labels and summaries below are texts from those tables and some rules look at
// the sites already listed.
class WizardRulesTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    // The files have to be in the shared folder before LoadStringTables reads them.
    for (const char* file : {"site_wizard.xml", "sites.xml"})
      WriteShared(std::string("Strings/") + file, Read(pl::SourceDir() + "/config/Strings/" + file));
    UseResourceLibrary();
    LoadStringTables();
  }
  void TearDown() override {
    // The site list is one object for the whole process, so a name left in it would count as taken
    // in the next test.
    CSites::Get().RemoveAll();
    ConfigurationTest::TearDown();
  }
  static void AddSite(const char16_t* name) {
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = name;
    CSites::Get().AddSite(std::move(site));
  }
};

// Blanks around the text are dropped and a missing scheme becomes http. A port has to be plain
// digits without a leading zero: 8080 passes, while 080 and 8a are refused.
TEST_F(WizardRulesTest, TypedAddressesAreParsedAndTheirPortsWrittenAsNumbers) {
  const struct {
    const char16_t* typed;
    const char* text;
    const char* scheme;
    bool hasHost;
    bool portValid;
  } cases[] = {
      {u"  host/docs ", "http://host/docs", "http", true, true},
      {u"http://host:8080/", "http://host:8080/", "http", true, true},
      {u"http://host:080/", nullptr, "http", true, false},
      {u"http://host:8a/", nullptr, nullptr, false, false},
      {u"ftp://host/", "ftp://host/", "ftp", true, true},
      {u"https://user@host:443/x", nullptr, "https", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.typed));
    const TypedAddress address = ReadTypedAddress(c.typed);
    // A null text or scheme in a row leaves that part unchecked, and hasHost is compared only
    // together with a scheme.
    if (c.text) {
      EXPECT_EQ(U8(address.text), c.text);
    }
    if (c.scheme) {
      EXPECT_EQ(U8(address.scheme), c.scheme);
      EXPECT_EQ(address.hasHost, c.hasHost);
    }
    EXPECT_EQ(address.portValid, c.portValid);
  }
}

TEST_F(WizardRulesTest, TheProbeFindsAFolderRootOrAPageAndItsFolder) {
  const struct {
    const char* name;
    std::map<std::string, int> statuses;
    const char* root;
    const char* startPage;
    int status;
  } cases[] = {
      {"folder answers", {{"http://host/docs/", 200}}, "http://host/docs/", "", 200},
      {"folder forbidden", {{"http://host/docs/", 403}}, "http://host/docs/", "", 403},
      {"page answers", {{"http://host/docs", 200}}, "http://host/", "http://host/docs", 200},
      {"nothing answers", {}, "http://host/docs/", "", 404},
      {"login cancelled", {{"http://host/docs/", 401}}, "http://host/docs", "", 401},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> asked;
    // Stands in for the server: it notes each address asked for, and one not listed in the row
    // answers 404.
    const SiteRootProbe probe = ProbeSiteRoot(u"http://host/docs", [&](const CString& address, CString& body) {
      asked.push_back(U8(address));
      body = u"<title>T</title>";
      const auto found = c.statuses.find(U8(address));
      return found == c.statuses.end() ? 404 : found->second;
    });
    EXPECT_EQ(U8(probe.root), c.root);
    EXPECT_EQ(U8(probe.startPage), c.startPage);
    EXPECT_EQ(probe.status, c.status);
    EXPECT_TRUE(probe.fetched);
    // The order matters here: the form with the slash has to come before the page, whichever of
    // them answers.
    EXPECT_EQ(asked.front(), "http://host/docs/");
  }
  // The callback would answer 500, yet fetched stays false for an address that already ends with a
  // slash.
  const SiteRootProbe folder = ProbeSiteRoot(u"http://host/", [](const CString&, CString&) { return 500; });
  EXPECT_FALSE(folder.fetched) << "an address ending with / is fetched later";
}

// Names are compared without regard to case. With "Shop" and "shop 1" listed, the title "SHOP"
// finds itself taken, then "SHOP 1" as well, and becomes "SHOP 2". A title of sixty letters is cut
// to fifty.
TEST_F(WizardRulesTest, SiteNamesComeFromTitlesCutTo50AndMadeUnique) {
  AddSite(u"Shop");
  AddSite(u"shop 1");
  CSiteInfo own;
  const std::u16string sixty(60, u'a');
  CString untitled;
  // A title equal to this resource text counts as no title and gives the same name as an empty
  // one.
  untitled.LoadString(2044);
  const struct {
    CString title;
    std::string name;
  } cases[] = {
      {u"  News  ", "News"},   {u"SHOP", "SHOP 2"},          {CString(sixty), std::string(50, 'a')},
      {u"", "Unnamed Site 1"}, {untitled, "Unnamed Site 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(SiteNameFromTitle(c.title, CSites::Get(), &own)), c.name);
  // The name for untitled sites carries a number from the start, so once number 1 is listed the
  // next one is number 2.
  AddSite(u"Unnamed Site 1");
  EXPECT_EQ(U8(SiteNameFromTitle(u"", CSites::Get(), &own)), "Unnamed Site 2");
}

// The title inside the script's string is passed over, the blanks around a title are dropped, and
// a second title is ignored. A page without a title gives an empty text.
TEST_F(WizardRulesTest, TheHomePagesTitleIsTheFirstTitleOutsideScripts) {
  const struct {
    const char16_t* page;
    const char* title;
  } cases[] = {
      {u"<html><head><title>  Wizard Shop </title></head><body>x</body></html>", "Wizard Shop"},
      {u"<script>var t = '<title>no</title>';</script><title>Real</title><title>Second</title>", "Real"},
      {u"<html><body>no title</body></html>", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(ReadTitleOfPageText(c.page)), c.title);
}

TEST_F(WizardRulesTest, ServerTextsBecomeTheRemoteAccess) {
  const struct {
    bool webdav;
    const char16_t* typed;
    const char16_t* error;
    const char* host;
    const char* root;
  } cases[] = {
      {false, u" h:2121 ", nullptr, "h:2121", ""},
      {false, u"h", nullptr, "h", ""},
      {false, u":21", u"sitesetup/wizard/error/empty/ftp", "", ""},
      {true, u"https://", u"sitesetup/wizard/error/empty/webdav", "", ""},
      {true, u"ftp://h/dav", u"sitesetup/wizard/error/empty/webdav", "", ""},
      {true, u"https://h/dav", nullptr, "https://h/dav/", "/dav/"},
      {true, u"http://h:8080/", nullptr, "http://h:8080/", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.typed));
    CRemoteAccess access;
    const char16_t* error = c.webdav ? ApplyWebDAVServer(c.typed, access) : ApplyFtpServer(c.typed, access);
    // Both sides become strings so that the characters are compared and not the pointers; null,
    // which means accepted, reads as empty.
    EXPECT_EQ(std::u16string(error ? error : u""), std::u16string(c.error ? c.error : u""));
    EXPECT_EQ(U8(access.m_Host), c.host);
    EXPECT_EQ(U8(access.m_RemoteDirectory), c.root);
  }
  EXPECT_EQ(LoginOrAnonymous(u""), CString(u"anonymous"));
  EXPECT_EQ(LoginOrAnonymous(u"ann"), CString(u"ann"));
  // With or without slashes or a leading blank, the four forms give one folder, with a slash at
  // both ends.
  for (const char16_t* typed : {u"docs", u" /docs", u"docs/", u"/docs/"})
    EXPECT_EQ(RemoteFolderFromText(typed), CString(u"/docs/"));
}

// A text without a colon is all host. A colon at the very start has no host before it, so ":21"
// stays whole as the host and the port is empty.
TEST_F(WizardRulesTest, HostAndPortSplitAtTheFirstColon) {
  const struct {
    const char16_t* text;
    const char* host;
    const char* port;
  } cases[] = {{u"h:2121", "h", "2121"}, {u"h", "h", ""}, {u":21", ":21", ""}};
  for (const auto& c : cases) {
    CString host, port;
    SplitHostAndPort(c.text, host, port);
    EXPECT_EQ(U8(host), c.host);
    EXPECT_EQ(U8(port), c.port);
  }
}

// The alias is the first letter of the first name joined to the last name, so "Ann Lee" gives
// "ALee". When name and address are both missing, a message of their own covers the two; null
// means nothing is missing.
TEST_F(WizardRulesTest, TheUserIsNamedAndBothValuesAreRequired) {
  CSiteInfo site;
  site.m_FullName = u"Ann Lee";
  site.MakeUserAliasFromFullName();
  EXPECT_EQ(site.m_UserAlias, CString(u"ALee"));
  EXPECT_EQ(std::u16string(MissingPersonalText(u"", u"")), u"sitesetup/wizard/error/empty/nameandemail");
  EXPECT_EQ(std::u16string(MissingPersonalText(u"", u"a@b")), u"sitesetup/wizard/error/empty/name");
  EXPECT_EQ(std::u16string(MissingPersonalText(u"Ann", u"")), u"sitesetup/wizard/error/empty/email");
  EXPECT_EQ(MissingPersonalText(u"Ann", u"a@b"), nullptr);
}

// A new connection takes the publisher role where the list has it, here position 2; without it,
// position 1 of the three roles; and a single role at 0. An existing site takes its own role, or
// the default when it has none. The question is asked again for an existing site whose preselected
// role is not the first.
TEST_F(WizardRulesTest, TheRolePreselectedDependsOnTheRolesAndTheSitesRole) {
  const std::vector<CString> three{u"Administrator", u"Writer", u"Reviewer"};
  const std::vector<CString> withPublisher{u"Administrator", u"Writer", u"Publisher"};
  const struct {
    const char* name;
    std::vector<CString> roles;
    const char16_t* siteRole;
    bool newConnection;
    int position;
    bool askAgain;
  } cases[] = {
      {"three roles, no publisher", three, u"", true, 1, false},
      {"the publisher role", withPublisher, u"", true, 2, false},
      {"one role", {u"Publisher"}, u"", true, 0, false},
      {"the site's role", three, u"Reviewer", false, 2, true},
      {"the first role", three, u"Administrator", false, 0, false},
      {"no role: the default", withPublisher, u"", false, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool ask = false;
    EXPECT_EQ(PreselectedRole(c.roles, c.siteRole, c.newConnection, u"Publisher", u"Publisher", ask), c.position);
    EXPECT_EQ(ask, c.askAgain);
  }
}

// The user "anonymous" without a password and the folder "/" are left out of the summary. With a
// password the login appears, the second argument adds the password line, where "pw" shows as two
// stars, and the third puts "(not included)" in place of both values.
TEST_F(WizardRulesTest, TheSummaryShowsTheLoginOnlyWithAPassword) {
  CSiteInfo site;
  CRemoteAccess& access = site.m_RemoteAccess;
  access.m_AccessType = kAccessFTP;
  access.m_Host = u"h";
  access.m_User = u"anonymous";
  access.m_RemoteDirectory = u"/";
  EXPECT_EQ(U8(FormatConnectionSummary(site, false, false)), "Connect by: FTP\nServer: h");
  access.m_User = u"ann";
  access.m_Password = u"pw";
  access.m_RemoteDirectory = u"/docs/";
  EXPECT_EQ(U8(FormatConnectionSummary(site, false, false)),
            "Connect by: FTP\nServer: h\nServer folder: /docs/\nFTP login: ann");
  EXPECT_EQ(U8(FormatConnectionSummary(site, true, false)),
            "Connect by: FTP\nServer: h\nServer folder: /docs/\nFTP login: ann\nFTP password: **");
  EXPECT_EQ(
      U8(FormatConnectionSummary(site, true, true)),
      "Connect by: FTP\nServer: h\nServer folder: /docs/\nFTP login: (not included)\nFTP password: (not included)");
  // The login and password are still set from above, but a local folder's summary leaves them out.
  // It also writes the folder with backslashes, though it is stored with slashes.
  access.m_AccessType = kAccessLocalFolder;
  access.m_RemoteDirectory = u"/srv/site/";
  EXPECT_EQ(U8(FormatConnectionSummary(site, false, false)), "Connect by: local network\nFolder: \\srv\\site\\");
  access.m_AccessType = kAccessNone;
  EXPECT_TRUE(FormatConnectionSummary(site, false, false).IsEmpty());
}

// The @ becomes %40, a blank %20 and a line feed %0A, so a character of the role text or the
// message cannot start another field of the link.
TEST_F(WizardRulesTest, OnlyAPlainAdministratorAddressIsMailedAndEveryPartIsEncoded) {
  EXPECT_EQ(U8(AdministratorMailto(u"Admin.One@example.com", u"Role in http://a.test/?x=1&y", u"Line one\nA & B")),
            "mailto:Admin.One%40example.com?subject=Role%20in%20http%3A%2F%2Fa.test%2F%3Fx%3D1%26y"
            "&body=Line%20one%0AA%20%26%20B");
  // Each of these carries a separator, a blank, a line break, an escape or a second @, has no dot
  // in its domain, or is empty. The check refuses it and the link comes back empty.
  for (const char16_t* injected :
       {u"a@b.test?cc=x@y.test", u"a@b.test&bcc=x@y.test", u"a@b.test\r\nBcc: x@y.test", u"a,b@c.test", u"<a@b.test>",
        u"a@b@c.test", u"a@localhost", u"", u"a b@c.test", u"a@b.test%0a"}) {
    EXPECT_FALSE(IsPlainEmailAddress(injected)) << pl::ToUtf8(injected);
    EXPECT_TRUE(AdministratorMailto(injected, u"s", u"b").IsEmpty()) << pl::ToUtf8(injected);
  }
}

// Every character is one unit wide.
class CharacterWidths : public ITextMeasure {
 public:
  // With this measure a width is a number of characters, so the limits in the next test can be
  // counted by hand.
  int TextWidth(std::u16string_view text) const override { return static_cast<int>(text.size()); }
};

TEST_F(WizardRulesTest, ALongAddressKeepsItsHostAndShowsTheEndOfItsPath) {
  const CharacterWidths measure;
  const CString address(u"http://www.example.test/a/very/long/path/index.htm");
  // "Address: %s" around the address.
  CString line;
  FormatLocalizedString(line, u"sitesetup/wizard/summary/url", address);
  // The length of the label alone. As the label stands before the address, Mid(frame) cuts it off
  // again.
  const int frame = line.GetLength() - address.GetLength();
  EXPECT_EQ(FitAddressLine(measure, u"sitesetup/wizard/summary/url", address, 200), line);
  const CString fitted = FitAddressLine(measure, u"sitesetup/wizard/summary/url", address, frame + 40);
  EXPECT_EQ(fitted.GetLength(), frame + 40);
  EXPECT_EQ(U8(fitted.Mid(frame)), "http://www.example.test/...ath/index.htm");
  EXPECT_EQ(
      U8(FitAddressLine(measure, u"sitesetup/wizard/summary/url", u"http://www.example.test/", frame + 10).Mid(frame)),
      "http://www.example.test/")
      << "an address without a path stays whole";

  // The import's address line loses the middle of the path instead.
  EXPECT_EQ(U8(FitAddressInMiddle(measure, address, 200)), U8(address));
  // The same 40 units are shared out differently: 31 for the host and the first folders, 3 for the
  // dots and 6 for "ex.htm".
  EXPECT_EQ(U8(FitAddressInMiddle(measure, address, 40)), "http://www.example.test/a/very/...ex.htm");
  // There is no path to shorten, so the address comes back whole although its 24 characters exceed
  // the 10 allowed.
  EXPECT_EQ(U8(FitAddressInMiddle(measure, u"http://www.example.test/", 10)), "http://www.example.test/");
}

}  // namespace
