// The site list ordered by name as the site bar fills its list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SiteFTP/definitions/sites/site_list_sort.h"

#include "SiteFTP/definitions/site_list.h"
#include "platform/base/strings/utf.h"

namespace {

// The site list is one object for the whole process, so it is emptied on both sides of each test.
class SiteListSortTest : public ::testing::Test {
 protected:
  void SetUp() override { CSites::Get().RemoveAll(); }
  void TearDown() override { CSites::Get().RemoveAll(); }

  static void AddSites(const std::vector<std::u16string>& names) {
    for (const std::u16string& name : names) {
      CSiteInfo site;
      site.m_SiteName = CString(name);
      CSites::Get().Add(std::move(site));
    }
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < CSites::Get().GetCount(); ++i)
      names.push_back(pl::ToUtf8(CSites::Get().GetAt(i)->m_SiteName.View()));
    return names;
  }
};

TEST_F(SiteListSortTest, NamesSortUpperCasedAndEqualOnesKeepTheirOrder) {
  struct Case {
    std::vector<std::u16string> names;
    std::vector<std::string> sorted;
  };
  // The accented case turns on code units after upper-casing: Z is 0x5A and comes before É at
  // 0xC9, and ÉTÉ is the start of ÉTÉB, so the shorter name goes first.
  const Case cases[] = {
      {{u"b", u"A", u"c"}, {"A", "b", "c"}},
      {{u"_a", u"b"}, {"b", "_a"}},  // "_A" sorts after "B"
      {{u"x", u"X", u"a"}, {"a", "x", "X"}},
      {{u"X", u"x"}, {"X", "x"}},
      {{u"\u00e9t\u00e9", u"Zoo", u"\u00c9T\u00c9b"}, {"Zoo", "\u00e9t\u00e9", "\u00c9T\u00c9b"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    CSites::Get().RemoveAll();
    AddSites(c.names);
    SortSitesByName(CSites::Get());
    EXPECT_EQ(Names(), c.sorted);
    // Sorting a sorted list must leave x before X as well, which holds because equal keys keep
    // their order.
    SortSitesByName(CSites::Get());
    EXPECT_EQ(Names(), c.sorted) << "a second sort changes nothing";
  }
}

TEST_F(SiteListSortTest, TheCurrentSiteAndServerConfigurationStayOnTheirSites) {
  AddSites({u"c", u"b", u"a"});
  CSites& sites = CSites::Get();
  // The indexes stand for c and b. Sorting sends c from 0 to 2 while b ends at 1 again, so one
  // index has to change and the other does not.
  sites.m_CurrentSite = 0;
  sites.m_CurrentServerConfiguration = 1;
  const int stamp = sites.GetChangeCount();
  SortSitesByName(sites);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(sites.m_CurrentSite, 2);
  EXPECT_EQ(sites.m_CurrentServerConfiguration, 1);
  EXPECT_NE(sites.GetChangeCount(), stamp) << "the lookups cached on the old order are stale";

  sites.m_RecentSites = {u"b"};
  sites.m_CurrentSite = -1;
  // Neither -1 nor 7 falls within the four names, so both must come through unchanged even though
  // the added 0 forces a move to the front.
  sites.m_CurrentServerConfiguration = 7;
  AddSites({u"0"});
  SortSitesByName(sites);
  EXPECT_EQ(sites.m_CurrentSite, -1);
  EXPECT_EQ(sites.m_CurrentServerConfiguration, 7) << "an index outside the list names no site to follow";
  EXPECT_EQ(Names(), (std::vector<std::string>{"0", "a", "b", "c"}));
  EXPECT_EQ(sites.m_RecentSites, std::vector<CString>{u"b"}) << "moving a site keeps it among the recent ones";
}

}  // namespace
