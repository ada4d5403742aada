/*
 * Drives the site manager's rollback copies end to end and checks the results in the files of a
 * test server. The tests seed files under "_baks/", call the manager, then look at both the
 * listing it returns and what is left on the server. The parameterized suite repeats its tests for
 * each kind of server, while guard pages and the copy count run on a plain folder site. The last
 * test needs no site, because it checks only how names are taken apart and put together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <regex>
#include <string>

#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/workflow/test_workflow_settings.h"
#include "SiteManager/workflow/workflow_test_fixture.h"
#include "platform/notes/notes_entry_points.h"
#include "platform/notes/notes_file_format.h"

namespace {

namespace fs = std::filesystem;

// Answers yes to the first question already, so a call that is given this entry has to stop at its
// first check.
class CancelledProgress : public NetProgressEntry {
 public:
  void SetProgress(long long, long long) override {}
  bool IsCancelled() override { return true; }
};

class RollbackCopies : public WorkflowTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Lists afresh on each call, so the numbers show the server as it is now and not as an earlier
  // listing saw it. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
  // function that returns a value.
  std::vector<int> Numbers(const CString& page) {
    CZFolderList copies;
    EXPECT_EQ(manager_.ListRollbackCopies(page, copies, true, nullptr, nullptr), 1);
    std::vector<int> numbers;
    for (const CZSubmittedFile& copy : copies) numbers.push_back(copy.number);
    return numbers;
  }
};

TEST_P(RollbackCopies, KeptListedPreviewedAndTrimmed) {
  site_testing::SiteOnServer& server = AddSite(GetParam());
  server.WriteServer("index.htm", "<p>v4</p>");
  // The numbers are seeded out of order, so a sorted listing cannot come about by chance. The last
  // three names must not count as copies of index.htm: one belongs to another page, one differs in
  // case, and one has neither number nor tag.
  for (const char* name : {"index.htm.0001.aaaa.bak", "index.htm.0003.cccc.bak", "index.htm.0002.bbbb.bak",
                           "other.htm.0007.dddd.bak", "INDEX.htm.0009.eeee.bak", "index.htm.bak"}) {
    server.WriteServer(std::string("_baks/") + name, name);
  }
  const CString page = server.Web("index.htm");
  // The highest number of this page is 3, so the next is 4. Had the INDEX.htm copy counted, it
  // would be 10.
  EXPECT_EQ(manager_.NextRollbackNumber(page), 4);
  EXPECT_EQ(manager_.KeepRollbackCopy(page, kLocationLive), 1);
  EXPECT_EQ(server.ReadServer("index.htm"), "<p>v4</p>") << "a copy: the page stays";

  CZFolderList copies;
  ASSERT_EQ(manager_.ListRollbackCopies(page, copies, true, nullptr, nullptr), 1);
  // Three seeded copies and the one just kept. The ASSERT stops the test here, since copies[0] is
  // read below.
  ASSERT_EQ(copies.size(), 4u);
  const std::string newest = pl::ToUtf8(copies[0].fileName);
  // The tag is not known beforehand, so only its form is checked: four lower-case hex digits after
  // the number padded to four places.
  EXPECT_TRUE(std::regex_match(newest, std::regex(R"(index\.htm\.0004\.[0-9a-f]{4}\.bak)"))) << newest;
  EXPECT_EQ(server.ReadServer("_baks/" + newest), "<p>v4</p>");
  EXPECT_EQ(copies[0].url, server.Web("_baks/" + newest));
  EXPECT_EQ(copies[0].user, Text(u"sitemanager/revert/unknown user"));
  EXPECT_EQ(copies[0].date, Text(u"sitemanager/revert/unknown date"));
  EXPECT_EQ(Numbers(page), (std::vector<int>{4, 3, 2, 1}));

  CString preview;
  CZSiteManager::GetPreviewURL(copies[0].url, preview);
  // "index.htm.0004." is 15 characters long, so the four characters from index 15 are the tag.
  const std::string tag = newest.substr(15, 4);
  // The preview lies beside the page and not in "_baks/", and its number and tag stand before the
  // extension, so the name still ends with ".htm".
  EXPECT_EQ(preview, server.Web("index.bak.0004." + tag + ".htm"));
  ASSERT_EQ(manager_.MoveItem(copies[0].url, preview, kLocationLive), 1);
  // The move takes copy 4 out of "_baks/", so it is missing from the listing until the previews
  // are returned.
  EXPECT_EQ(Numbers(page), (std::vector<int>{3, 2, 1}));
  // Returning has to rebuild the very name the copy had, with the same number and tag, out of the
  // preview's name.
  EXPECT_EQ(manager_.ReturnRollbackPreviews(page, kLocationLive), 1);
  EXPECT_TRUE(server.ServerHas("_baks/" + newest));
  EXPECT_FALSE(server.ServerHas("index.bak.0004." + tag + ".htm"));

  // The limit keeps the highest numbers: of 4, 3, 2 and 1 the copies 4 and 3 stay, under their old
  // numbers.
  EXPECT_EQ(manager_.TrimRollbackCopies(page, 2), 1);
  EXPECT_EQ(Numbers(page), (std::vector<int>{4, 3}));
  EXPECT_TRUE(server.ServerHas("_baks/other.htm.0007.dddd.bak"));
  EXPECT_TRUE(server.ServerHas("_baks/INDEX.htm.0009.eeee.bak"));
  // A limit of zero removes all copies of this page, yet still none of another page.
  EXPECT_EQ(manager_.TrimRollbackCopies(page, 0), 1);
  EXPECT_TRUE(Numbers(page).empty());
  EXPECT_TRUE(server.ServerHas("_baks/other.htm.0007.dddd.bak"));
}

TEST_P(RollbackCopies, NumbersNearTheirEndStartAgainFromOne) {
  site_testing::SiteOnServer& server = AddSite(GetParam());
  for (const char* name : {"p.htm.9991.aaaa.bak", "p.htm.9990.bbbb.bak", "p.htm.0005.cccc.bak"})
    server.WriteServer(std::string("_baks/") + name, name);
  const CString page = server.Web("p.htm");
  // Three copies are far below the limit of 99, so nothing is deleted and the call only renumbers:
  // 9991 becomes 3, 9990 becomes 2 and 0005 becomes 1.
  EXPECT_EQ(manager_.TrimRollbackCopies(page, 99), 1);
  CZFolderList copies;
  ASSERT_EQ(manager_.ListRollbackCopies(page, copies, true, nullptr, nullptr), 1);
  ASSERT_EQ(copies.size(), 3u);
  // Each file was seeded with its own name as content, which tells the old copy behind each new
  // name.
  const char* contents[] = {"p.htm.9991.aaaa.bak", "p.htm.9990.bbbb.bak", "p.htm.0005.cccc.bak"};
  for (int i = 0; i < 3; ++i) {
    const std::string name = pl::ToUtf8(copies[i].fileName);
    // The listing runs from newest to oldest, so index 0 holds number 3 and index 2 holds number
    // 1.
    EXPECT_EQ(copies[i].number, 3 - i);
    EXPECT_TRUE(std::regex_match(name, std::regex("p\\.htm\\.000" + std::to_string(3 - i) + "\\.[0-9a-f]{4}\\.bak")))
        << name;
    EXPECT_EQ(server.ReadServer("_baks/" + name), contents[i]);
  }
}

TEST_P(RollbackCopies, ACancelledListingStopsWithCodeTwo) {
  site_testing::SiteOnServer& server = AddSite(GetParam());
  server.WriteServer("_baks/p.htm.0001.aaaa.bak", "x");
  CZFolderList copies;
  CancelledProgress progress;
  try {
    manager_.ListRollbackCopies(server.Web("p.htm"), copies, true, nullptr, &progress);
    // Reached only when the listing returns normally; a cancel must leave it as an exception.
    FAIL() << "no cancel";
  } catch (const CZSiteManagerException& failure) {
    EXPECT_EQ(failure.code, kSMCancelled);
    EXPECT_EQ(failure.operation, kSMOpListRollbacks);
    EXPECT_EQ(failure.locationKind, kLocationLive);
  }
}

TEST_P(RollbackCopies, SubmittersAndDatesComeFromTheServersNotes) {
  site_testing::SiteOnServer& server = AddSite(GetParam());
  server.WriteServer("p.htm", "<p>now</p>");
  server.WriteServer("_baks/p.htm.0001.aaaa.bak", "<p>then</p>");
  server.WriteServer("_baks/p.htm.0002.bbbb.bak", "<p>later</p>");
  BindBuiltInNotesLibrary();
  server.WriteServer("_notes/p.htm.qno",
                     pl::WriteNotesText({{u"czLastSubmitter", u"Cy"}, {u"czLastPublishDate", u"12/05/2004"}}));
  // Only copy 1 gets notes, and those name a submitter but no date, so the two fields can be seen
  // to fall back separately.
  server.WriteServer("_baks/_notes/p.htm.0001.aaaa.bak.qno", pl::WriteNotesText({{u"czLastSubmitter", u"Di"}}));

  CZFolderList copies;
  CZSubmittedFile current;
  // Besides the copies, the call fills in an entry for the live page, whose notes lie in the
  // "_notes/" folder next to it.
  ASSERT_EQ(manager_.ListRollbackCopies(server.Web("p.htm"), copies, false, &current, nullptr), 1);
  EXPECT_EQ(current.user, CString(u"Cy"));
  EXPECT_EQ(current.date, CString(u"12/05/2004"));
  ASSERT_EQ(copies.size(), 2u);
  // Newest comes first: copies[0] is number 2, without notes, and copies[1] is number 1, with
  // Di's.
  EXPECT_EQ(copies[0].user, Text(u"sitemanager/revert/unknown user"));
  EXPECT_EQ(copies[1].user, CString(u"Di"));
  EXPECT_EQ(copies[1].date, Text(u"sitemanager/revert/unknown date"));
}

// Each TEST_P above runs once for every name here; AddSite gets the name through GetParam.
INSTANTIATE_TEST_SUITE_P(Servers, RollbackCopies, ::testing::Values("folder", "ftp", "sftp", "dav"));

TEST_F(WorkflowTest, ANewCopysFolderGetsGuardPagesHereAndInWorkInProgress) {
  TestWorkflowSettings settings;
  site_testing::SiteOnServer& server = AddSite("folder");
  server.WriteServer("a/p.htm", "<p>p</p>");
  settings.guardName = u"index.htm";
  // With this folder set, the new "_baks/" folder is expected to be guarded in two places: beside
  // the page, and at the same path "a/_baks/" below "_wip/".
  settings.wipFolder = server.Web("_wip/");
  EXPECT_EQ(manager_.KeepRollbackCopy(server.Web("a/p.htm"), kLocationLive), 1);
  EXPECT_TRUE(fs::is_directory(server.serverFolder() + "/a/_baks"));
  // The guard pages are recorded by channel address, so the expected strings start from the server
  // folder's file address and not from the site's web address.
  const std::string root = QVVerIR::URI::LocalPathToURI(server.serverFolder() + "/").ToString();
  EXPECT_EQ(settings.written,
            (std::vector<std::string>{root + "a/_baks/|index.htm", root + "_wip/a/_baks/|index.htm"}));

  // Forgets the first call's records, so that anything found below must come from the second copy.
  settings.written.clear();
  server.WriteServer("a/p.htm", "<p>p2</p>");
  EXPECT_EQ(manager_.KeepRollbackCopy(server.Web("a/p.htm"), kLocationLive), 1);
  EXPECT_TRUE(settings.written.empty());  // the folder was there already
}

TEST_F(WorkflowTest, TheRollbackCountComesFromSharedSettingsCappedAt99) {
  TestWorkflowSettings settings;
  site_testing::SiteOnServer& server = AddSite("folder");
  const CString page = server.Web("p.htm");
  struct Case {
    int stored;
    bool shared;
    int count;
  };
  // A stored 500 is cut to 99, 7 passes unchanged and -3 is raised to 0. The last case stores 7
  // again but has no shared settings, so the answer is 0.
  for (const Case& c : {Case{500, true, 99}, Case{7, true, 7}, Case{-3, true, 0}, Case{7, false, 0}}) {
    settings.rollbackCount = c.stored;
    SiteAt(0)->hasSharedSettings = c.shared;
    EXPECT_EQ(manager_.GetRollbackCount(page), c.count) << c.stored;
  }
  // The stored count is still 7 from the last case and the settings are shared again, so the 0 can
  // only come from the temporary mark.
  SiteAt(0)->hasSharedSettings = true;
  SiteAt(0)->m_IsTemporary = true;
  EXPECT_EQ(manager_.GetRollbackCount(page), 0);
  // No site was added for this address, which gives 0 and not an exception.
  EXPECT_EQ(manager_.GetRollbackCount(CString(u"http://nowhere.test/p.htm")), 0);
}

TEST(RollbackNames, CopiesAndPreviewsParse) {
  // One name with what both parsers should make of it. The last three fields count only when copy
  // or preview is true.
  struct Case {
    const char16_t* name;
    bool copy;
    bool preview;
    const char16_t* fileName;
    int number;
    const char16_t* tag;
  };
  // A copy's number may have more than four digits, but ".bak" must be in lower case and a page
  // name must come first. In a preview the part after ".bak." must be all digits, so "v2", "2v"
  // and an empty part are refused. A number too large for an int, such as 99999999999, is held at
  // the int maximum.
  const Case cases[] = {
      {u"index.htm.0004.ab12.bak", true, false, u"index.htm", 4, u"ab12"},
      {u"index.htm.12345.ab12.bak", true, false, u"index.htm", 12345, u"ab12"},
      {u"index.htm.0004.ab12.BAK", false, false, u"", 0, u""},
      {u"0004.ab12.bak", false, false, u"", 0, u""},
      {u"index.bak.0004.ab12.htm", false, true, u"index.htm", 4, u"ab12"},
      {u"index.Bak.0004.ab12.htm", false, false, u"", 0, u""},
      {u"index.htm", false, false, u"", 0, u""},
      {u"notes.bak.v2.final.htm", false, false, u"", 0, u""},
      {u"notes.bak.2v.final.htm", false, false, u"", 0, u""},
      {u"notes.bak..final.htm", false, false, u"", 0, u""},
      {u"index.bak.99999999999.ab12.htm", false, true, u"index.htm", std::numeric_limits<int>::max(), u"ab12"},
  };
  for (const Case& c : cases) {
    CString fileName, tag;
    int number = 0;
    const bool copy = CZSiteManager::ParseRollbackCopyName(CString(c.name), fileName, number, tag);
    EXPECT_EQ(copy, c.copy) << pl::ToUtf8(CString(c.name));
    // The out values are compared only after a success; the test asks nothing of them when the
    // parser refuses a name.
    if (c.copy) {
      EXPECT_EQ(fileName, CString(c.fileName));
      EXPECT_EQ(number, c.number);
      EXPECT_EQ(tag, CString(c.tag));
    }
    const bool preview = CZSiteManager::ParsePreviewName(CString(c.name), fileName, number, tag);
    EXPECT_EQ(preview, c.preview) << pl::ToUtf8(CString(c.name));
    if (c.preview) {
      EXPECT_EQ(fileName, CString(c.fileName));
      EXPECT_EQ(number, c.number);
      EXPECT_EQ(tag, CString(c.tag));
    }
  }
  CString copy;
  // Number 12 is padded to "0012". The copy's address then feeds GetPreviewURL, so the two forms
  // are checked against each other.
  CZSiteManager::GetInstance().GetRollbackCopyURL(copy, CString(u"http://x.test/a/p.htm"), 12, CString(u"beef"));
  EXPECT_EQ(copy, CString(u"http://x.test/a/_baks/p.htm.0012.beef.bak"));
  CString preview;
  CZSiteManager::GetPreviewURL(copy, preview);
  EXPECT_EQ(pl::ToUtf8(preview), "http://x.test/a/p.bak.0012.beef.htm");
}

}  // namespace
