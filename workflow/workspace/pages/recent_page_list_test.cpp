// The recently published pages as the welcome page's script reads them.
#include "workflow/workspace/pages/recent_page_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"

namespace {

class RecentPageListTest : public ::testing::Test {
 protected:
  void TearDown() override { CSites::Get().RemoveAll(); }
  static void AddSite(const char16_t* name, const char16_t* root, bool directEdit) {
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = name;
    site->m_RootURL = root;
    site->m_IsTemporary = directEdit;
    CSites::Get().AddSite(std::move(site));
  }
};

TEST_F(RecentPageListTest, NoPagesGiveAnEmptyList) { EXPECT_TRUE(RecentlyPublishedPageList({}).empty()); }

// Pages of a direct-edit site and local files of no site are edited in
// place; pages of an ordinary site, and addresses of no site on a server,
// are browsed first.
TEST_F(RecentPageListTest, EachPageGivesItsTitleAndItsAddressWithHowItOpens) {
  AddSite(u"Shop", u"http://shop.test/", false);
  AddSite(u"One file", u"file:///home/ann/single/", true);
  const std::vector<CString> list = RecentlyPublishedPageList({{u"News", u"http://shop.test/news.htm"},
                                                               {u"Single", u"file:///home/ann/single/page.htm"},
                                                               {u"Loose", u"file:///home/ann/loose.htm"},
                                                               {u"Elsewhere", u"http://other.test/a.htm"}});
  EXPECT_EQ(list, (std::vector<CString>{
                      u"News", u"http://shop.test/news.htm#browse", u"Single", u"file:///home/ann/single/page.htm#edit",
                      u"Loose", u"file:///home/ann/loose.htm#edit", u"Elsewhere", u"http://other.test/a.htm#browse"}));
}

}  // namespace
