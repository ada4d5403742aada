// A site's user list in the running program: with the program's message
// store and workspace, adding a user to a loopback FTP site's list writes
// the user's entry as a message into the site's list folder on the server,
// and the same site opened by another user's program lists the user once
// its window's workspace has checked the site's inbox.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/ftp_test_server.h"
#include "server/admin/records/admin_settings.h"
#include "testing/loopback_ftp_site.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace site_users_messages_program_test {

namespace fs = std::filesystem;

// The program's own workspace brings the site's new messages into its
// store before the user list is read or written: a window shows a page.
class SiteUsersMessagesProgramTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    ASSERT_NE(OpenPage("any.htm", "<html><body>x</body></html>"), nullptr);
  }

  // The site as one user's program defines it, with the shared settings
  // the program read for it naming a guard page.
  CSiteInfo* Profile(const char16_t* name, const fs::path& local, const char16_t* user, const char16_t* root) {
    fs::create_directories(local);
    entries_.push_back(std::make_unique<LoopbackFtpSiteEntry>(CString(name), server_.port(), local.string()));
    CSiteInfo* site = CSites::Get().FindSiteByName(CString(name));
    if (!site) return nullptr;
    site->m_RootURL = root;
    site->m_EmailAddress = user;
    site->m_GroupName = u"Editors";
    auto* settings = dynamic_cast<CZAdminSettings*>(site->GetAdminSettings());
    if (!settings) return nullptr;
    settings->guard_index_filename = u"index.htm";
    settings->loaded_from_file = true;
    return site;
  }

  QVVerIR::testing::FtpTestServer server_;
  std::vector<std::unique_ptr<LoopbackFtpSiteEntry>> entries_;
};

TEST_F(SiteUsersMessagesProgramTest, AnAddedUserTravelsAsAListMessageToAnotherUsersProgram) {
  CSiteInfo* ann = Profile(u"Shop", scratch_ / "ann", u"ann@shop.test", u"http://shop.test/");
  ASSERT_NE(ann, nullptr) << messages_;
  ann->LoadSiteUsers(true);
  ann->SetSiteUser(SiteUserRecord(u"bo@shop.test", u"Bo", u"Editors", 0));
  ann->PublishSiteUsers();

  const fs::path list = fs::path(server_.root()) / "_qv/ql3beta/messaging/users/list";
  const fs::path mirror = scratch_ / "ann/_qv/ql3beta/messaging/users/list";
  ASSERT_TRUE(fs::is_directory(list)) << messages_;
  EXPECT_TRUE(fs::exists(list / "index.htm"));
  std::vector<fs::path> stored;
  for (const fs::directory_entry& file : fs::directory_iterator(list))
    if (file.path().extension() == ".qsi") stored.push_back(file.path());
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.front().filename().string().substr(0, 9), "UserData.");
  std::ifstream in(stored.front(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(bytes.find("<user_e_mail value=\"bo@shop.test\" />"), std::string::npos) << bytes;
  EXPECT_TRUE(fs::exists(mirror / stored.front().filename())) << "the mirror copy";
  EXPECT_TRUE(fs::is_directory(scratch_ / "ann/_qv/ql3beta/messaging/users/ann_at_shop.test")) << "the own mailbox";

  CSiteInfo* bo = Profile(u"Shop at Bo's", scratch_ / "bo", u"bo@shop.test", u"http://bo.shop.test/");
  ASSERT_NE(bo, nullptr);
  const auto& users = bo->LoadSiteUsers(true);
  const auto listed = users.find(CString(u"bo@shop.test"));
  ASSERT_NE(listed, users.end()) << "read from the server";
  EXPECT_EQ(listed->second.userName, CString(u"Bo"));
  EXPECT_EQ(listed->second.roleName, CString(u"Editors"));
  EXPECT_TRUE(fs::exists(scratch_ / "bo/_qv/ql3beta/messaging/users/list" / stored.front().filename()));
}

}  // namespace site_users_messages_program_test
