// The administration of a site in the running program: Site > Administer
// Site... over a browsed page of a site on a loopback FTP server. Switching
// the site's notifications on against the loopback notification service and
// OK write the service into the site's shared settings file on the server;
// from then on the service hears of the site's drafts and publishing.
// Switching its key manager on as well, against the loopback key manager,
// creates the site there with its connection and its administrator.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/connection_key_export.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "server/admin/site_pages/ask_url_dialog.h"
#include "server/admin/site_pages/publishing_server_page.h"
#include "server/ckm/admin_server_manager.h"
#include "server/ckm/ckm_test_support.h"
#include "server/ckm/server_password_dialog.h"
#include "server/notification/notification_messages.h"
#include "server/notification/soap_test_service.h"
#include "shell/dialogs/sheets/tree_list_dialog.h"
#include "testing/loopback_ftp_site.h"
#include "testing/shared_settings_file.h"
#include "testing/workspace_program.h"
#include "workflow/workspace/workspace_manager.h"

// Named: the program tests share unity batches.
namespace site_administration_program_test {

namespace fs = std::filesystem;

// The fixture writes the settings file under this name, and AddSite stores the same name in
// m_HubFileName. The two must agree for the site to refer to the file the tests read back.
constexpr char kSettingsName[] = "qlhub0a1b2c3d4e5f60718.qsi";

// The HTTP server's handler reads ftp_.root(), so ftp_ is declared before http_: members are
// destroyed in reverse order, and the folder's owner then outlives the handler that uses it.
class SiteAdministrationProgramTest : public WorkspaceRunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    // The service is held by pointer because it is built here, after the base SetUp, with the
    // namespace ConfiguredNotificationNamespace() gives at that point.
    service_ = std::make_unique<notification_testing::LoopbackSoapService>(ConfiguredNotificationNamespace());
    fs::create_directories(ftp_.root() + "/www/_qv");
    std::ofstream(ftp_.root() + "/www/page.htm") << "<html><head><title>Shop</title></head><body><p>live</p>"
                                                 << "</body></html>";
    // The file starts with the one role Admins, which AddSite gives the user, and with no
    // notification address. An address found in it later was therefore written during the test.
    WriteSharedSettingsFile(ftp_.root() + "/www/_qv", kSettingsName, {"<guard_index_filename value='index.htm' />"},
                            {{"Admins", {"<group_full_edit_access value='true' />"}}});
  }

  std::string SettingsPath() const { return ftp_.root() + "/www/_qv/" + kSettingsName; }

  // Adds the site to the global list, which takes it over. The returned pointer is for use while
  // the site stays in the list; a test that calls RemoveAll must be done with it by then.
  CSiteInfo* AddSite() {
    const fs::path local = fs::path(scratch_ / "sites") / "ann";
    auto site =
        MakeWwwFtpSite(u"Test Shop", http_.Url("/"), local, ftp_.port(), {u"ALee", u"Ann Lee", u"ann@shop.test"});
    site->m_GroupName = u"Admins";
    site->m_HubFileName = CString(pl::FromUtf8(kSettingsName));
    return CSites::Get().AddSite(std::move(site));
  }

  std::vector<std::string> Operations() const { return service_->Operations(); }

  // Sends the click as a button would, as WM_COMMAND with BN_CLICKED. SendMessage returns after
  // the handler has finished, so a modal dialog opened by the button has run and closed by then.
  // Works on a dialog or on a page inside one.
  static void Press(HWND window, int id) {
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(window, id)));
    // OK and Cancel may have ended the dialog, so messages are pumped just for a window that is
    // still running.
    if (!pl::DialogEnded(window)) dlgtest::Pump(window);
  }

  // The publishing-server page shown in the administration dialog.
  static AdminPage_UserModel* ShowPublishingServerPage(TreeListDialog& dialog) {
    // A row's number in the list need not be its page's index: the index is in the row's item
    // data, and the page is recognised by its type. Null comes back when no row has such a page or
    // when selecting it made no window; the callers then cancel the dialog.
    for (int row = 0; row < dialog.PageList().GetCount(); ++row) {
      auto* page =
          dynamic_cast<AdminPage_UserModel*>(dialog.GetPage(static_cast<int>(dialog.PageList().GetItemData(row))));
      if (!page) continue;
      dialog.PageList().SetCurSel(row);
      dialog.SelectRow(row);
      return page->m_hWnd ? page : nullptr;
    }
    return nullptr;
  }

  // Runs a menu command through script in the active view's document, for example
  // tl.doMenuCommand('TLMenu_Page_Edit'). The command goes between single quotes as it stands, so
  // it must hold no quote or backslash. A failed ASSERT here leaves this helper but not the
  // calling test, whose own waits then have to notice.
  void RunPageCommand(const char16_t* command) {
    CorvelView* view = GetActiveCorvelView();
    ASSERT_NE(view, nullptr);
    CorvelDoc* page = view->GetCorvelDocument();
    SetJSCurrentDocument(page);
    CString result;
    const std::u16string script = std::u16string(u"tl.doMenuCommand('") + command + u"')";
    JSEvaluateInDocument(nullptr, page, script.c_str(), u"menu.js", CString(), 1, u"test", &result, 0, true, true, true,
                         true, 0, false);
    PumpUntilIdle();
  }

  QVVerIR::testing::FtpTestServer ftp_;
  // Serves the folder the FTP server writes to, so an uploaded page is at once the one browsed:
  // /page.htm is read from www/page.htm under the FTP root. The target is appended whole, so a
  // query string would become part of the file name.
  pl::LoopbackHttpServer http_{[this](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = pl::ReadFileBytes(ftp_.root() + "/www" + request.target);
    return response;
  }};
  std::unique_ptr<notification_testing::LoopbackSoapService> service_;
};

TEST_F(SiteAdministrationProgramTest, NotificationsSwitchedOnReachTheSettingsFileAndTheServiceHearsOfPublishing) {
  AddSite();
  CZCorvelFrame* frame = OpenPage("start.html", "<html><body><p>start</p></body></html>");
  auto* workspace = dynamic_cast<WorkspaceManager*>(frame->Workspace());
  ASSERT_NE(workspace, nullptr);
  CorvelDoc* document = frame->DocumentViewDocument();
  Settle();
  const CString page(pl::FromUtf8(http_.Url("/page.htm")));
  workspace->GoToURL(page, kWorkspaceBrowse, 1, 0);
  // Both conditions are needed: the address alone could match while the browser is still loading
  // the page.
  ASSERT_TRUE(
      WaitFor([&] { return URLsEqual(workspace->CurrentURL(), page) && !workspace->Browser()->IsBusy(); }, settling_));

  int administrationDialogs = 0;
  bool serverShown = false;
  std::vector<std::string> operationsBeforeOk;
  std::vector<notification_testing::RecordedRequest> requestsBeforeOk;
  // The callback gets each dialog as it comes and tells them apart by their controls. It is
  // entered again while an outer call is still running: Press on the notifications button opens
  // the address dialog, which is answered here before that Press returns. It captures locals by
  // reference, so it is taken off again before they go.
  pl::SetDialogAutomation([&](HWND window) {
    if (::GetDlgItem(window, AskURLDialog::kAddressEdit)) {
      // The key manager's address; its service answers there too.
      ::SetDlgItemTextW(window, AskURLDialog::kAddressEdit,
                        std::u16string(pl::FromUtf8(service_->address("/ckm"))).c_str());
      ::SendDlgItemMessageW(window, AskURLDialog::kKeyManagerCheck, BM_SETCHECK, BST_UNCHECKED, 0);
      Press(window, IDOK);
      return;
    }
    // FromHandlePermanent gives null for a window without a lasting C++ object, and dynamic_cast
    // passes that null on, so plain message boxes fall into the branch below.
    auto* dialog = dynamic_cast<TreeListDialog*>(CWnd::FromHandlePermanent(window));
    if (!dialog || !::GetDlgItem(window, TreeListDialog::kPageList)) {
      // OK without an administrator password: go on without one.
      Press(window, IDOK);
      return;
    }
    ++administrationDialogs;
    AdminPage_UserModel* server = ShowPublishingServerPage(*dialog);
    // Cancel ends the modal dialog, so a missing page shows up as failed expectations and not as a
    // test that hangs.
    if (!server) {
      Press(window, IDCANCEL);
      return;
    }
    Press(server->m_hWnd, AdminPage_UserModel::kNotificationsButton);
    // Visibility is read while the dialog is open, since its windows do not outlast OK.
    serverShown = ::IsWindowVisible(::GetDlgItem(server->m_hWnd, AdminPage_UserModel::kServerAddress)) != FALSE;
    // These copies are taken before OK to keep the requests made while the address was checked
    // apart from those that saving the settings may cause.
    operationsBeforeOk = Operations();
    requestsBeforeOk = service_->Requests();
    Press(window, IDOK);
  });
  RunMenuCommandIn(document, u"TLMenu_Site_Administer");
  pl::SetDialogAutomation(nullptr);
  Settle();
  EXPECT_EQ(administrationDialogs, 1) << messages_;
  EXPECT_TRUE(serverShown) << "the page shows the server once notifications are on";
  // The service is tested, and the key manager asked its version, before
  // the server is taken.
  ASSERT_EQ(operationsBeforeOk.size(), 2u);
  EXPECT_EQ(operationsBeforeOk[0], "test");
  EXPECT_EQ(requestsBeforeOk[1].path, "/ckm");
  EXPECT_NE(std::find_if(requestsBeforeOk[1].tree.begin(), requestsBeforeOk[1].tree.end(),
                         [](const std::string& line) { return line.find("getVersion") != std::string::npos; }),
            requestsBeforeOk[1].tree.end());
  const std::string settings = pl::ReadFileBytes(SettingsPath());
  const std::string base = service_->address("");
  // The search text stops after the base address without a closing quote, so whatever path follows
  // it in the value still matches.
  EXPECT_NE(settings.find("<server_notification_url value='" + base), std::string::npos) << settings;
  EXPECT_FALSE(fs::exists(SettingsPath() + ".LCK")) << "the settings file's lock went with the dialog";

  // The site's drafts and their publishing are told to the service now.
  RunPageCommand(u"TLMenu_Page_Edit");
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_)) << messages_;
  // The publishing's questions and its success are answered as they come.
  answer_ = IDOK;
  // The address dialog does not come up in publishing, so plain OK answers whatever does. The
  // former callback was removed above because it expects the administration dialog.
  pl::SetDialogAutomation([](HWND window) { Press(window, IDOK); });
  RunPageCommand(u"TLMenu_Page_Publish");
  pl::SetDialogAutomation(nullptr);
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceBrowse; }, settling_)) << messages_;
  const std::vector<std::string> operations = Operations();
  EXPECT_NE(std::find(operations.begin(), operations.end(), "edit"), operations.end()) << messages_;
  EXPECT_NE(std::find(operations.begin(), operations.end(), "publish"), operations.end()) << messages_;
}

// The administration launch: a key of the site with its password opens the
// same dialog, and the site it brought is gone afterwards.
TEST_F(SiteAdministrationProgramTest, TheAdministrationLaunchOpensTheSameDialogOnTheKeysSite) {
  CSiteInfo* site = AddSite();
  const CString keyPath(pl::FromNative(scratch_ / "shop.stc"));
  ASSERT_TRUE(ExportConnectionKey(*site, CString(u"open sesame"), keyPath));
  // The list is emptied after the export, so the site administered below can come only from the
  // key file. The pointer from AddSite is not used past this point.
  CSites::Get().RemoveAll();
  std::string title;
  pl::SetDialogAutomation([&](HWND window) {
    if (::GetDlgItem(window, TreeListDialog::kPageList)) {
      char16_t text[256] = {};
      ::GetWindowTextW(window, text, 256);
      title = pl::ToUtf8(std::u16string_view(text));
    }
    Press(window, IDCANCEL);
  });
  // RunLaunchAndAdminister takes no arguments: the flag, the key's path and its password are set
  // on the application first. The password must be the one the key was exported with.
  app_->launchAndAdminister = TRUE;
  app_->connectionKeyPath = keyPath;
  app_->connectionKeyPassword = u"open sesame";
  app_->RunLaunchAndAdminister();
  app_->launchAndAdminister = FALSE;
  pl::SetDialogAutomation(nullptr);
  // The title stays empty if no window with a page list appeared, so this also proves that the
  // administration dialog opened.
  EXPECT_NE(title.find(" - " + http_.Url("/")), std::string::npos) << title << messages_;
  EXPECT_EQ(CSites::Get().GetCount(), 0) << "the key's site leaves with the administration";
  EXPECT_FALSE(fs::exists(scratch_ / "shop.stc")) << "the key is good for one administration";
}

TEST_F(SiteAdministrationProgramTest, TheKeyManagerSwitchedOnCreatesTheSiteOnItWithItsAdministrator) {
  // The key manager knows the user by the e-mail address AddSite gives the site, with the password
  // typed at the log-in below. Its list of sites starts empty, so a site found in its state later
  // was created by this test.
  service_->ServeKeyManager(std::string("{\"entityNamespace\": \"") + ckm_testing::kEntityNamespace +
                            "\", \"byReference\": false, \"users\": {\"ann@shop.test\": {\"password\": \"pw\", "
                            "\"name\": \"Ann Lee\", \"isAdmin\": true}}, \"sites\": {}}");
  CSiteInfo* site = AddSite();
  CZCorvelFrame* frame = OpenPage("start.html", "<html><body><p>start</p></body></html>");
  auto* workspace = dynamic_cast<WorkspaceManager*>(frame->Workspace());
  ASSERT_NE(workspace, nullptr);
  Settle();
  const CString page(pl::FromUtf8(http_.Url("/page.htm")));
  workspace->GoToURL(page, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(
      WaitFor([&] { return URLsEqual(workspace->CurrentURL(), page) && !workspace->Browser()->IsBusy(); }, settling_));

  int logins = 0;
  bool usesKeyManager = false;
  pl::SetDialogAutomation([&](HWND window) {
    if (::GetDlgItem(window, AskURLDialog::kAddressEdit)) {
      ::SetDlgItemTextW(window, AskURLDialog::kAddressEdit,
                        std::u16string(pl::FromUtf8(service_->address("/ckm"))).c_str());
      ::SendDlgItemMessageW(window, AskURLDialog::kKeyManagerCheck, BM_SETCHECK, BST_CHECKED, 0);
      Press(window, IDOK);
      return;
    }
    // The log-in is a dialog of its own, answered while the notifications button's Press is still
    // running or later. Counting it shows that the user is asked once and not again on OK.
    if (::GetDlgItem(window, ServerPasswordDialog::kUserId)) {
      ++logins;
      ::SetDlgItemTextW(window, ServerPasswordDialog::kUserId, u"ann@shop.test");
      ::SetDlgItemTextW(window, ServerPasswordDialog::kPasswordId, u"pw");
      ::CheckDlgButton(window, ServerPasswordDialog::kTrustId, BST_CHECKED);
      Press(window, IDOK);
      return;
    }
    auto* dialog = dynamic_cast<TreeListDialog*>(CWnd::FromHandlePermanent(window));
    if (!dialog || !::GetDlgItem(window, TreeListDialog::kPageList)) {
      Press(window, IDOK);
      return;
    }
    AdminPage_UserModel* server = ShowPublishingServerPage(*dialog);
    if (!server) {
      Press(window, IDCANCEL);
      return;
    }
    Press(server->m_hWnd, AdminPage_UserModel::kNotificationsButton);
    // Read after Press has returned, when the address and any dialogs that followed it are
    // answered, but before OK.
    usesKeyManager = site->UsesPublishingServer();
    Press(window, IDOK);
  });
  answer_ = IDYES;
  RunMenuCommandIn(frame->DocumentViewDocument(), u"TLMenu_Site_Administer");
  pl::SetDialogAutomation(nullptr);
  Settle();
  EXPECT_EQ(logins, 1) << messages_;
  EXPECT_TRUE(usesKeyManager) << messages_;
  // The text is looked up in the string tables, so the check does not depend on its wording.
  EXPECT_NE(messages_.find(pl::ToUtf8(LookupLocalizedString(u"siteadmin/qlserver/ckm/congrats"))), std::string::npos)
      << messages_;
  // The key manager keeps the site, with the connection its keys hand out
  // and its administrator in the site's role.
  const std::string state = service_->KeyManagerState();
  EXPECT_NE(state.find("\"site-"), std::string::npos) << state;
  EXPECT_NE(state.find(http_.Url("/")), std::string::npos) << "the connection names the site: " << state;
  EXPECT_NE(state.find("\"members\": {\"ann@shop.test\": \"Admins\"}"), std::string::npos) << state;
  AdminServer* entry = GetAdminServerManager().FindServerById(site->m_AdminServerId);
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->FindServerSiteById(site->m_AdminServerSiteId), nullptr);
  // Both searches must stop at the same place. With an id such as site-7, the quoted "site-7" and
  // the prefix "site- are found at one offset, so the id stored locally is the one the key manager
  // gave. An absent id would give npos, which the prefix, found above, cannot equal.
  EXPECT_EQ(state.find("\"" + pl::ToUtf8(site->m_AdminServerSiteId.View()) + "\""), state.find("\"site-"));
}

}  // namespace site_administration_program_test
