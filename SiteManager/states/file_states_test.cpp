/*
 * Checks page states and page lists against local files: each test adds sites, writes pages with
 * lock markers and design notes, then asks and compares. Both the page lists and the notes are
 * cached, so an answer depends on when the caches were cleared; the fixture empties both before
 * the next test.
 */
#include "SiteManager/states/file_states.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/states/page_state_tables.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/test_workflow_settings.h"
#include "SiteManager/workflow/workflow_test_fixture.h"
#include "platform/notes/notes_entry_points.h"

namespace {

std::vector<std::string> Texts(const CStringArray* list) {
  std::vector<std::string> texts;
  for (INT_PTR i = 0; list && i < list->GetSize(); ++i) texts.push_back(pl::ToUtf8((*list)[i]));
  return texts;
}

class FileStates : public WorkflowTest {
 protected:
  void SetUp() override {
    WorkflowTest::SetUp();
    BindBuiltInNotesLibrary();
    ClearPageListCache();
  }
  void TearDown() override {
    ClearPageListCache();
    NotesCacheClear();
    WorkflowTest::TearDown();
  }
  // A local draft: the file, its lock marker and its state note.
  void Draft(site_testing::SiteOnServer& server, const std::string& path, const char16_t* state) {
    server.WriteLocal(path, "<p>draft</p>");
    server.WriteLocal(path + ".LCK", "");
    // The note goes by web address, the files by path. A failed assertion leaves only this helper;
    // the calling test runs on.
    ASSERT_TRUE(SetFileDesignNote(server.Web(path), CString(note_keys::kCurrentState), CString(state)));
  }
  TestWorkflowSettings settings_;
};

TEST_F(FileStates, TheStateComesFromNotesAndWorkInProgressRecords) {
  site_testing::SiteOnServer& server = AddSite("folder");
  Draft(server, "d.htm", u"draft");
  Draft(server, "n.htm", u"new");
  server.WriteLocal("dep.htm", "x");
  SetFileDesignNote(server.Web("dep.htm"), CString(note_keys::kCurrentState), CString(u"unmodified"));
  // The dependency mark outweighs the state note: dep.htm says unmodified and is still expected to
  // be new, while plain.htm with the same state note stays unmodified.
  SetFileDesignNote(server.Web("dep.htm"), CString(note_keys::kIsDependency), CString(u"isDependency"));
  server.WriteLocal("plain.htm", "x");
  SetFileDesignNote(server.Web("plain.htm"), CString(note_keys::kCurrentState), CString(u"unmodified"));
  // wip.htm has neither file nor note, so its state can only come from this record; wip2.htm,
  // which is not listed, stays unmodified.
  settings_.handedOver = {pl::ToUtf8(server.Web("wip.htm"))};

  struct Case {
    CString address;
    int state;
  };
  const Case cases[] = {
      {server.Web("d.htm"), kStateDraft},         {server.Web("n.htm"), kStateNew},
      {server.Web("dep.htm"), kStateNew},         {server.Web("plain.htm"), kStateUnmodified},
      {server.Web("none.htm"), kStateUnmodified}, {server.Web("wip.htm"), kStateUnmodifiedWIP},
      {server.Web("wip2.htm"), kStateUnmodified},
  };
  for (const Case& c : cases) EXPECT_EQ(GetFileState(c.address, true), c.state) << pl::ToUtf8(c.address);

  CSites::Get().RemoveAll();  // the note still says "draft"
  EXPECT_EQ(GetFileState(server.Web("d.htm"), true), kStateNotInSite);
}

TEST_F(FileStates, RevertsNeedALocalDraft) {
  site_testing::SiteOnServer& server = AddSite("folder");
  Draft(server, "d.htm", u"draft");
  Draft(server, "n.htm", u"new");
  EXPECT_TRUE(IsDraftConsistentForEvent(server.Web("d.htm"), kEventRevert));
  // n.htm has the same file and lock marker as d.htm, so the refusal rests on its note alone;
  // gone.htm has no file at all.
  EXPECT_FALSE(IsDraftConsistentForEvent(server.Web("n.htm"), kEventRevert));
  EXPECT_FALSE(IsDraftConsistentForEvent(server.Web("gone.htm"), kEventRevert));
  EXPECT_TRUE(IsDraftConsistentForEvent(CString(u"nothing at all"), 1));
}

TEST_F(FileStates, PageListsByStateAreCachedUntilCleared) {
  // This empty answer does not stick: the question after the two sites are added finds their
  // drafts with no explicit clear in between.
  EXPECT_TRUE(Texts(QueryPagesInState(kStateDraft).get()).empty());  // no sites: built on the next question
  EXPECT_EQ(QueryPagesInState(6), nullptr);
  EXPECT_EQ(QueryPagesInState(-1), nullptr);

  site_testing::SiteOnServer& one = AddSite("folder");
  site_testing::SiteOnServer& two = AddSite("folder", false, "http://two.test/");
  Draft(one, "a.htm", u"draft");
  Draft(one, "b.htm", u"new");
  Draft(two, "c.htm", u"draft");
  Draft(two, "s.css", u"draft");
  Draft(two, "i.gif", u"draft");
  auto drafts = Texts(QueryPagesInState(kStateDraft).get());
  std::sort(drafts.begin(), drafts.end());
  ASSERT_EQ(drafts.size(), 3u);  // the style sheet is no page; the image stays
  EXPECT_EQ(Texts(QueryPagesInState(kStateNew).get()), (std::vector<std::string>{pl::ToUtf8(one.Web("b.htm"))}));
  EXPECT_TRUE(Texts(QueryPagesInState(kStateUnmodified).get()).empty());

  // Written after the draft list was cached, so the count stays 3 until the clear, which ignores
  // its argument; then a.htm, late.htm, c.htm and i.gif make 4.
  Draft(one, "late.htm", u"draft");
  EXPECT_EQ(Texts(QueryPagesInState(kStateDraft).get()).size(), 3u);
  ClearPageListCache(CString(u"any"));
  EXPECT_EQ(Texts(QueryPagesInState(kStateDraft).get()).size(), 4u);

  // New pages count as draft pages in these lists: the first site gives a.htm, b.htm and late.htm.
  // Both sites unfiltered give 6 with c.htm, s.css and i.gif; the filter takes out s.css and
  // leaves 5.
  auto site = Texts(QuerySiteDraftPages(one.Web(""), true).get());
  EXPECT_EQ(site.size(), 3u);
  EXPECT_EQ(Texts(QueryAllDraftPages(false).get()).size(), 6u);
  EXPECT_EQ(Texts(QueryAllDraftPages(true).get()).size(), 5u);
}

TEST_F(FileStates, ADraftWhoseNoteCannotBeReadStaysInTheDraftLists) {
  site_testing::SiteOnServer& server = AddSite("folder");
  Draft(server, "good.htm", u"draft");
  Draft(server, "bad.htm", u"draft");
  // Has a file and a lock marker like the others, but its readable note says it is no draft, which
  // keeps it out of the lists below.
  Draft(server, "plain.htm", u"unmodified");
  // Cuts the note off in the middle of an element, so it is there but cannot be parsed. The notes
  // cache must be emptied next, or the good note written by Draft could still answer.
  server.WriteLocal("_notes/bad.htm.qno", "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<info>\n<infoitem key=");
  NotesCacheClear();
  const std::string good = pl::ToUtf8(server.Web("good.htm")), bad = pl::ToUtf8(server.Web("bad.htm"));

  for (bool filter : {false, true}) {
    auto all = Texts(QueryAllDraftPages(filter).get());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{bad, good})) << "filter " << filter;
    auto site = Texts(QuerySiteDraftPages(server.Web(""), filter).get());
    std::sort(site.begin(), site.end());
    EXPECT_EQ(site, (std::vector<std::string>{bad, good})) << "filter " << filter;
  }
  EXPECT_TRUE(IsDraftNoteUnreadable(server.Web("bad.htm")));
  EXPECT_FALSE(IsDraftNoteUnreadable(server.Web("good.htm")));
  EXPECT_FALSE(IsDraftNoteUnreadable(server.Web("none.htm"))) << "no note at all is no unreadable note";
  EXPECT_EQ(Texts(QueryPagesInState(kStateDraft).get()), (std::vector<std::string>{good}))
      << "its state is unknown, so it is in no state's list";
  EXPECT_EQ(Texts(QueryPages(CString(u"draft")).get()), (std::vector<std::string>{good}));
  // State names match by exact case, and a name that fits no state gives null rather than an empty
  // list.
  EXPECT_EQ(QueryPages(CString(u"Draft")), nullptr);
  EXPECT_TRUE(Texts(QueryPages(CString(u"unmodified")).get()).empty());
}

TEST_F(FileStates, FilteringKeepsPagesAndImages) {
  site_testing::SiteOnServer& server = AddSite("folder");
  server.WriteLocal("inserted.htm", "x");
  // The mark drops the page in spite of its .htm extension, as a dependent file of inserted
  // content.
  SetFileDesignNote(server.Web("inserted.htm"), CString(note_keys::kCannedContentDependentFlag), CString(u"1"));
  CStringArray list;
  for (const char* name : {"a.htm", "b.css", "c.gif", "inserted.htm", "noext"}) list.Add(server.Web(name));
  CStringArray removed;
  FilterPageList(list, &removed);
  EXPECT_EQ(Texts(&list), (std::vector<std::string>{pl::ToUtf8(server.Web("a.htm")), pl::ToUtf8(server.Web("c.gif"))}));
  EXPECT_EQ(Texts(&removed),
            (std::vector<std::string>{pl::ToUtf8(server.Web("b.css")), pl::ToUtf8(server.Web("inserted.htm")),
                                      pl::ToUtf8(server.Web("noext"))}));
  EXPECT_EQ(GetStateName(4), std::u16string_view(u"unmodifiedWIP"));
  EXPECT_EQ(GetStateName(6), nullptr);
}

}  // namespace
