/*
 * Checks the shared workflow helpers together with related WorkspaceManager functions. The plain
 * tests feed in literal texts and addresses and need no site. The fixture tests add a folder site,
 * give it admin settings so that a role can be found, and then work with files of that site. Tests
 * that walk a table print the input that failed, as one loop covers many cases.
 */
#include "workflow/workspace/events/workflow_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SiteManager/workflow/workflow_test_fixture.h"
#include "platform/base/strings/utf.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/records/group_settings.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

TEST(WorkflowSupport, TitlesLongerThanFortyCharactersAreShortened) {
  const CString forty(std::u16string(40, u'a').c_str());
  EXPECT_EQ(ShortenedTitle(forty), forty);
  // The limit is inclusive: 40 characters pass unchanged, while 41 become the first 40 plus three
  // dots, 43 in all.
  EXPECT_EQ(ShortenedTitle(forty + u"b"), forty + u"...");
  EXPECT_EQ(ShortenedTitle(u""), u"");
}

TEST(WorkflowSupport, TextIsEscapedForXMLOnce) {
  // The ampersand of text that is already escaped is escaped again, so calling EscapeXML twice on
  // the same text would change it. The ampersands it adds itself are left alone.
  const std::vector<std::pair<const char16_t*, const char16_t*>> cases = {
      {u"a<b>c", u"a&lt;b&gt;c"},
      {u"say \"hi\"", u"say &quot;hi&quot;"},
      {u"&amp;", u"&amp;amp;"},
      {u"plain", u"plain"},
  };
  for (const auto& [text, escaped] : cases) {
    CString out;
    WorkspaceManager::EscapeXML(text, out);
    EXPECT_EQ(out, escaped) << pl::ToUtf8(std::u16string_view(text));
  }
}

TEST(WorkflowSupport, OnlyASitesDraftFoldersAreDraftFolders) {
  const CString root = u"http://www.example.test/site/";
  // The refusals cover the parts of the rule: 15 or 17 digits miss the exact length, a final g is
  // no hexadecimal digit, and the folder named other has the right length but the wrong prefix.
  // Digits pass in both letter cases.
  const std::vector<std::pair<const char16_t*, bool>> cases = {
      {u"http://www.example.test/site/QVWIP/0123456789abcdef/", true},
      {u"http://www.example.test/site/QVWIP/0123456789ABCDEF/", true},
      {u"http://www.example.test/site/", false},
      {u"http://www.example.test/site/QVWIP/", false},
      {u"http://www.example.test/site/QVWIP/0123456789abcde/", false},
      {u"http://www.example.test/site/QVWIP/0123456789abcdefa/", false},
      {u"http://www.example.test/site/QVWIP/0123456789abcdeg/", false},
      {u"http://www.example.test/site/QVWIP/../0123456789abcd/", false},
      {u"http://www.example.test/site/other/0123456789abcdef/", false},
      {u"http://www.example.test/other/QVWIP/0123456789abcdef/", false},
  };
  for (const auto& [folder, isDraftFolder] : cases)
    EXPECT_EQ(IsWIPFolderOfSite(folder, root), isDraftFolder) << pl::ToUtf8(std::u16string_view(folder));
  // The path itself would fit an empty root, so it is refused only because IsWIPFolderOfSite turns
  // down an empty siteRoot outright.
  EXPECT_FALSE(IsWIPFolderOfSite(u"QVWIP/0123456789abcdef/", u"")) << "no site, no draft folder";
}

TEST(WorkflowSupport, TheDefaultExtensionGetsOrLosesItsDot) {
  CZAdminSettings settings(false, u"http://www.example.test/");
  // The withDot argument decides the form whatever was stored: a dot is added once, not doubled,
  // and taken off only where there is one.
  const std::vector<std::tuple<const char16_t*, bool, const char16_t*>> cases = {
      {u"htm", true, u".htm"}, {u".htm", false, u"htm"}, {u".htm", true, u".htm"},
      {u"htm", false, u"htm"}, {u"", true, u""},         {u"", false, u""},
  };
  for (const auto& [value, withDot, expected] : cases) {
    settings.doc_default_extension = value;
    EXPECT_EQ(settings.GetDefaultExtension(withDot), expected) << pl::ToUtf8(std::u16string_view(value)) << withDot;
  }
}

class WorkflowSupportSiteTest : public WorkflowTest {
 protected:
  void SetUp() override {
    WorkflowTest::SetUp();
    server_ = &AddSite("folder");
    site_ = SiteAt(0);
    // AddSite has to come first for SiteAt(0) to have a site, and the admin settings are in place
    // before a test asks for Role().
    site_->SetAdminSettings(std::make_unique<CZAdminSettings>(true, site_->GetRootURL()));
  }
  CZGroupSettings* Role() { return GetUserRole(site_); }

  site_testing::SiteOnServer* server_ = nullptr;
  CSiteInfo* site_ = nullptr;
};

TEST_F(WorkflowSupportSiteTest, AFileMayBeAsLargeAsTheRolesLimitAndNoLarger) {
  ASSERT_NE(Role(), nullptr);
  Role()->dep_files_restrict_size = true;
  Role()->dep_files_max_size = 100;
  // 100 bytes sits on the limit and 101 is one past it, which pins the comparison as inclusive.
  server_->WriteLocal("exact.gif", std::string(100, 'x'));
  server_->WriteLocal("over.gif", std::string(101, 'x'));
  // Starts at a value no case writes, so an untouched maxSize can be told from one that was set.
  int limit = -1;
  EXPECT_TRUE(IsFileSizeAllowed(site_, server_->LocalPath("exact.gif"), limit));
  EXPECT_EQ(limit, 100);
  EXPECT_FALSE(IsFileSizeAllowed(site_, server_->LocalPath("over.gif"), limit));
  EXPECT_FALSE(IsFileSizeAllowed(site_, u"", limit));
  EXPECT_EQ(limit, 0) << "an empty path has no limit";
  Role()->dep_files_restrict_size = false;
  limit = -1;
  EXPECT_TRUE(IsFileSizeAllowed(site_, server_->LocalPath("over.gif"), limit));
  EXPECT_EQ(limit, -1) << "no limit applies";
  // Comes last because it takes the role away: GetUserRole gives null for a temporary site, so
  // Role() could no longer be dereferenced.
  site_->m_IsTemporary = true;
  EXPECT_FALSE(IsFileSizeAllowed(site_, server_->LocalPath("exact.gif"), limit)) << "a direct-edit site has no role";
  EXPECT_FALSE(IsFileSizeAllowed(nullptr, server_->LocalPath("exact.gif"), limit));
}

TEST(WorkflowSupport, ARandomDraftNameIsTriedExactlyTenTimes) {
  const CString folder = u"http://www.example.test/site/QVWIP/0123456789abcdef/";
  std::vector<CString> tried;
  // Refuses each candidate but records it, so the size of tried is the number of attempts made.
  const auto allTaken = [&tried](const CString& candidate) {
    tried.push_back(candidate);
    return true;
  };
  EXPECT_TRUE(FreeRandomAddress(folder, u".htm", allTaken).IsEmpty());
  EXPECT_EQ(tried.size(), 10u);
  tried.clear();
  const auto lastFree = [&tried](const CString& candidate) {
    tried.push_back(candidate);
    // The candidate is recorded before the comparison: the first nine calls see sizes 1 to 9 and
    // say taken, the tenth sees 10 and says free.
    return tried.size() < 10;
  };
  const CString found = FreeRandomAddress(folder, u".htm", lastFree);
  ASSERT_EQ(tried.size(), 10u);
  EXPECT_EQ(found, tried.back()) << "the tenth try still counts";
}

TEST_F(WorkflowSupportSiteTest, ADraftFileGetsAFreshRandomNameInItsFolder) {
  const CString folder = server_->Web("QVWIP/0123456789abcdef/");
  const CString first = WorkspaceManager::GetWIPFileAddress(folder, server_->Web("page.htm?x=1"));
  // The 4 is the length of .htm, so the name is 16 digits plus the extension, and the query of the
  // page address has been dropped.
  ASSERT_EQ(first.GetLength(), folder.GetLength() + kWIPNameDigits + 4) << pl::ToUtf8(first.View());
  EXPECT_EQ(first.Left(folder.GetLength()), folder);
  EXPECT_EQ(first.Right(4), u".htm");
  // A second call draws a new name; with 16 hexadecimal digits a chance repeat is negligible.
  EXPECT_NE(WorkspaceManager::GetWIPFileAddress(folder, server_->Web("page.htm")), first);
  // A server that no longer answers fails every try.
  site_testing::SiteOnServer& gone = AddSite("ftp", false, "http://gone.example.test/site/");
  gone.StopServer();
  EXPECT_TRUE(WorkspaceManager::GetWIPFileAddress(gone.Web("QVWIP/0123456789abcdef/"), gone.Web("page.htm")).IsEmpty())
      << "every try is used up";
}

TEST_F(WorkflowSupportSiteTest, OnlyADraftFolderOfTheSiteIsDeleted) {
  // Files inside and outside the draft folder, so that a delete reaching too far shows up as a
  // missing file.
  for (const char* path : {"keep.htm", "QVWIP/0123456789abcdef/draft.htm", "QVWIP/0123456789abcdef/sub/img.gif",
                           "other/0123456789abcdef/page.htm", "QVWIP/0123456789abcdef/deeper/x.htm"})
    server_->WriteServer(path, "x");
  struct Case {
    const char* address;
    bool deleted;
    const char* gone;
  };
  // The row that deletes stands last, since it removes the folder that the deeper row refers to.
  // That deeper row is refused because its file lies in a subfolder, not directly in the folder
  // with the 16 digits.
  const std::vector<Case> cases = {
      {"keep.htm", false, nullptr},
      {"other/0123456789abcdef/page.htm", false, nullptr},
      {"QVWIP/0123456789abcdef/deeper/x.htm", false, nullptr},
      {"QVWIP/short/x.htm", false, nullptr},
      {"QVWIP/0123456789abcdef/draft.htm", true, "QVWIP/0123456789abcdef"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WorkspaceManager::DeleteWIPFolder(server_->Web(c.address), kLocationLive), c.deleted) << c.address;
    EXPECT_TRUE(server_->ServerHas("keep.htm")) << c.address;
    EXPECT_TRUE(server_->ServerHas("other/0123456789abcdef/page.htm")) << c.address;
    // The whole folder has to go, with sub and deeper in it, not just draft.htm.
    if (c.gone) {
      EXPECT_FALSE(server_->ServerHas(c.gone)) << c.address;
    }
  }
  EXPECT_FALSE(WorkspaceManager::DeleteWIPFolder(u"http://elsewhere.test/QVWIP/0123456789abcdef/x.htm", kLocationLive))
      << "no site serves it";
}

}  // namespace
