// The recently published pages on a real file shared by windows.
#include "workflow/workspace/pages/recent_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"

namespace {

// Each call of Window() stands for another program window: an object with its own list in memory,
// sharing the one file in the user's folder.
class RecentPagesTest : public ConfigurationTest {
 protected:
  CString Path() const { return User(u"czRecentlyPublished.xml"); }
  RecentPages Window() const {
    // Ignoring letter case shows that the list asks this function and does not compare the texts
    // itself.
    return RecentPages(Path(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; });
  }
  static std::vector<std::u16string> Titles(const std::vector<Workspace::LinkInfo>& pages) {
    std::vector<std::u16string> titles;
    for (const Workspace::LinkInfo& page : pages) titles.emplace_back(page.title.View());
    return titles;
  }
};

TEST_F(RecentPagesTest, ThePageGoesInFrontOnceWithItsNewerTitleAndTheEleventhDropsTheOldest) {
  RecentPages window = Window();
  window.Add(u"First", u"http://s/a.htm");
  window.Add(u"Second", u"http://s/b.htm");
  // The same page by the window's comparison, so it replaces the first entry and brings its own
  // spelling of the address along with the newer title.
  window.Add(u"First again", u"HTTP://S/A.htm");
  EXPECT_EQ(Titles(window.Pages()), (std::vector<std::u16string>{u"First again", u"Second"}));
  EXPECT_EQ(Read(Native("user/czRecentlyPublished.xml")),
            "<recenturl url=\"HTTP://S/A.htm\" title=\"First again\"/>\n"
            "<recenturl url=\"http://s/b.htm\" title=\"Second\"/>\n");
  // Ten more pages on top of two make twelve, so the two oldest go and p0, the first of the ten,
  // ends up last.
  for (int i = 0; i < 10; ++i) {
    const std::string n = std::to_string(i);
    window.Add(CString(pl::FromUtf8("p" + n)), CString(pl::FromUtf8("http://s/" + n)));
  }
  ASSERT_EQ(window.Pages().size(), RecentPages::kMaxPages);
  EXPECT_EQ(window.Pages().front().title, u"p9");
  EXPECT_EQ(window.Pages().back().title, u"p0") << "both first pages dropped";
}

TEST_F(RecentPagesTest, ARemovedPageLeavesTheFileAndAnUnlistedOneChangesNothing) {
  RecentPages window = Window();
  window.Add(u"First", u"http://s/a.htm");
  window.Add(u"Second", u"http://s/b.htm");
  // This window has loaded nothing yet, so it can find the page only by reading the file during
  // the removal.
  RecentPages other = Window();
  other.Remove(u"HTTP://S/A.htm");
  EXPECT_EQ(Titles(Window().Load()), (std::vector<std::u16string>{u"Second"}));
  const std::string written = Read(Native("user/czRecentlyPublished.xml"));
  other.Remove(u"http://s/gone.htm");
  EXPECT_EQ(Read(Native("user/czRecentlyPublished.xml")), written);
}

TEST_F(RecentPagesTest, EachAdditionReadsWhatOtherWindowsWrote) {
  RecentPages one = Window();
  RecentPages two = Window();
  // Both windows hold the list as it was before either addition. If adding did not read the file
  // again, the second window would write its page alone and lose the first one's.
  one.Load();
  two.Load();
  one.Add(u"From one", u"http://s/one.htm");
  two.Add(u"From two", u"http://s/two.htm");
  EXPECT_EQ(Titles(Window().Load()), (std::vector<std::u16string>{u"From two", u"From one"}));
}

TEST_F(RecentPagesTest, QuotesAndMarkupInTitlesAndAddressesReadBackUnchanged) {
  RecentPages window = Window();
  // The title has all four characters that are escaped, and a letter outside ASCII that has to
  // survive the UTF-8 file.
  const CString title = u"Fish & \"chips\" <b>\u00e9</b>";
  const CString address = u"http://s/a.htm?x=1&y=\"2\"";
  window.Add(title, address);
  const std::vector<Workspace::LinkInfo> read = Window().Load();
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].title, title);
  EXPECT_EQ(read[0].address, address);
}

TEST_F(RecentPagesTest, ElementsWithoutAnAddressAreSkippedAndWithoutATitleAreUntitled) {
  WriteShared("Strings/workspace.xml", Read(pl::SourceDir() + "/config/Strings/workspace.xml"));
  // The table file has to be in place before the loading, or the lookup of the untitled text would
  // not find it.
  LoadStringTables();
  // Written by hand in forms that saving does not produce: an enclosing element, upper-case names,
  // single quotes and a hexadecimal reference, where 5A is 5 * 16 + 10 = 90, the letter Z. The
  // element without an address and the one of another name drop out, which leaves two.
  WriteUser("czRecentlyPublished.xml",
            "<list><RECENTURL TITLE=\"No address\"/><recenturl URL=\"http://s/x.htm\"/>"
            "<other url=\"http://s/no.htm\"/><recenturl url='http://s/y.htm' title='Y &amp; &#x5A;'/></list>");
  const std::vector<Workspace::LinkInfo> read = Window().Load();
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].address, u"http://s/x.htm");
  EXPECT_EQ(read[0].title, LookupLocalizedString(u"workspace/unknown title"));
  EXPECT_EQ(read[1].title, u"Y & Z");
}

TEST_F(RecentPagesTest, AMissingFileIsAnEmptyListAndTheNextAdditionCreatesIt) {
  EXPECT_TRUE(Window().Load().empty());
  // A new object is used for each step, so the count can only come from the file.
  Window().Add(u"T", u"http://s/t.htm");
  EXPECT_EQ(Window().Load().size(), 1u);
}

}  // namespace
