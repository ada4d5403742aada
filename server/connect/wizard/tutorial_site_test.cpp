// The tutorial site made over a fresh copy of the program's tutorial pages,
// once, with the user of the first site.
#include "server/connect/wizard/tutorial_site.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/native_path.h"
#include "shell/controls/choosers/file_urls.h"

namespace {

namespace fs = std::filesystem;

// Sets up a master folder with an index.htm and a user's folder with nothing but stale.htm, so the
// files found in the user's folder afterwards show whether it was renewed.
class TutorialSiteTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    WriteShared("Strings/site_wizard.xml", Read(pl::SourceDir() + "/config/Strings/site_wizard.xml"));
    LoadStringTables();
    fs::create_directories(scratch_ / "master");
    std::ofstream(fs::path(scratch_ / "master") / "index.htm") << "<title>Tutorial</title>";
    fs::create_directories(scratch_ / "mine");
    std::ofstream(fs::path(scratch_ / "mine") / "stale.htm") << "old";
    // One folder ends with a backslash and the other does not, so both forms pass through the
    // code. The path expected in the first test relies on the one at the end of the user's folder.
    folders_ = {CString(pl::FromNative(scratch_ / "mine") + u"\\"), CString(pl::FromNative(scratch_ / "master"))};
  }
  void TearDown() override {
    CSites::Get().RemoveAll();
    ConfigurationTest::TearDown();
  }

  TutorialFolders folders_;
};

// The listed site "Shop" lends its user's name and address to the tutorial's site, which makes two
// sites in all.
TEST_F(TutorialSiteTest, TheSiteIsMadeOnceOverAFreshCopyWithTheFirstSitesUser) {
  auto first = std::make_unique<CSiteInfo>();
  first->m_SiteName = u"Shop";
  first->m_FullName = u"Ann Lee";
  first->m_EmailAddress = u"ann@example.com";
  CSites::Get().AddSite(std::move(first));
  // A listed site with another address is not taken for the tutorial's.
  EXPECT_EQ(FindTutorialSite(folders_), nullptr);

  CSiteInfo* site = OpenTutorialSite(folders_);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(CSites::Get().GetCount(), 2);
  EXPECT_EQ(site->m_RootURL, GetTutorialRootURL(folders_));
  EXPECT_EQ(site->m_HomePage, GetTutorialStartURL(folders_));
  EXPECT_EQ(site->m_HomePage.Right(10), CString(u"/index.htm"));
  EXPECT_EQ(site->m_FullName, CString(u"Ann Lee"));
  EXPECT_EQ(site->m_EmailAddress, CString(u"ann@example.com"));
  EXPECT_EQ(site->m_RemoteAccess.m_AccessType, kAccessLocalFolder);
  EXPECT_EQ(site->m_RemoteAccess.m_RemoteDirectory.Find(u'\\'), -1) << "the folder is written with slashes";
  EXPECT_TRUE(fs::exists(fs::path(scratch_ / "mine") / "index.htm"));
  EXPECT_FALSE(fs::exists(fs::path(scratch_ / "mine") / "stale.htm")) << "the user's copy starts over";
  // The home page points into the user's folder, so the 200 depends on the copied page, whose
  // title SetUp wrote as "Tutorial".
  CString body;
  EXPECT_EQ(site->FetchLocalPage(site->m_HomePage, body, CString(u"Tutorial")), 200)
      << "its start page checks as found";
  CString path;
  // Turned back into a path, the address has to name the file in the user's folder exactly.
  FileURLToLocalPath(site->m_HomePage, path, TRUE);
  EXPECT_EQ(path, folders_.user + u"index.htm");

  // Both calls have to give the very object made above, and the count stays at two.
  EXPECT_EQ(FindTutorialSite(folders_), site);
  EXPECT_EQ(OpenTutorialSite(folders_), site);
  EXPECT_EQ(CSites::Get().GetCount(), 2) << "a second opening makes no second site";
}

// The list is empty here, so there is no user to take over and the name and address come from the
// string table. The name is compared with the table's entry, which leaves its wording free to
// change.
TEST_F(TutorialSiteTest, TheFirstSiteOfAllGetsTheTutorialsOwnUser) {
  CSiteInfo* site = OpenTutorialSite(folders_);
  ASSERT_NE(site, nullptr);
  CString name;
  EXPECT_EQ(site->m_FullName, GetLocalizedString(name, u"sitesetup/tutorial/default user name"));
  EXPECT_FALSE(site->m_EmailAddress.IsEmpty());
}

}  // namespace
