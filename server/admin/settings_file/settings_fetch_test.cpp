// Reading a site's settings file that the site already holds: settings read
// at first use (a role lookup asking before the site was validated) install
// nothing, so the validation's read of the unchanged file must still give
// the site its shared settings and the role's folders, and the folders
// follow the user's role when it changes.
#include "server/admin/settings_file/settings_fetch.h"

#include <fstream>
#include <string>
#include <vector>

#include "SiteManager/site_manager.h"
#include "server/admin/admin_services.h"
#include "server/admin/testing/site_files_test_support.h"

namespace {

// A role that may edit one folder only.
std::string RoleEditing(const std::string& name, const std::string& folder) {
  return "\t\t<group_list_item>\r\n\t\t\t<group_name value='" + name +
         "' />\r\n\t\t\t<group_full_edit_access value='false' />\r\n"
         "\t\t\t<group_edit_access_list><group_edit_access_list_item value='" +
         folder + "' /></group_edit_access_list>\r\n\t\t</group_list_item>\r\n";
}

class SettingsFetchTest : public SiteFilesTest {
 protected:
  void SetUp() override {
    SiteFilesTest::SetUp();
    site_->m_HubFileName = CString(pl::FromUtf8(kSettingsName));
    InstallSiteAdministration();
  }
  void TearDown() override {
    RemoveSiteAdministration();
    SiteFilesTest::TearDown();
  }
  bool MayEdit(const char16_t* address) {
    return CZSiteManager::GetInstance().GetSiteWithEditRights(CString(address)) == site_;
  }
};

TEST_P(SettingsFetchTest, SettingsReadAtFirstUseAreTakenUpByTheValidationAndFollowTheRole) {
  const std::string file = SettingsFile(Role("writers") + RoleEditing("editors", "news/"));
  WriteServerSettings(file);
  std::ofstream(LocalPath("_qv/") + kSettingsName, std::ios::binary) << file;
  ASSERT_NE(site_->GetAdminSettings(), nullptr) << "read at first use";
  ASSERT_FALSE(site_->hasSharedSettings);

  ASSERT_TRUE(FetchSiteSettings(true, site_, false));
  EXPECT_TRUE(site_->hasSharedSettings);
  EXPECT_EQ(site_->editableFolders, std::vector<CString>{CString(u"/")});
  EXPECT_TRUE(MayEdit(u"http://www.example.test/about.htm"));

  site_->m_GroupName = u"editors";
  ASSERT_TRUE(FetchSiteSettings(true, site_, false));
  EXPECT_EQ(site_->editableFolders, std::vector<CString>{CString(u"/news/")});
  EXPECT_FALSE(MayEdit(u"http://www.example.test/about.htm"));
  EXPECT_TRUE(MayEdit(u"http://www.example.test/news/today.htm"));
}

INSTANTIATE_TEST_SUITE_P(Servers, SettingsFetchTest, ::testing::Values(ServerKind::kFolder), KindName);

}  // namespace
