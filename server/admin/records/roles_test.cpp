/*
 * Runs roles against a real entry in the program's site list: placeholder expansion, lookup by
 * name, dependent-file rules, the style filter and the initial settings. The fixture adds the site
 * before each test and removes it after. It also puts back the host lookup and the editing
 * experience, because these outlive a single test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "server/admin/records/dependent_file_rules.h"
#include "server/admin/records/initial_settings.h"
#include "server/admin/records/role_lookups.h"
#include "server/admin/records/settings_defaults.h"
#include "server/admin/testing/admin_test_support.h"

namespace {

// One folder site in the site list, serving http://www.example.test/.
class RolesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    formerLookup_ = SetSettingsHostLookup(&NoHostResolves);
    CSiteInfo site;
    site.m_SiteName = u"Shop";
    site.m_RootURL = u"http://www.example.test/";
    site.m_HomePage = u"http://www.example.test/index.htm";
    site.m_LocalDirectory = CString(pl::FromNative(local_.path())) + u"\\";
    site.m_EmailAddress = u"ann";
    site.m_RemoteAccess.m_User = u"ann";
    // The local site is moved away here; later changes must go through site_, the entry in the
    // list.
    site_ = CSites::Get().Add(std::move(site));
    // The new site is the last one, so index_ + 1 lies outside the list, which two tests rely on.
    index_ = CSites::Get().GetCount() - 1;
  }
  void TearDown() override {
    CSites::Get().RemoveSite(site_);
    SetSettingsHostLookup(formerLookup_);
    SetEditingExperience(kEditingExperienceUnchosen);
  }

  DocumentTestServices services_;
  pl::ScratchFolder local_{"ql-roles"};
  CSiteInfo* site_ = nullptr;
  int index_ = -1;
  SettingsHostLookup formerLookup_ = nullptr;
};

TEST_F(RolesTest, FoldersAndHomePagesOfARole) {
  CZGroupSettings role(false);
  role.site_root_url = site_->GetRootURL();
  role.group_edit_access_list = {CString(u"/a/"), CString(u"/users/@@username@@/")};
  role.ExpandEditableFolders();
  // Full edit access is on by default and hides both listed folders behind "/".
  ASSERT_EQ(role.GetEditableFolders(true).size(), 1u);
  EXPECT_EQ(AdminUtf8(role.GetEditableFolders(true).front()), "/");
  role.group_full_edit_access = false;
  // The expansion made above was kept all along, so switching full access off needs no new
  // ExpandEditableFolders call.
  EXPECT_EQ(AdminUtf8(role.GetEditableFolders(true)[1]), "/users/ann/");
  EXPECT_EQ(AdminUtf8(role.GetEditableFolders(false)[1]), "/users/@@username@@/");
  role.SetHomePage(u"/home/@@email@@/");
  EXPECT_EQ(AdminUtf8(role.GetHomePage(true)), "/home/ann/");
  EXPECT_EQ(AdminUtf8(role.GetHomePage(false)), "/home/@@email@@/");
  site_->m_RemoteAccess.m_User.Empty();
  // Set again because expansion happens at this call; with the user name now empty, the
  // placeholder stays in the text.
  role.SetHomePage(u"/users/@@username@@/");
  EXPECT_EQ(AdminUtf8(role.GetHomePage(true)), "/users/@@username@@/");
}

TEST_F(RolesTest, FindingRolesByName) {
  CZAdminSettings settings(true, site_->GetRootURL());
  settings.roles.front()->SetName(u"Writers");
  bool found = false;
  // Names match without regard to case.
  EXPECT_EQ(settings.FindGroup(u"wRITERS", found), settings.roles.front().get());
  EXPECT_TRUE(found);
  // An empty name yields the first role as long as the settings did not come from a file; once
  // loaded_from_file is set, it yields none.
  EXPECT_EQ(settings.FindGroup(u"", found), settings.roles.front().get());
  settings.loaded_from_file = true;
  EXPECT_EQ(settings.FindGroup(u"", found), nullptr);
  EXPECT_FALSE(found);

  // The site's own lookups go through the same search.
  site_->m_pAdminSettings = std::make_unique<CZAdminSettings>(settings);
  site_->m_GroupName = u"writers";
  EXPECT_EQ(AdminUtf8(GetSiteGroupSettings(index_)->GetName()), "Writers");
  // The missing site is passed on as null, and the lookups answer null before any field of it is
  // read.
  EXPECT_EQ(GetSiteGroupSettings(index_ + 1), nullptr);
  EXPECT_EQ(GetCurrentGroupSettings(), nullptr);  // no page window
  EXPECT_TRUE(CurrentGroupAllowsMultipleSpaces());
  EXPECT_TRUE(CurrentGroupUsesCssForSingleLineParagraphs());
}

TEST_F(RolesTest, DependentFileRulesOfARoleAndTheBuiltInOnes) {
  CZGroupSettings role(true);
  // A role's own rules are asked before the built-in office rule, which also lists ".xls", so such
  // a file goes to "sheets" with this role and to "documents" without one.
  role.dependent_file_rules.push_back(
      std::make_unique<DepFileRule>(u".xls", u"sheets", kPlaceInFolderByWebPage, false, kDepFileCustom));
  // "noextension" gives an empty extension, which matches none of the listed ones, so it falls to
  // the all-other rule and its folder ".".
  const struct {
    const char16_t* file;
    const CZGroupSettings* role;
    const char* folder;
  } cases[] = {
      {u"report.XLS", nullptr, "documents"}, {u"photo.jpg", nullptr, "images"}, {u"data.bin", nullptr, "."},
      {u"site.css", &role, "/css/"},         {u"report.xls", &role, "sheets"},  {u"noextension", &role, "."},
  };
  for (const auto& each : cases)
    EXPECT_EQ(AdminUtf8(FindDependentFileRule(each.file, each.role).GetFolder()), each.folder) << AdminUtf8(each.file);
}

TEST_F(RolesTest, TheStyleFilterOffersTheSheetsSelectors) {
  std::ofstream(local_.path() + "/filter.css") << ".note { color: red }\n.a, .b { margin: 0 }\n";
  CZGroupSettings role(false);
  role.site_root_url = site_->GetRootURL();
  role.SetHomePage(u"http://www.example.test/index.htm");
  std::vector<CString> classes;
  EXPECT_FALSE(role.GetStyleFilterClasses(classes, false));  // no filter file named
  role.style_use_css_filter_file = true;
  role.style_css_filter_file_path = u"/filter.css";
  ASSERT_TRUE(role.GetStyleFilterClasses(classes, false));
  std::vector<std::string> texts;
  for (const CString& each : classes) texts.push_back(AdminUtf8(each));
  // One entry for each style rule: the group ".a, .b" stays together instead of becoming two
  // entries.
  EXPECT_EQ(texts, (std::vector<std::string>{".note", ".a, .b"}));
  EXPECT_TRUE(role.GetStyleFilterClasses(classes, true));
  // A sheet named outside the site is never read.
  role.style_css_filter_file_path = u"/../filter.css";
  EXPECT_FALSE(role.GetStyleFilterClasses(classes, false));
  // The list still held selectors from the calls above; a failing call must empty it.
  EXPECT_TRUE(classes.empty());
}

TEST_F(RolesTest, InitialSettingsFollowTheEditingExperience) {
  // The bytes after the third are zero; finding 3 at index 2 below shows that the digest was
  // copied in order.
  const unsigned char digest[16] = {1, 2, 3};
  for (int choice : {kEditingExperienceClassic, kEditingExperienceSimple, kEditingExperienceUnchosen}) {
    SetEditingExperience(choice);
    // Fresh settings for each choice, since roles take the choice only when they are made.
    CZAdminSettings settings(false, CString());
    ASSERT_TRUE(MakeInitialAdminSettings(settings, index_, digest, u"ab12"));
    ASSERT_EQ(settings.roles.size(), 3u);
    for (const auto& role : settings.roles) {
      EXPECT_EQ(role->edit_single_line_paragraphs_use_css, choice != kEditingExperienceSimple);
      EXPECT_EQ(role->edit_allow_multiple_spaces, choice != kEditingExperienceSimple);
      EXPECT_EQ(AdminUtf8(role->GetHomePage(true)), "http://www.example.test/index.htm");
    }
    EXPECT_TRUE(settings.roles[0]->group_allow_delete_files);
    EXPECT_FALSE(settings.roles[1]->group_can_publish);
    EXPECT_TRUE(settings.roles[2]->group_can_publish);
    EXPECT_EQ(AdminUtf8(settings.site_name), "Shop");
    EXPECT_EQ(settings.admin_password[2], 3);
  }
  CZAdminSettings settings(false, CString());
  EXPECT_FALSE(MakeInitialAdminSettings(settings, index_ + 1, digest, u"ab12"));
}

}  // namespace
