/*
 * Checks the history list against a workspace that only records where it is sent. The tests fill a
 * list with Add, move in it with Back and Forward, and compare the entries, the position and the
 * recorded addresses. Add itself navigates nowhere, so the record holds just what Back and Forward
 * showed. The removal and folder tests run tables of cases, with a fresh workspace and list for
 * each case.
 */
#include "workflow/workspace/browsing/browse_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "shell/app/frames/status/workspace_state.h"

namespace {

class ShownAddresses : public FrameWorkspace {
 public:
  // The history passes the same three arguments for real entries and for the blank page, so they
  // are checked here once for all tests.
  void GoToURL(const CString& address, int state, int activate, int revalidate) override {
    shown.push_back(pl::ToUtf8(address.View()));
    EXPECT_EQ(state, kWorkspaceBrowse);
    EXPECT_EQ(activate, 1);
    EXPECT_EQ(revalidate, 1);
  }
  std::vector<std::string> shown;
};

// Converted to UTF-8 strings so that whole lists can be compared in one expectation.
std::vector<std::string> Entries(const BrowseHistory& history) {
  std::vector<std::string> entries;
  for (const CString& entry : history.Entries()) entries.push_back(pl::ToUtf8(entry.View()));
  return entries;
}

TEST(BrowseHistory, TheCurrentAddressInAnotherCaseChangesNothing) {
  ShownAddresses owner;
  BrowseHistory history(owner);
  history.Add(u"http://h/a.htm");
  history.Add(u"HTTP://H/A.HTM");
  EXPECT_EQ(Entries(history), std::vector<std::string>{"http://h/a.htm"});
  EXPECT_EQ(history.Current(), 0);
}

TEST(BrowseHistory, AnAddAfterBackDropsTheForwardEntries) {
  ShownAddresses owner;
  BrowseHistory history(owner);
  for (const char16_t* address : {u"http://h/1", u"http://h/2", u"http://h/3"}) history.Add(address);
  EXPECT_TRUE(history.Back());
  EXPECT_TRUE(history.Back());
  EXPECT_EQ(owner.shown, (std::vector<std::string>{"http://h/2", "http://h/1"}));
  EXPECT_TRUE(history.IsAtStart());
  // The position is 0 here, so only the first entry survives the cut and the new one follows it.
  history.Add(u"http://h/4");
  EXPECT_EQ(Entries(history), (std::vector<std::string>{"http://h/1", "http://h/4"}));
  EXPECT_TRUE(history.IsAtEnd());
}

TEST(BrowseHistory, PastEitherEndShowsTheBlankPageAndUnparseableEntriesAreSkipped) {
  ShownAddresses owner;
  BrowseHistory history(owner);
  // Nothing has been added yet: the position is -1, no step is possible, and the blank page is
  // shown.
  history.Back();
  EXPECT_EQ(owner.shown.back(), "about:blank");
  // The middle address has a port that is not a number, so it is stored like the others but passed
  // over in both directions: Back goes from index 2 to 0, Forward from 0 to 2.
  for (const char16_t* address : {u"http://h/1", u"http://h:x/bad", u"http://h/3"}) history.Add(address);
  history.Back();
  EXPECT_EQ(owner.shown.back(), "http://h/1") << "the entry that does not parse is passed";
  history.Forward();
  EXPECT_EQ(owner.shown.back(), "http://h/3");
  history.Forward();
  EXPECT_EQ(owner.shown.back(), "about:blank");
}

TEST(BrowseHistory, TheOldestEntriesMakeRoomAtTheLimit) {
  ShownAddresses owner;
  BrowseHistory history(owner);
  // Runs to the limit inclusive, which makes 501 adds. The last one pushes out address 0, so the
  // list begins at 1 and the position falls from 500 to 499.
  for (int i = 0; i <= kBrowseHistoryLimit; ++i) {
    CString address;
    address.Format(u"http://h/%d", i);
    history.Add(address);
  }
  ASSERT_EQ(static_cast<int>(history.Entries().size()), kBrowseHistoryLimit);
  EXPECT_EQ(pl::ToUtf8(history.Entries().front().View()), "http://h/1");
  EXPECT_EQ(pl::ToUtf8(history.Entries().back().View()), "http://h/500") << "the newest address is kept";
  EXPECT_EQ(history.Current(), kBrowseHistoryLimit - 1);
}

// Each case fills the list, goes back some steps, removes one address, and then checks the answer,
// the position and the number of entries left.
TEST(BrowseHistory, RemovingStepsTheCurrentEntryBackOnlyForEntriesUpToIt) {
  struct Case {
    std::vector<const char16_t*> entries;
    int backSteps;
    const char16_t* removed;
    bool answer;
    int current;
    size_t left;
  };
  // In order: a lone entry is kept because the position is 0; two matches lie on either side of
  // position 2, and only the earlier one moves it, to 1; a match at the front moves it from 2 to
  // 1; another letter case matches nothing.
  const Case cases[] = {
      {{u"http://h/x"}, 0, u"http://h/x", false, 0, 1},
      {{u"http://h/a", u"http://h/x", u"http://h/b", u"http://h/x"}, 1, u"http://h/x", true, 1, 2},
      {{u"http://h/x", u"http://h/a", u"http://h/b"}, 0, u"http://h/x", true, 1, 2},
      {{u"http://h/a", u"http://h/b", u"http://h/c"}, 0, u"http://h/B", false, 2, 3},
  };
  for (const Case& c : cases) {
    ShownAddresses owner;
    BrowseHistory history(owner);
    for (const char16_t* entry : c.entries) history.Add(entry);
    for (int i = 0; i < c.backSteps; ++i) history.Back();
    EXPECT_EQ(history.Remove(c.removed), c.answer);
    EXPECT_EQ(history.Current(), c.current);
    EXPECT_EQ(history.Entries().size(), c.left);
  }
}

TEST(BrowseHistory, TheCurrentEntryIsReadAndReplaced) {
  ShownAddresses owner;
  BrowseHistory history(owner);
  CString current;
  EXPECT_FALSE(history.GetCurrent(current));
  // Replacing needs a current entry, so on an empty list it fails and adds nothing.
  EXPECT_FALSE(history.SetCurrent(u"http://h/z"));
  history.Add(u"http://h/a");
  EXPECT_TRUE(history.SetCurrent(u"http://h/z"));
  EXPECT_TRUE(history.GetCurrent(current));
  EXPECT_EQ(current, u"http://h/z");
}

// Back to a folder's address that then turns out to be its index page:
// the page takes the folder's entry and Forward still leads on. A page the
// user went to from the folder is a step of its own.
TEST(BrowseHistory, TheIndexPageTheCurrentFolderResolvedToTakesItsEntry) {
  struct Case {
    const char16_t* folder;
    const char16_t* page;
    bool corrected;
  };
  // The first two differ only in letter case and are corrected. The rest fail in turn because the
  // folder given is itself a page, the page is the bare folder, the page lies one folder deeper,
  // and the current entry is another folder.
  const Case cases[] = {
      {u"http://h/site/", u"http://h/site/index.htm", true},
      {u"http://h/site/", u"HTTP://H/SITE/Default.htm", true},
      {u"http://h/site/two.htm", u"http://h/site/two.htm", false},
      {u"http://h/site/", u"http://h/site/", false},
      {u"http://h/site/", u"http://h/site/sub/index.htm", false},
      {u"http://h/other/", u"http://h/other/index.htm", false},
  };
  for (const Case& c : cases) {
    ShownAddresses owner;
    BrowseHistory history(owner);
    history.Add(u"http://h/site/");
    // Gives the folder a forward entry, which must still be there after the correction.
    history.Add(u"qv:drafts");
    history.Back();
    EXPECT_EQ(history.CorrectFolderEntry(c.folder, c.page), c.corrected) << pl::ToUtf8(c.page);
    // The page's own spelling is stored, so the second case leaves its capitals in the list.
    const std::string first = c.corrected ? pl::ToUtf8(c.page) : "http://h/site/";
    EXPECT_EQ(Entries(history), (std::vector<std::string>{first, "qv:drafts"})) << pl::ToUtf8(c.page);
    EXPECT_FALSE(history.IsAtEnd());
  }
  // With no current entry there is nothing to correct, even for a folder and page that match.
  ShownAddresses owner;
  BrowseHistory empty(owner);
  EXPECT_FALSE(empty.CorrectFolderEntry(u"http://h/site/", u"http://h/site/index.htm"));
}

}  // namespace
