// A site's shared-settings file found through the site manager on a real
// FTP server started on loopback.
#include "SiteManager/site_definition_access.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/locations/location_cache.h"
#include "SiteManager/site_test_fixture.h"

namespace {

using site_testing::SiteOnServer;

// The access object is a member, so it is already installed when SetUp runs. The site's settings
// are moved out of server_ into the site list; tests reach them through site_, which is good until
// TearDown empties the list.
class SiteDefinitionAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<SiteOnServer>("ftp", "http://hub.example.test/site/");
    site_ = CSites::Get().Add(std::move(server_->site));
  }
  void TearDown() override { CSites::Get().RemoveAll(); }

  SiteDefinitionAccess access_;
  std::unique_ptr<SiteOnServer> server_;
  CSiteInfo* site_ = nullptr;
};

// Only qlhub1.qsi may win: the others are a file with the older name, a folder whose name has the
// right beginning and end, and a name in capitals.
TEST_F(SiteDefinitionAccessTest, TheSettingsFileIsTheFirstQlhubFileOfTheServersFolder) {
  server_->WriteServer("_qv/quillory.xml", "<older/>");
  server_->WriteServer("_qv/qlhubs.qsi/inside.txt", "a folder of that name is no file");
  server_->WriteServer("_qv/QLHUB9.QSI", "other case");
  server_->WriteServer("_qv/qlhub1.qsi", "<hub/>");
  site_->FindHubFileName();
  EXPECT_EQ(site_->m_HubFileName, u"qlhub1.qsi");
  // The cache scope opened for the search has been closed again.
  EXPECT_EQ(LocationCache::OpenScopes(), 0);
  CString url;
  site_->GetHubFileURL(url);
  EXPECT_EQ(url, u"http://hub.example.test/site/_qv/qlhub1.qsi");
}

// Walks through the three outcomes in turn: no file, the older name, then the newer one.
TEST_F(SiteDefinitionAccessTest, TheOlderNameOrNoneIsTakenAndNoneIsLookedUpAgain) {
  site_->FindHubFileName();
  EXPECT_EQ(site_->m_HubFileName, u"no_hub.qsi") << "no \"_qv\" folder";
  server_->WriteServer("_qv/quillory.xml", "<older/>");
  site_->FindHubFileName();
  EXPECT_EQ(site_->m_HubFileName, u"quillory.xml");

  // Emptying the name makes the next call search afresh. With quillory.xml removed below, the
  // folder exists but holds no settings file.
  site_->m_HubFileName.Empty();
  server_->WriteServer("_qv/readme.txt", "");
  std::filesystem::remove(server_->serverFolder() + "/_qv/quillory.xml");
  CString url;
  site_->GetHubFileURL(url);
  EXPECT_EQ(url, u"http://hub.example.test/site/_qv/no_hub.qsi");
  server_->WriteServer("_qv/qlhub2.qsi", "<hub/>");
  // The placeholder name from the last search does not count as an answer, so the file written
  // since is found.
  site_->GetHubFileURL(url);
  EXPECT_EQ(url, u"http://hub.example.test/site/_qv/qlhub2.qsi") << "searched again";
  CString path;
  site_->GetHubFileLocalPath(path);
  // The local path is the site's folder with backslashes, whereas the address has forward slashes.
  EXPECT_EQ(path, site_->m_LocalDirectory + u"_qv\\qlhub2.qsi");
}

// What makes a page a draft here is the .LCK file beside it, so plain.htm must not be listed. The
// test does not make the folder "sub" beforehand; the move has to cope with that.
TEST_F(SiteDefinitionAccessTest, DraftsAreListedAndMovedWithTheirLocks) {
  server_->WriteLocal("page.htm", "<p>draft</p>");
  server_->WriteLocal("page.htm.LCK", "Ann||ann@example.test");
  server_->WriteLocal("plain.htm", "<p>no lock, no draft</p>");
  EXPECT_EQ(access_.ListSiteDrafts(*site_), std::vector<CString>{server_->Web("page.htm")});
  access_.MoveDraft(server_->Web("page.htm"), server_->Web("sub/page.htm"), kSiteLocationLocal);
  EXPECT_FALSE(server_->LocalHas("page.htm"));
  EXPECT_FALSE(server_->LocalHas("page.htm.LCK"));
  EXPECT_EQ(server_->ReadLocal("sub/page.htm"), "<p>draft</p>");
  EXPECT_EQ(server_->ReadLocal("sub/page.htm.LCK"), "Ann||ann@example.test");
  // Listed under the new address, which shows that the lock arrived together with the page.
  EXPECT_EQ(access_.ListSiteDrafts(*site_), std::vector<CString>{server_->Web("sub/page.htm")});
  EXPECT_FALSE(server_->ServerHas("sub/page.htm")) << "the server is not touched";
}

// An inner object takes the place of the outer one and gives it back at the end of its block.
TEST_F(SiteDefinitionAccessTest, ItIsInstalledWhileItLives) {
  EXPECT_EQ(GetSiteManagerAccess(), &access_);
  {
    SiteDefinitionAccess inner;
    EXPECT_EQ(GetSiteManagerAccess(), &inner);
  }
  EXPECT_EQ(GetSiteManagerAccess(), &access_);
  // An address below the root belongs to the site whether or not such a file exists; one on
  // another host belongs to none.
  EXPECT_EQ(access_.GetSiteForURL(CString(u"http://hub.example.test/site/a/b.htm")), site_);
  EXPECT_EQ(access_.GetSiteForURL(CString(u"http://other.test/")), nullptr);
}

}  // namespace
