// The running program asked about an SSH server's key while it checks a
// site: a key never seen is asked in the key dialog, a key other than the
// trusted one as a connection problem with its details, and only the
// user's yes lets the site connect.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/ssh_key_change_dialog.h"
#include "foundation/config/app_folders.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/ssh_test_server.h"
#include "server/admin/validation/site_validation.h"
#include "server/connect/connection_error_dialog.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace host_key_program_test {

namespace fs = std::filesystem;

class HostKeyProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
  }

  // An SFTP site of the test's server, trusting the keys in a file of its
  // own; its settings file gives the user's role.
  int AddSite() {
    fs::create_directories(fs::path(server_.root()) / "_qv");
    std::ofstream(fs::path(server_.root()) / "_qv" / "qlhub0011223344556677.qsi", std::ios::binary)
        << "<?xml version='1.0' encoding='utf-8'?>\r\n<orvanel_tessaline_hub write_vers_major='3' "
           "read_vers_major='5' read_vers_minor='1'>\r\n\t<group_list>\r\n\t\t<group_list_item>\r\n\t\t\t"
           "<group_name value='Writers' />\r\n\t\t</group_list_item>\r\n\t</group_list>\r\n"
           "</orvanel_tessaline_hub>\r\n";
    const fs::path local = scratch_ / "local-Keys";
    fs::create_directories(local);
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = u"Keys";
    site->m_RootURL = u"http://keys.example.test/";
    site->m_LocalDirectory = CString(pl::FromNative(local.string())) + u"\\";
    site->m_HubFileName = u"qlhub0011223344556677.qsi";
    site->m_GroupName = u"writers";
    site->m_UseMetafile = false;
    CRemoteAccess& access = site->m_RemoteAccess;
    access.m_SiteName = site->m_SiteName;
    access.m_AccessType = kAccessSFTP;
    access.m_Host = CString(pl::FromUtf8("127.0.0.1:" + std::to_string(server_.port())));
    access.m_User = CString(pl::FromUtf8(server_.user()));
    access.m_SavePassword = true;
    access.m_RemoteDirectory = CString(pl::FromUtf8(server_.root()));
    access.m_ChannelOptions = {{"known_hosts_file", scratch_ / "known_hosts"},
                               {"ssh_private_key", server_.clientKey()}};
    site_ = CSites::Get().AddSite(std::move(site));
    return CSites::Get().GetCount() - 1;
  }

  // Answers the key questions as given, in order, and notes which dialog
  // asked and what it said.
  void Answer(std::vector<int> answers) {
    answers_ = std::move(answers);
    asked_.clear();
    pl::SetDialogAutomation([this](HWND dialog) {
      std::string question;
      if (::GetDlgItem(dialog, SSHKeyChangeDialog::kHashId)) {
        question = "new key " + pl::ToUtf8(dlgtest::TextOf(::GetDlgItem(dialog, SSHKeyChangeDialog::kHashId)));
      } else if (::GetDlgItem(dialog, CZConnectionErrorDialog::kDetailsId)) {
        question = "changed " + pl::ToUtf8(dlgtest::TextOf(::GetDlgItem(dialog, CZConnectionErrorDialog::kMessageId))) +
                   " | " + pl::ToUtf8(dlgtest::TextOf(::GetDlgItem(dialog, CZConnectionErrorDialog::kDetailsId)));
      } else {
        // Anything else (a log-in question after a refusal) is cancelled.
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
      }
      asked_.push_back(question);
      const int answer = asked_.size() <= answers_.size() ? answers_[asked_.size() - 1] : IDCANCEL;
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(dialog, answer)));
    });
  }

  QVVerIR::testing::SshTestServer server_;
  CSiteInfo* site_ = nullptr;
  std::vector<int> answers_;
  std::vector<std::string> asked_;
};

TEST_F(HostKeyProgramTest, ANewKeyIsAskedInTheKeyDialogAndAChangedOneAsAConnectionProblem) {
  const int index = AddSite();
  Answer({IDOK});
  EXPECT_TRUE(ValidateSite(index, true, false, true)) << messages_;
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], "new key " + server_.hostKeyHash());

  server_.swapHostKey();
  site_->DisconnectChannel();
  Answer({IDCANCEL});
  EXPECT_FALSE(ValidateSite(index, true, false, true)) << "a changed key refused: no connection";
  ASSERT_FALSE(asked_.empty());
  EXPECT_NE(asked_[0].find("changed "), std::string::npos) << asked_[0];
  EXPECT_NE(asked_[0].find("Keys"), std::string::npos) << "the site is named: " << asked_[0];
  EXPECT_NE(asked_[0].find(server_.hostKeyHash()), std::string::npos) << "the new key is in the details";

  site_->DisconnectChannel();
  Answer({IDOK});
  EXPECT_TRUE(ValidateSite(index, true, false, true)) << messages_;
  ASSERT_EQ(asked_.size(), 1u) << "the changed key is asked once and trusted from then on";
  EXPECT_EQ(asked_[0].rfind("changed ", 0), 0u) << asked_[0];
  EXPECT_NE(::GetFileAttributes(GetAppConfigurationFolder() + u"3.00PatchHelp\\ssh_host_key_change.html"),
            INVALID_FILE_ATTRIBUTES)
      << "the question's help page ships with the program";
}

}  // namespace host_key_program_test
