// The users page of the administration in the running program, opened by
// Site > Administer Site... over a browsed page of a site on a loopback FTP
// server. A site keeping its users as records in its message store: removing
// a user deletes the user's record on the server at once, and a new role
// reaches the site's shared settings file at OK. A site whose users the
// loopback key manager keeps: the page lists the server's users, and users
// added from the server's search reach it in one batch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/handlers/page_handlers.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/reg/profile.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "server/admin/records/role_lookups.h"
#include "server/admin/roles/dep_file_rule_dialog.h"
#include "server/admin/roles/role_dependent_files_page.h"
#include "server/admin/roles/role_editing_page.h"
#include "server/admin/roles/role_folder_access_page.h"
#include "server/admin/roles/role_general_page.h"
#include "server/admin/roles/role_settings_sheet.h"
#include "server/admin/roles/role_shared_assets_page.h"
#include "server/admin/settings_file/settings_fetch.h"
#include "server/admin/users/add_user_dialog.h"
#include "server/admin/users/role_dialogs.h"
#include "server/admin/users/users_page.h"
#include "server/ckm/admin_server_manager.h"
#include "server/ckm/ckm_test_support.h"
#include "server/ckm/server_password_dialog.h"
#include "server/connect/online_state.h"
#include "server/notification/soap_test_service.h"
#include "shell/dialogs/sheets/tree_list_dialog.h"
#include "siteviews/shared/browse/testing/remote_browser_driving.h"
#include "testing/loopback_ftp_site.h"
#include "testing/shared_settings_file.h"
#include "testing/workspace_program.h"
#include "workflow/workspace/workspace_manager.h"

// Named: the program tests share unity batches.
namespace site_users_page_program_test {

namespace fs = std::filesystem;

// The bare file name goes into the site's m_HubFileName, while the paths used here add the folder
// www/_qv to it.
constexpr char kSettingsName[] = "qlhub0a1b2c3d4e5f60718.qsi";

// Sets up a site with one page and a shared settings file on a loopback FTP server, with an HTTP
// server reading the same folder. What the program uploads can therefore be browsed at once. The
// tests drive the modal dialogs through a callback and afterwards compare the files on the server.
class SiteUsersPageProgramTest : public WorkspaceRunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    fs::create_directories(ftp_.root() + "/www/_qv");
    std::ofstream(ftp_.root() + "/www/page.htm") << "<html><head><title>Shop</title></head><body>shop</body></html>";
    // Starts with the two roles and no extra lines; a test that needs more writes the file again
    // before it opens the administration.
    WriteSettings({});
  }

  std::string SettingsPath() const { return ftp_.root() + "/www/_qv/" + kSettingsName; }
  // The site's shared settings: the roles Admins and Writers, after the
  // lines given.
  void WriteSettings(std::vector<std::string> lines) const {
    // The guard page line goes in front of the caller's lines. The vector is taken by value, so
    // the caller's own stays as it was.
    lines.insert(lines.begin(), "<guard_index_filename value='index.htm' />");
    WriteSharedSettingsFile(ftp_.root() + "/www/_qv", kSettingsName, lines, {{"Admins", {}}, {"Writers", {}}});
  }

  // Registers the site for Ann in the role Admins. She gets no user record here, which is why the
  // user list later shows Admins without anyone under it.
  CSiteInfo* AddSite() {
    const fs::path local = fs::path(scratch_ / "sites") / "ann";
    auto site = MakeWwwFtpSite(u"Shop", http_.Url("/"), local, ftp_.port(), {nullptr, u"Ann Lee", u"ann@shop.test"});
    site->m_GroupName = u"Admins";
    site->m_HubFileName = CString(pl::FromUtf8(kSettingsName));
    return CSites::Get().AddSite(std::move(site));
  }

  // The user records the store keeps on the server.
  std::vector<std::string> UserRecords() const {
    std::vector<std::string> records;
    const fs::path list = fs::path(ftp_.root()) / "www/_qv/ql3beta/messaging/users/list";
    // The folder may not exist before the first user is published; that counts as no records.
    if (!fs::is_directory(list)) return records;
    for (const fs::directory_entry& file : fs::directory_iterator(list)) {
      if (file.path().extension() != ".qsi") continue;
      const std::string bytes = pl::ReadFileBytes(file.path().string());
      const size_t at = bytes.find("<user_e_mail value=\"");
      if (at != std::string::npos) records.push_back(bytes.substr(at + 20, bytes.find('"', at + 20) - at - 20));
    }
    // A directory is listed in no fixed order, so the addresses are sorted to compare with a fixed
    // list.
    std::sort(records.begin(), records.end());
    return records;
  }

  // Sends the click as a button would, with the control's handle. The call returns after the
  // handler has run, including any modal dialog the handler opened.
  static void Press(HWND window, int id) {
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(window, id)));
    // The click may have ended the dialog itself; messages are pumped just for one that is still
    // running.
    if (!pl::DialogEnded(window)) dlgtest::Pump(window);
  }

  QVVerIR::testing::FtpTestServer ftp_;
  // Answers from the FTP server's www folder: /page.htm is read from www/page.htm below the root.
  // The lambda uses ftp_, which is declared before this member and so is built earlier and
  // destroyed later.
  pl::LoopbackHttpServer http_{[this](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = pl::ReadFileBytes(ftp_.root() + "/www" + request.target);
    return response;
  }};
};

// Follows two changes with different timing: the removed user's record must be gone while the
// dialog is still open, whereas the new role is looked for in the settings file after OK.
TEST_F(SiteUsersPageProgramTest, RemovingAUserDeletesItsRecordAndANewRoleReachesTheSettingsFile) {
  CSiteInfo* site = AddSite();
  CZCorvelFrame* frame = OpenPage("start.html", "<html><body><p>start</p></body></html>");
  auto* workspace = dynamic_cast<WorkspaceManager*>(frame->Workspace());
  ASSERT_NE(workspace, nullptr);
  CorvelDoc* document = frame->DocumentViewDocument();
  Settle();
  // The list is loaded before users are set and published, so that the server holds two records
  // for the page to show.
  site->LoadSiteUsers(true);
  site->SetSiteUser(SiteUserRecord(u"bo@shop.test", u"Bo Ray", u"Writers", 0));
  site->SetSiteUser(SiteUserRecord(u"cy@shop.test", u"Cy Moss", u"Writers", 0));
  site->PublishSiteUsers();
  // Stops here if the records did not arrive, since the later checks would then say nothing about
  // the removal.
  ASSERT_EQ(UserRecords(), (std::vector<std::string>{"bo@shop.test", "cy@shop.test"})) << messages_;

  const CString page(pl::FromUtf8(http_.Url("/page.htm")));
  workspace->GoToURL(page, kWorkspaceBrowse, 1, 0);
  // The address can change before the page has finished loading, so the wait also asks for an idle
  // browser. The administration is opened over this page.
  ASSERT_TRUE(
      WaitFor([&] { return URLsEqual(workspace->CurrentURL(), page) && !workspace->Browser()->IsBusy(); }, settling_));

  std::vector<std::string> rows;
  std::vector<std::string> recordsAfterRemoval;
  int administrationDialogs = 0;
  // The page goes on with a removal only when its question is answered with Yes.
  answer_ = IDYES;
  // The callback is entered again for dialogs opened by its own clicks. The administration's run
  // is still in the middle of Press when the new role dialog arrives, so each kind of window is
  // told apart first and returns early.
  pl::SetDialogAutomation([&](HWND window) {
    // The name box exists in the new role dialog alone among those driven here. The dialog leaves
    // out the role at index 0, Admins, so Writers is already selected as the starting role and OK
    // needs no further choice.
    if (::GetDlgItem(window, NewRoleDialog::kNameBox)) {
      ::SetDlgItemTextW(window, NewRoleDialog::kNameBox, u"Reviewers");
      Press(window, IDOK);
      return;
    }
    // A window without the page list is not the administration; OK lets the program go on.
    if (!::GetDlgItem(window, TreeListDialog::kPageList)) {
      Press(window, IDOK);
      return;
    }
    ++administrationDialogs;
    auto* dialog = dynamic_cast<TreeListDialog*>(CWnd::FromHandlePermanent(window));
    auto* users = dialog ? dynamic_cast<AdminPage_Users_Dynamic*>(dialog->GetCurrentPage()) : nullptr;
    AdminPageParent_Users* child = users ? users->Child() : nullptr;
    // Without the inner page there is nothing to drive. Cancel ends the modal loop, and the empty
    // rows then fail the comparison below instead of leaving the test hanging.
    if (!child) {
      Press(window, IDCANCEL);
      return;
    }
    UserTreeList& tree = child->Tree();
    // The rows are read before the removal changes them.
    for (int row = 0; row < tree.GetCount(); ++row) rows.push_back(pl::ToUtf8(tree.CellText(row, 0).View()));
    // Row -1 stands for the whole list here, so that Bo is the one row selected when Remove is
    // pressed.
    tree.SelectItem(-1, FALSE);
    for (int row = 0; row < tree.GetCount(); ++row)
      if (tree.CellText(row, 0) == u"Bo Ray") tree.SelectItem(row, TRUE);
    Press(child->m_hWnd, AdminPageParent_Users::kRemoveButton);
    // Taken before OK is pressed, which proves that the deletion does not wait for the
    // administration to close.
    recordsAfterRemoval = UserRecords();
    Press(child->m_hWnd, AdminPageParent_Users::kNewRoleButton);
    Press(window, IDOK);
  });
  RunMenuCommandIn(document, u"TLMenu_Site_Administer");
  Settle();
  // Exactly one administration dialog: none would mean that the command did nothing, and two would
  // have collected the rows twice.
  EXPECT_EQ(administrationDialogs, 1) << messages_;
  // A role's row comes first and its users follow it. Admins has none, as Ann has no record on the
  // server.
  EXPECT_EQ(rows, (std::vector<std::string>{"Admins", "Writers", "Bo Ray", "Cy Moss"})) << messages_;
  EXPECT_EQ(recordsAfterRemoval, (std::vector<std::string>{"cy@shop.test"}));
  const std::string settings = pl::ReadFileBytes(SettingsPath());
  // The new role must be added beside the existing ones, so Writers is looked for as well.
  EXPECT_NE(settings.find("<group_name value='Reviewers' />"), std::string::npos) << settings;
  EXPECT_NE(settings.find("<group_name value='Writers' />"), std::string::npos) << settings;
}

// The site as the key manager lists it, its users kept there: Ann
// administers it, Dan writes.
class ManagedUsersPageProgramTest : public SiteUsersPageProgramTest {
 protected:
  // The key manager has to answer before the program starts, because the configured server is read
  // on the way up. The state can be built this early since http_ is a member and already has its
  // address.
  void SetUp() override {
    service_.ServeKeyManager(ServerState());
    SiteUsersPageProgramTest::SetUp();
  }
  // Builds the key manager's state as JSON. Four users are known to the server, but only Ann and
  // Dan are members of the site; Bob and Cy are there to be found by the search and added.
  std::string ServerState() const {
    const std::string url = http_.Url("/");
    // The key is XML inside a JSON string inside a C++ literal, so its quotes and backslashes are
    // escaped twice. The eight backslashes before files become four in the JSON and two in the
    // key, which makes the remote root a network path with a closing backslash.
    const std::string key =
        "<site><localinfo sitename=\\\"Shop\\\" httpaddress=\\\"" + url +
        "\\\" /><remoteinfo accesstype=\\\"lan\\\" remoteroot=\\\"\\\\\\\\files\\\\Shop\\\\\\\" /></site>";
    return std::string("{\"entityNamespace\": \"") + ckm_testing::kEntityNamespace +
           "\", \"byReference\": false, \"users\": {"
           "\"ann@example.test\": {\"password\": \"pw\", \"name\": \"Ann Lee\", \"isAdmin\": true},"
           " \"bob@example.test\": {\"name\": \"Bob Ray\"}, \"cy@example.test\": {\"name\": \"Cy Moss\"},"
           " \"dan@example.test\": {\"name\": \"Dan Oak\"}}, \"sites\": {\"site-1\": {\"url\": \"" +
           url + "\", \"key\": \"" + key +
           "\", \"members\": {\"ann@example.test\": \"Admins\", \"dan@example.test\": \"Writers\"}}}}";
  }
  // One enabled server at the loopback key manager; the user answers its
  // login.
  void AdjustConfiguration(const std::filesystem::path&) override {
    UseScratchUserFolders(scratch_.path());
    // The key is set before the values are written, because the profile stores them below it.
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
    pl::AppProfile().WriteProfileInt(u"AdminServers\\-Summary", u"Number of Servers", 1);
    pl::AppProfile().WriteProfileInt(u"AdminServers\\-Server0", u"Enabled", 1);
    pl::AppProfile().WriteProfileString(u"AdminServers\\-Server0", u"Id", u"100");
    pl::AppProfile().WriteProfileString(u"AdminServers\\-Server0", u"Host",
                                        CString(pl::FromUtf8(service_.address(ckm_testing::kServicePath))));
    // The program has to be online to reach the key manager; the stored preference and the current
    // state are both reset.
    StoreWorkOfflinePreference(false);
    GetOnlineState() = OnlineState();
    // Installed before the program starts, since the login can already appear then. A test that
    // sets its own callback replaces this one and has to call AnswerLogin itself.
    pl::SetDialogAutomation([](HWND dialog) { AnswerLogin(dialog); });
  }
  // Tells by its result whether the window was the login, so a callback can return at once when it
  // was and go on to its other windows when it was not.
  static bool AnswerLogin(HWND dialog) {
    if (!::GetDlgItem(dialog, ServerPasswordDialog::kUserId)) return false;
    ::SetDlgItemTextW(dialog, ServerPasswordDialog::kUserId, u"ann@example.test");
    ::SetDlgItemTextW(dialog, ServerPasswordDialog::kPasswordId, u"pw");
    ::CheckDlgButton(dialog, ServerPasswordDialog::kTrustId, BST_CHECKED);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return true;
  }
  // Counts the requests that name the operation. Names are recorded with their namespace in
  // braces, so the closing brace marks the start of the local name. The end is not checked: a
  // longer name with the same beginning would count too.
  int Calls(const std::string& operation) const {
    int n = 0;
    for (const auto& request : service_.Requests())
      for (const std::string& line : request.tree)
        if (line.find("}" + operation) != std::string::npos) {
          // One request counts once, even if several of its lines contain the name.
          ++n;
          break;
        }
    return n;
  }

  notification_testing::LoopbackSoapService service_{"urn:unused"};
};

// Two users are added in a single run of the add dialog, and the server must see one call for
// both, made when the add command ends and not when the administration is closed.
TEST_F(ManagedUsersPageProgramTest, TheServersUsersAreListedAndAddedUsersReachItInOneBatch) {
  // The site is not added by the test: it must have come from the key manager while the program
  // started, with its server record attached.
  CSiteInfo* site = CSites::Get().FindSiteByName(u"Shop");
  ASSERT_TRUE(site) << messages_;
  ASSERT_TRUE(site->GetPublishingServerSite()) << messages_;
  // The server's site reached through the loopback FTP server, its settings
  // saying the server manages it.
  WriteSettings({"<is_admin_server_type value='true' />"});
  // Ann's name, address and role are filled in by hand, matching the administrator in the server's
  // state.
  site->m_FullName = u"Ann Lee";
  site->m_EmailAddress = u"ann@example.test";
  site->m_GroupName = u"Admins";
  site->m_HubFileName = CString(pl::FromUtf8(kSettingsName));
  // The key describes a network folder, which is replaced by the loopback FTP server so that the
  // settings file can be read and written.
  UseLoopbackFtp(site->m_RemoteAccess, ftp_.port());
  site->m_RemoteAccess.m_RemoteDirectory = u"/www/";
  const fs::path local = fs::path(scratch_ / "sites") / "shop";
  fs::create_directories(local);
  site->m_LocalDirectory = CString(pl::FromNative(local.string())) + u"\\";
  CZCorvelFrame* frame = OpenPage("start.html", "<html><body><p>start</p></body></html>");
  auto* workspace = dynamic_cast<WorkspaceManager*>(frame->Workspace());
  ASSERT_NE(workspace, nullptr);
  CorvelDoc* document = frame->DocumentViewDocument();
  Settle();
  const CString page(pl::FromUtf8(http_.Url("/page.htm")));
  workspace->GoToURL(page, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(
      WaitFor([&] { return URLsEqual(workspace->CurrentURL(), page) && !workspace->Browser()->IsBusy(); }, settling_));

  std::vector<std::string> rows;
  std::vector<std::string> found;
  int administrationDialogs = 0;
  // Starts at -1 so that a run that never reached the add command differs from one that sent no
  // batch.
  int batchesWhileOpen = -1;
  pl::SetDialogAutomation([&](HWND window) {
    // The login may be asked for again during this run, so it is answered before the window is
    // examined further.
    if (AnswerLogin(window)) return;
    // The find button identifies the dialog for adding users, which opens inside the click on Add
    // Users further down.
    if (::GetDlgItem(window, CAddUserDialog::kFindButton)) {
      auto* dialog = dynamic_cast<CAddUserDialog*>(CWnd::FromHandlePermanent(window));
      if (!dialog) {
        Press(window, IDCANCEL);
        return;
      }
      UserTreeList& list = dialog->FoundList();
      for (int row = 0; row < list.GetCount(); ++row) {
        found.push_back(pl::ToUtf8(list.CellText(row, 0).View()));
        // Users who already have a role are listed with it, as in "Dan Oak (Writers)", so the
        // plain names match Bob and Cy alone. The other rows are deselected by the same call.
        list.SelectItem(row, list.CellText(row, 0) == u"Bob Ray" || list.CellText(row, 0) == u"Cy Moss");
      }
      // The selection was made by code and not by a click, so the button's state is brought up to
      // date before it is pressed.
      dialog->UpdateAddButton();
      // Add takes over the selected users. The role box is then set to position 2, its third
      // entry, which the member list at the end shows to be Writers.
      Press(window, CAddUserDialog::kAddButton);
      ::SendDlgItemMessageW(window, CAddUserDialog::kRoleBox, CB_SETCURSEL, 2, 0);
      Press(window, IDOK);
      return;
    }
    if (!::GetDlgItem(window, TreeListDialog::kPageList)) {
      Press(window, IDOK);
      return;
    }
    ++administrationDialogs;
    auto* dialog = dynamic_cast<TreeListDialog*>(CWnd::FromHandlePermanent(window));
    auto* users = dialog ? dynamic_cast<AdminPage_Users_Dynamic*>(dialog->GetCurrentPage()) : nullptr;
    AdminPageParent_Users* child = users ? users->Child() : nullptr;
    if (!child) {
      Press(window, IDCANCEL);
      return;
    }
    UserTreeList& tree = child->Tree();
    for (int row = 0; row < tree.GetCount(); ++row) rows.push_back(pl::ToUtf8(tree.CellText(row, 0).View()));
    // The add dialog runs inside this click, so by the next line the command has ended and its
    // batch has been sent.
    Press(child->m_hWnd, AdminPageParent_Users::kAddUsersButton);
    // Counted before OK, so a batch sent by closing the administration would not be included.
    batchesWhileOpen = Calls("batchUpdateUsers");
    Press(window, IDOK);
  });
  RunMenuCommandIn(document, u"TLMenu_Site_Administer");
  Settle();
  EXPECT_EQ(administrationDialogs, 1) << messages_;
  EXPECT_EQ(rows, (std::vector<std::string>{"Admins", "Ann Lee", "Writers", "Dan Oak"})) << messages_;
  // The search shows members with their role and the others by name alone.
  EXPECT_EQ(found, (std::vector<std::string>{"Ann Lee (Admins)", "Bob Ray", "Cy Moss", "Dan Oak (Writers)"}));
  EXPECT_EQ(batchesWhileOpen, 1);
  std::vector<PublishingServerUser> members;
  // The members are asked for once more through the site's server record, to see the change apart
  // from what the page displays.
  ASSERT_TRUE(site->GetPublishingServerSite()->GetUsers(members));
  std::vector<std::string> listed;
  for (const PublishingServerUser& user : members)
    listed.push_back(pl::ToUtf8(user.userId.View()) + " " + pl::ToUtf8(user.roleName.View()));
  // Ann and Dan keep their roles, and the two new users have the role chosen in the box.
  EXPECT_EQ(listed, (std::vector<std::string>{"ann@example.test Admins", "bob@example.test Writers",
                                              "cy@example.test Writers", "dan@example.test Writers"}));
  const std::string settings = pl::ReadFileBytes(SettingsPath());
  EXPECT_NE(settings.find("<group_name value='Writers' />"), std::string::npos) << settings;
}

// Edit role settings on the users page opens the role's sheet: Writers made
// text-only, limited to /news/ and given a home page, both chosen in the
// remote file browser on the site's server, reach the settings file at the
// administration's OK.
TEST_F(SiteUsersPageProgramTest, RoleSettingsMadeOnTheUsersPageReachTheSettingsFile) {
  CSiteInfo* site = AddSite();
  CZCorvelFrame* frame = OpenPage("start.html", "<html><body><p>start</p></body></html>");
  auto* workspace = dynamic_cast<WorkspaceManager*>(frame->Workspace());
  ASSERT_NE(workspace, nullptr);
  CorvelDoc* document = frame->DocumentViewDocument();
  Settle();
  const CString page(pl::FromUtf8(http_.Url("/page.htm")));
  workspace->GoToURL(page, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(
      WaitFor([&] { return URLsEqual(workspace->CurrentURL(), page) && !workspace->Browser()->IsBusy(); }, settling_));
  // The folder has to be on the server before the file browser opens, or it could not be chosen.
  fs::create_directories(ftp_.root() + "/www/news");
  std::vector<std::u16string> folderRows;
  int sheets = 0;
  std::string sheetTitle;
  std::string firstRule;
  // Up to three windows are nested here: the administration opens the role's sheet, and the sheet
  // opens the file browser or the rule dialog. The innermost kinds are handled first, and a click
  // in an outer window returns once the inner ones have closed.
  pl::SetDialogAutomation([&](HWND window) {
    if (dynamic_cast<DepFileRulePropsDialog*>(CWnd::FromHandlePermanent(window))) {
      ::SetDlgItemTextW(window, DepFileRulePropsDialog::kExtensionsBox, u".mov");
      ::SetDlgItemTextW(window, DepFileRulePropsDialog::kFolderBox, u"movies");
      Press(window, IDOK);
      return;
    }
    // The home page is chosen from the site's root, the folder from "/".
    if (auto* browser = dynamic_cast<RemoteFileBrowser*>(CWnd::FromHandlePermanent(window))) {
      // One browser class serves both choices, and the visible Select button tells them apart.
      // Without it a file is wanted, so the root is opened first and then the page in it.
      if (!::IsWindowVisible(::GetDlgItem(window, RemoteFileBrowser::kSelectButton))) {
        OpenBrowserRow(window, 0);
        OpenBrowserRow(window, BrowserRowNamed(*browser, u"page.htm"));
        return;
      }
      // Collected in the folder choice alone, since the branch for the home page returns before
      // this.
      for (int i = 0; i < browser->Items().GetCount(); ++i)
        folderRows.emplace_back(browser->Items().GetAt(i)->name.View());
      OpenBrowserRow(window, BrowserRowNamed(*browser, u"news"));
      Press(window, RemoteFileBrowser::kSelectButton);
      return;
    }
    auto* sheet = dynamic_cast<QuilloryGroupMasterPage*>(CWnd::FromHandlePermanent(window));
    if (sheet) {
      ++sheets;
      CString title;
      sheet->GetWindowText(title);
      sheetTitle = pl::ToUtf8(title.View());
      // Choosing the home page opens the file browser, so the callback is entered again before
      // this line ends.
      Press(sheet->PageAt(0)->m_hWnd, QuilloryGroupGeneralPage::kChooseButton);
      // A page is selected before its window is used, here and for the pages that follow.
      sheet->Sheet().SelectPage(2);
      CZAdminListPage* editing = sheet->PageAt(2);
      ::CheckDlgButton(editing->m_hWnd, QuilloryGroupEditingPage::kFullEditingRadio, BST_UNCHECKED);
      ::CheckDlgButton(editing->m_hWnd, QuilloryGroupEditingPage::kTextOnlyRadio, BST_CHECKED);
      // CheckDlgButton changes the buttons without telling their parent. The click that follows
      // lets the page react to the new choice.
      Press(editing->m_hWnd, QuilloryGroupEditingPage::kTextOnlyRadio);
      sheet->Sheet().SelectPage(1);
      CZAdminListPage* folders = sheet->PageAt(1);
      ::CheckDlgButton(folders->m_hWnd, QuilloryGroupFolderAccessPage::kAllFoldersRadio, BST_UNCHECKED);
      ::CheckDlgButton(folders->m_hWnd, QuilloryGroupFolderAccessPage::kListedFoldersRadio, BST_CHECKED);
      Press(folders->m_hWnd, QuilloryGroupFolderAccessPage::kListedFoldersRadio);
      // The list of folders is switched on before a folder is added to it. Add opens the file
      // browser, this time with the Select button.
      Press(folders->m_hWnd, QuilloryGroupFolderAccessPage::kAddButton);
      sheet->Sheet().SelectPage(6);
      auto* rules = static_cast<QuilloryGroupDependentFilesPage*>(sheet->PageAt(6));
      Press(rules->m_hWnd, QuilloryGroupDependentFilesPage::kAddButton);
      // Read while the sheet is still open, right after the rule dialog has closed with OK.
      firstRule = pl::ToUtf8(rules->RuleList().GetItemText(0, 0).View());
      Press(window, IDOK);
      return;
    }
    if (!::GetDlgItem(window, TreeListDialog::kPageList)) {
      Press(window, IDOK);
      return;
    }
    auto* dialog = dynamic_cast<TreeListDialog*>(CWnd::FromHandlePermanent(window));
    auto* users = dialog ? dynamic_cast<AdminPage_Users_Dynamic*>(dialog->GetCurrentPage()) : nullptr;
    AdminPageParent_Users* child = users ? users->Child() : nullptr;
    if (!child) {
      Press(window, IDCANCEL);
      return;
    }
    UserTreeList& tree = child->Tree();
    // Selecting rows by code is followed by a selection message sent by hand, so that the page
    // enables its buttons for the Writers row. The check below makes sure that it did before the
    // button is pressed.
    tree.SelectItem(-1, FALSE);
    for (int row = 0; row < tree.GetCount(); ++row)
      if (tree.CellText(row, 0) == u"Writers") tree.SelectItem(row, TRUE);
    ::SendMessageW(child->m_hWnd, WM_COMMAND, MAKEWPARAM(AdminPageParent_Users::kTreeId, kTreeKitSelectionChanged), 0);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(child->m_hWnd, AdminPageParent_Users::kEditRoleButton)));
    // The role's whole sheet is run inside this click, so the administration's OK comes after the
    // sheet has been closed.
    Press(child->m_hWnd, AdminPageParent_Users::kEditRoleButton);
    Press(window, IDOK);
  });
  RunMenuCommandIn(document, u"TLMenu_Site_Administer");
  Settle();
  EXPECT_EQ(sheets, 1) << messages_;
  // The server's root also holds the folder _qv, which the browser is expected not to list.
  EXPECT_EQ(folderRows, (std::vector<std::u16string>{u"news", u"page.htm"})) << messages_;
  EXPECT_EQ(sheetTitle, "Writers Settings - Shop");
  EXPECT_EQ(firstRule, ".mov") << "a new rule is the first row";
  const std::string settings = pl::ReadFileBytes(SettingsPath());
  // Writers is the last role in the file, so the text from its name to the end holds its settings,
  // and the text before it those of Admins and the site.
  const size_t writers = settings.find("<group_name value='Writers' />");
  ASSERT_NE(writers, std::string::npos) << settings;
  const std::string role = settings.substr(writers);
  EXPECT_NE(role.find("<edit_text_only_in_non_templates value='true' />"), std::string::npos) << role;
  EXPECT_NE(role.find("<group_full_edit_access value='false' />"), std::string::npos) << role;
  EXPECT_NE(role.find("value='/news/'"), std::string::npos) << role;
  // The home page is stored with its full address, unlike the folder above, which is a path from
  // the site's root.
  EXPECT_NE(role.find("<group_home_page value='" + http_.Url("/page.htm") + "' />"), std::string::npos) << role;
  EXPECT_NE(role.find(".mov"), std::string::npos) << role;
  const std::string admins = settings.substr(0, writers);
  EXPECT_EQ(admins.find("value='/news/'"), std::string::npos) << "only the edited role changed";

  // A writer of the site now edits text only, and only inside /news/.
  site->m_GroupName = u"Writers";
  // The settings are fetched again so that the limits are checked as they come back from the file,
  // after Ann's site has been switched to the edited role.
  ASSERT_TRUE(FetchSiteSettings(true, site, true)) << messages_;
  const CZGroupSettings* writerRole = GetGroupSettingsForSite(site);
  ASSERT_NE(writerRole, nullptr);
  EXPECT_TRUE(writerRole->edit_text_only_in_non_templates);
  // No story.htm exists on the server; the answer depends on the address being inside /news/. The
  // page in the root lies outside it and is refused.
  EXPECT_TRUE(CanEditPage(CString(pl::FromUtf8(http_.Url("/news/story.htm")))));
  EXPECT_FALSE(CanEditPage(page));
}

// The shared assets page of a role's settings previews in the program's
// browser; an image of the site chosen in the remote file browser joins the
// shared list, and the settings file holds it at the administration's OK.
TEST_F(SiteUsersPageProgramTest, AnImageSharedWithARoleReachesTheSettingsFile) {
  // The site's own pointer is not needed here, as the test looks at the dialogs and the file
  // alone.
  AddSite();
  CZCorvelFrame* frame = OpenPage("start.html", "<html><body><p>start</p></body></html>");
  auto* workspace = dynamic_cast<WorkspaceManager*>(frame->Workspace());
  ASSERT_NE(workspace, nullptr);
  CorvelDoc* document = frame->DocumentViewDocument();
  Settle();
  const CString page(pl::FromUtf8(http_.Url("/page.htm")));
  workspace->GoToURL(page, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(
      WaitFor([&] { return URLsEqual(workspace->CurrentURL(), page) && !workspace->Browser()->IsBusy(); }, settling_));
  // Six bytes of GIF signature without any picture data are enough, since the file is listed and
  // linked but its contents are not checked.
  std::ofstream(ftp_.root() + "/www/logo.gif", std::ios::binary) << "GIF89a";
  const std::string logo = http_.Url("/logo.gif");
  bool previewMade = false;
  std::vector<std::string> listed;
  std::string previewed;
  std::vector<std::u16string> offered;
  pl::SetDialogAutomation([&](HWND window) {
    if (auto* browser = dynamic_cast<RemoteFileBrowser*>(CWnd::FromHandlePermanent(window))) {
      // If the image is not listed yet, the first row is opened to show the files of the root.
      if (BrowserRowNamed(*browser, u"logo.gif") < 0) OpenBrowserRow(window, 0);
      for (int i = 0; i < browser->Items().GetCount(); ++i)
        offered.emplace_back(browser->Items().GetAt(i)->name.View());
      // The row is looked up after the root has been opened, because opening it changes the rows.
      // The selection is then sent together with its notification, so that OK finds a chosen file.
      const int row = BrowserRowNamed(*browser, u"logo.gif");
      ::SendDlgItemMessageW(window, RemoteFileBrowser::kTree, kTreeKitSelect, static_cast<WPARAM>(row), 1);
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(RemoteFileBrowser::kTree, kTreeKitSelectionChanged),
                     reinterpret_cast<LPARAM>(::GetDlgItem(window, RemoteFileBrowser::kTree)));
      Press(window, IDOK);
      return;
    }
    if (auto* sheet = dynamic_cast<QuilloryGroupMasterPage*>(CWnd::FromHandlePermanent(window))) {
      sheet->Sheet().SelectPage(7);
      auto* assets = static_cast<QuilloryGroupSharedAssetsPage*>(sheet->PageAt(7));
      // Looked up after the page has been selected and before an image is added, so the preview
      // must be there even with an empty list.
      previewMade = ::GetDlgItem(assets->m_hWnd, QuilloryGroupSharedAssetsPage::kPreviewBrowserId) != nullptr;
      // The Add menu's image command.
      ::SendMessageW(assets->m_hWnd, WM_COMMAND, MAKEWPARAM(QuilloryGroupSharedAssetsPage::kAddImages, 0), 0);
      // The browser and the properties dialog have closed by now, so the new image should be in
      // the list while the sheet is still open.
      for (int row = 0; row < assets->AssetList().GetCount(); ++row)
        listed.push_back(pl::ToUtf8(assets->AssetList().CellText(row, 0).View()));
      previewed = pl::ToUtf8(assets->PreviewedAddress().View());
      Press(window, IDOK);
      return;
    }
    // The asset's properties and the notice that its folder is editable.
    if (!::GetDlgItem(window, TreeListDialog::kPageList)) {
      Press(window, IDOK);
      return;
    }
    auto* dialog = dynamic_cast<TreeListDialog*>(CWnd::FromHandlePermanent(window));
    auto* users = dialog ? dynamic_cast<AdminPage_Users_Dynamic*>(dialog->GetCurrentPage()) : nullptr;
    AdminPageParent_Users* child = users ? users->Child() : nullptr;
    if (!child) {
      Press(window, IDCANCEL);
      return;
    }
    UserTreeList& tree = child->Tree();
    tree.SelectItem(-1, FALSE);
    for (int row = 0; row < tree.GetCount(); ++row)
      if (tree.CellText(row, 0) == u"Writers") tree.SelectItem(row, TRUE);
    ::SendMessageW(child->m_hWnd, WM_COMMAND, MAKEWPARAM(AdminPageParent_Users::kTreeId, kTreeKitSelectionChanged), 0);
    // The role's sheet runs inside this click; the OK after it closes the administration and saves
    // the settings.
    Press(child->m_hWnd, AdminPageParent_Users::kEditRoleButton);
    Press(window, IDOK);
  });
  RunMenuCommandIn(document, u"TLMenu_Site_Administer");
  Settle();
  EXPECT_TRUE(previewMade) << "the page's preview is the program's browser";
  // The file browser must really have offered the image, apart from whether the page then accepted
  // it.
  EXPECT_NE(std::find(offered.begin(), offered.end(), u"logo.gif"), offered.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"logo.gif"})) << messages_;
  // The preview uses the image's full address, while the settings file below stores it as
  // /logo.gif from the site's root.
  EXPECT_EQ(previewed, logo);
  // The site shares one list among its roles.
  const std::string settings = pl::ReadFileBytes(SettingsPath());
  // The text searched for stops after the location, so further attributes may follow it in the
  // file.
  EXPECT_NE(settings.find("<sitewide_shared_asset name='logo.gif' assetType='Image' location='/logo.gif'"),
            std::string::npos)
      << settings;
}

}  // namespace site_users_page_program_test
