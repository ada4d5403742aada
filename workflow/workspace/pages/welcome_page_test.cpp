// The welcome page's parameter set, and the shipped template filled with it.
#include "workflow/workspace/pages/welcome_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/pages/template_items.h"

namespace {

// Gives each test the shipped strings and an empty site list at its end, and fills the shipped
// welcome template, so a change to that template can fail these tests too.
class WelcomePageTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    // The strings file has to be in place before the tables are loaded from it.
    WriteShared("Strings/workspace.xml", Read(pl::SourceDir() + "/config/Strings/workspace.xml"));
    LoadStringTables();
  }
  void TearDown() override {
    // The site list is shared by the whole process, so sites added by one test would otherwise
    // show up in the next.
    CSites::Get().RemoveAll();
    ConfigurationTest::TearDown();
  }
  static std::string Filled(const CString& items) {
    const std::string shipped = Read(pl::SourceDir() + "/config/Content/CZWelcome/welcome.tlt");
    return pl::ToUtf8(FillTemplate(CString(pl::FromUtf8(shipped)), items).View());
  }
};

// Keeping the welcome page gives OptionalChecked false and OptionalNotChecked true; with no wizard
// running, ShowSWF is true.
TEST_F(WelcomePageTest, WithoutListedSitesHasSitesIsFalseAndTheOptionsFollowThePreference) {
  const CString items = WelcomePageItems({}, {}, true, false);
  // Compares the whole text, so the order of the parameters and their attributes are fixed here as
  // well.
  EXPECT_EQ(
      std::u16string(items.View()),
      u"<?xml version=\"1.0\"?><templateItems template=\"\" codeOutsideHTMLIsLocked=\"false\">"
      u"<parameter name=\"HasSites\" type=\"boolean\" passthrough=\"false\"><![CDATA[false]]></parameter>"
      u"<parameter name=\"OptionalChecked\" type=\"boolean\" passthrough=\"false\"><![CDATA[false]]></parameter>"
      u"<parameter name=\"OptionalNotChecked\" type=\"boolean\" passthrough=\"false\"><![CDATA[true]]></parameter>"
      u"<parameter name=\"Stylesheet\" type=\"text\" passthrough=\"false\"><![CDATA[styles-win.css]]></parameter>"
      u"<parameter name=\"ConnIcon\" type=\"text\" passthrough=\"false\"><![CDATA[icon_newconnwin.jpg]]>"
      u"</parameter>"
      u"<parameter name=\"ShowSWF\" type=\"boolean\" passthrough=\"false\"><![CDATA[true]]></parameter>"
      u"<parameter name=\"HasRecentPages\" type=\"boolean\" passthrough=\"false\"><![CDATA[false]]></parameter>"
      u"</templateItems>");
  const std::string page = Filled(items);
  // Both lists are empty, so neither repeat may leave a list entry in the page.
  EXPECT_EQ(page.find("<li>"), std::string::npos);
  EXPECT_EQ(page.find("class=\"recent\""), std::string::npos) << "nothing published yet";
  // Exactly one of the two option regions may be written, hence the check for one link and against
  // the other.
  EXPECT_NE(page.find("dontshow=true"), std::string::npos);
  EXPECT_EQ(page.find("dontshow=false"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"qv:createSite\"><img src=\"icon_newconnwin.jpg\""), std::string::npos)
      << "the way to a first site";
}

// The second site's name holds a section end, quotes and a tag, and its address an "&", so one
// link shows that each is escaped and comes through the XML whole.
TEST_F(WelcomePageTest, SitesAreLinkedToTheirStartAndADisabledSiteSaysSo) {
  const std::string page = Filled(WelcomePageItems(
      {{u"Shop", u"http://shop.test/start.htm", true}, {u"Odd ]]> \"name\" <b>", u"http://odd.test/?a=1&b=2", false}},
      {}, false, true));
  EXPECT_NE(page.find("<li><a href=\"http://shop.test/start.htm\" target=\"_top\">Shop</a></li>"), std::string::npos)
      << page;
  // Looked up rather than spelled out, so the test follows the wording in the strings file.
  const std::string disabled = pl::ToUtf8(LookupLocalizedString(u"workspace/site disabled"));
  EXPECT_NE(page.find("<li><a href=\"http://odd.test/?a=1&amp;b=2\" target=\"_top\">Odd ]]&gt; &quot;name&quot; "
                      "&lt;b&gt;</a><br>(" +
                      disabled + ")</li>"),
            std::string::npos)
      << page;
  // The preference is false here, the reverse of the test above.
  EXPECT_NE(page.find("dontshow=false"), std::string::npos);
}

// WelcomePageItems does not sort: the newest page comes first because it is first in the list
// passed in.
TEST_F(WelcomePageTest, TheRecentlyPublishedPagesAreListedNewestFirst) {
  const std::string page = Filled(WelcomePageItems(
      {}, {{u"New <news>", u"http://shop.test/news.htm"}, {u"Home", u"http://shop.test/?a&b"}}, true, false));
  const size_t news = page.find("<li><a href=\"http://shop.test/news.htm\" target=\"_top\">New &lt;news&gt;</a></li>");
  const size_t home = page.find("<li><a href=\"http://shop.test/?a&amp;b\" target=\"_top\">Home</a></li>");
  // Both must be found before their positions are compared, as npos would make the order
  // meaningless.
  ASSERT_NE(news, std::string::npos) << page;
  ASSERT_NE(home, std::string::npos) << page;
  EXPECT_LT(news, home);
}

// The tutorial site is the user's copy of the program's tutorial: a start
// page whose name holds characters beyond Latin-1 is linked as the user
// reads it; an escaped Latin-1 name and other sites' pages stay escaped.
TEST_F(WelcomePageTest, TheTutorialSitesStartPageIsUnescapedOnlyForWideNames) {
  const CString index = GetTutorialIndexURL(false);
  // Cuts after the last slash, leaving the tutorial's folder with its trailing slash.
  const CString tutorial = index.Left(index.ReverseFind(u'/') + 1);
  const auto text = [](const CString& address) { return pl::ToUtf8(address.View()); };
  // The six escaped bytes are the UTF-8 form of two characters, U+65E5 and U+672C, both far above
  // Latin-1's limit of U+00FF.
  EXPECT_EQ(text(WelcomeHomePage(tutorial, tutorial + u"%E6%97%A5%E6%9C%AC/start.htm")),
            text(tutorial + u"\u65E5\u672C/start.htm"));
  // The site's address may also be the index page itself instead of its folder.
  EXPECT_EQ(text(WelcomeHomePage(index, tutorial + u"%E6%97%A5.htm")), text(tutorial + u"\u65E5.htm"));
  // The escaped character is U+00E9, within Latin-1, so the address comes back unchanged.
  EXPECT_EQ(text(WelcomeHomePage(tutorial, tutorial + u"caf%C3%A9.htm")), text(tutorial + u"caf%C3%A9.htm"));
  // The name is wide, but the site is not the tutorial, so WelcomeHomePage returns before
  // unescaping.
  EXPECT_EQ(text(WelcomeHomePage(u"http://shop.test/", u"http://shop.test/%E6%97%A5.htm")),
            "http://shop.test/%E6%97%A5.htm");
}

TEST_F(WelcomePageTest, DirectEditSitesAreNotListed) {
  const auto addSite = [](const char16_t* name, const char16_t* root, bool directEdit) {
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = name;
    site->m_RootURL = root;
    // ListedWelcomeSites filters on this flag alone; name and address play no part.
    site->m_IsTemporary = directEdit;
    CSites::Get().AddSite(std::move(site));
  };
  addSite(u"One file", u"http://single.test/", true);
  // The site list itself is not empty here, so this shows that the filter works, not just that
  // nothing was added.
  EXPECT_TRUE(ListedWelcomeSites().empty()) << "only a direct-edit site: HasSites false";
  addSite(u"Shop", u"http://shop.test/", false);
  const std::vector<WelcomeSite> listed = ListedWelcomeSites();
  // Stops the test here if the count is wrong, since the next lines read the first element.
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, u"Shop");
  // The site was given only a root address, and that is what its link falls back to.
  EXPECT_EQ(listed[0].homePage, u"http://shop.test/");
}

}  // namespace
