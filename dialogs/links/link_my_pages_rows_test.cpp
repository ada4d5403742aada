/*
 * Checks the merging of the page sources through plain text lines of address and status key,
 * covering duplicates across sources, differing escapes, empty addresses and the origin of titles.
 */
#include "dialogs/links/link_my_pages_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/strings/utf.h"

namespace {

std::vector<std::string> Listed(const std::vector<MyPagesRow>& rows) {
  std::vector<std::string> texts;
  for (const MyPagesRow& row : rows)
    texts.push_back(pl::ToUtf8(row.address.View()) + " " + pl::ToUtf8(std::u16string_view(row.statusKey)));
  return texts;
}

TEST(LinkMyPagesRowsTest, NoPageIsListedTwiceWhateverItsEscapingAndTheFirstRoleWins) {
  MyPagesSources sources;
  sources.currentPage = u"http://s.test/caf%C3%A9.html";
  // The second new page is the current page unescaped, so it must vanish in favour of the row
  // marked as current.
  sources.newPages = {CString(u"http://s.test/new.html"), CString(u"http://s.test/caf\u00e9.html")};
  sources.draftPages = {CString(u"http://s.test/draft.html"), CString(u"http://s.test/new.html")};
  // Each entry gives the title first and the address second. Lower-case escapes and a plain space
  // test that decoding, not spelling, decides equality.
  sources.recentPages = {{CString(u"Cafe"), CString(u"http://s.test/caf%c3%a9.html")},
                         {CString(u"Draft"), CString(u"http://s.test/draft.html")},
                         {CString(u"Old"), CString(u"http://s.test/old%20page.html")},
                         {CString(u"Old again"), CString(u"http://s.test/old page.html")}};
  const std::vector<MyPagesRow> rows = MyPagesRows(sources);
  EXPECT_EQ(Listed(rows), (std::vector<std::string>{
                              "http://s.test/caf\u00e9.html link dialog/my pages mode/current page",
                              "http://s.test/new.html link dialog/my pages mode/new",
                              "http://s.test/draft.html link dialog/my pages mode/draft",
                              "http://s.test/old page.html link dialog/my pages mode/published",
                          }));
  // Stops the test here on a wrong count, since the checks below index up to row 3.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_TRUE(rows[0].titleFromPage);
  EXPECT_FALSE(rows[3].titleFromPage);
  EXPECT_EQ(rows[3].title, CString(u"Old")) << "a recent page keeps the title it was published under";
}

TEST(LinkMyPagesRowsTest, AnUnsavedPageListsOnlyTheOtherPages) {
  MyPagesSources sources;
  // Both the unset current page and the recent page without an address have to be skipped.
  sources.recentPages = {{CString(u""), CString(u"")}, {CString(u"P"), CString(u"http://s.test/p.html")}};
  EXPECT_EQ(Listed(MyPagesRows(sources)),
            (std::vector<std::string>{"http://s.test/p.html link dialog/my pages mode/published"}));
}

}  // namespace
