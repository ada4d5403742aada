// Moves the file browser made reach the link update of the site that holds
// the moved files, one update per site, and none for files outside sites.
#include "siteviews/files/disk/moved_file_links.h"

#include <gtest/gtest.h>

#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "siteviews/files/disk/link_updates_test_support.h"

namespace {

// SetUp registers both sites in the process-wide list and TearDown empties it, so sites of one
// test never reach the next.
class MovedFileLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [name, folder] : {std::pair{u"Bakery", u"Q:\\bakery\\"}, std::pair{u"Mill", u"Q:\\mill\\"}}) {
      CSiteInfo site;
      site.m_SiteName = name;
      site.m_LocalDirectory = folder;
      CSites::Get().Add(std::move(site));
    }
  }
  void TearDown() override { CSites::Get().RemoveAll(); }

  // gtest builds a new fixture for each test, so the record starts empty there; between the calls
  // inside one test it has to be cleared by hand.
  RecordedLinkUpdates recorded_;
};

TEST_F(MovedFileLinksTest, EachSitesMovesGoToItsOwnUpdateAndFilesOutsideSitesToNone) {
  // The list is flat: each old path is followed by its new path, so these eight entries are four
  // moves. The two Bakery moves stand apart, yet they must end up in one update in the order
  // given.
  OfferLinkUpdateOfMoves({u"Q:\\bakery\\logo.gif", u"Q:\\bakery\\images\\logo.gif", u"Q:\\elsewhere\\a.html",
                          u"Q:\\elsewhere\\b.html", u"Q:\\mill\\flour.html", u"Q:\\mill\\menu\\flour.html",
                          u"Q:\\bakery\\news.html", u"Q:\\bakery\\old\\news.html"});
  ASSERT_EQ(recorded_.updates.size(), 2u);
  EXPECT_EQ(recorded_.updates[0].site, u"Bakery");
  EXPECT_EQ(recorded_.updates[0].moves,
            (std::vector<CString>{u"Q:\\bakery\\logo.gif", u"Q:\\bakery\\images\\logo.gif", u"Q:\\bakery\\news.html",
                                  u"Q:\\bakery\\old\\news.html"}));
  EXPECT_EQ(recorded_.updates[1].site, u"Mill");
  EXPECT_EQ(recorded_.updates[1].moves, (std::vector<CString>{u"Q:\\mill\\flour.html", u"Q:\\mill\\menu\\flour.html"}));

  // A site the site window chose holds its files as well.
  recorded_.updates.clear();
  // Set only around this one call, so that the check after it runs without the choice.
  CSites::Get().m_CurrentSite = 1;
  OfferLinkUpdateOfMoves({u"Q:\\mill\\flour.html", u"Q:\\mill\\old\\flour.html"});
  CSites::Get().m_CurrentSite = -1;
  ASSERT_EQ(recorded_.updates.size(), 1u);
  EXPECT_EQ(recorded_.updates[0].site, u"Mill");

  recorded_.updates.clear();
  // Only the new path lies in a site here, which must not be enough for an update.
  OfferLinkUpdateOfMoves({u"Q:\\elsewhere\\a.html", u"Q:\\bakery\\a.html"});
  EXPECT_TRUE(recorded_.updates.empty()) << "no page of a site links to a file brought in from outside";
}

}  // namespace
