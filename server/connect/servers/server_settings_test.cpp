// A bare server configuration's settings on real windows with the program's
// templates and texts: what OK and Cancel leave in the site list, the web
// address that follows the host, the password's save box, the access type
// the dialog opens on, and the connection test against a loopback FTP
// server started here.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/win/system/message_box.h"
#include "server/connect/servers/configure_server_dialog.h"
#include "server/connect/servers/server_views.h"
#include "shell/dialogs/pages/multi_page_view.h"
#include "siteviews/shared/definition/server_connection_probe.h"

namespace {

using QVVerIR::testing::FtpTestServer;

// Runs the dialog against the shared site list, which TearDown empties so that each test's first
// configuration has index 0. Message boxes do not wait for a user: the hook keeps their texts in
// shown_ and answers OK.
class ServerSettingsTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // Both string files have to be in place before LoadStringTables reads them; the expected
    // messages are looked up in the same tables.
    WriteShared("Strings/server_settings.xml", Read(pl::SourceDir() + "/config/Strings/server_settings.xml"));
    WriteShared("Strings/sites.xml", Read(pl::SourceDir() + "/config/Strings/sites.xml"));
    UseResourceLibrary();
    LoadStringTables();
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      shown_.push_back(request.text);
      // Runs before the answer is returned, so to the code that opened the message box it is still
      // open.
      if (duringMessage_) duringMessage_();
      return IDOK;
    });
  }
  void TearDown() override {
    // The dialog goes first, while the site list and the hooks it may use are still there. The
    // message hook captures this fixture and must be removed before the fixture ends.
    dialog_.reset();
    pl::SetMessageBoxHook(nullptr);
    pl::SetDialogAutomation(nullptr);
    CSites::Get().RemoveAll();
    ConfigurationTest::TearDown();
  }

  static CSiteInfo* AddConfiguration(const char16_t* name, const char16_t* host, const char16_t* prefix) {
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = name;
    site->m_ServerConfiguration = true;
    site->m_RemoteAccess.m_AccessType = kAccessFTP;
    site->m_RemoteAccess.m_Host = host;
    site->m_URLPrefix = prefix;
    return CSites::Get().AddSite(std::move(site));
  }
  // Creates the dialog without a modal loop, so control returns to the test once the window is set
  // up, and the test can work the controls step by step. A failed assertion here leaves only this
  // helper, not the test.
  void Open(int index, bool newOrForced, bool ftpFirst) {
    dialog_ = std::make_unique<ConfigureServerDlg>(nullptr, index, newOrForced, ftpFirst);
    ASSERT_TRUE(dialog_->Create(ConfigureServerDlg::kTemplate, nullptr));
  }
  FTPView& Ftp() { return *dialog_->FtpPage(); }
  // Setting an edit control's text sends EN_CHANGE to its parent as typing does, so the page's
  // handlers run before this returns.
  static void Type(CWnd& page, int id, const char16_t* text) { page.GetDlgItem(id)->SetWindowText(text); }
  static CString TextIn(CWnd& window, int id) {
    CString text;
    window.GetDlgItem(id)->GetWindowText(text);
    return text;
  }
  // Sent rather than posted: the button's handler has finished when this returns, including any
  // message box it showed.
  static void Click(HWND window, int id) {
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(window, id)));
  }
  static std::u16string Passed() {
    CString text;
    return FormatLocalizedString(text, u"site/wizard/testingServer/testSuccessMsg", u"Quillory").GetString();
  }

  std::unique_ptr<ConfigureServerDlg> dialog_;
  std::vector<std::u16string> shown_;
  std::function<void()> duringMessage_;
};

TEST_F(ServerSettingsTest, OkWritesThePageIntoTheListAndAnEditedPrefixStays) {
  AddConfiguration(u"Files", u"old.example.test", u"http://www.example.test/");
  // EditServerSettings does not return until its dialog ends, so the typing and the click on OK
  // happen in this callback, from inside the modal loop.
  pl::SetDialogAutomation([](HWND window) {
    auto* dialog = dynamic_cast<ConfigureServerDlg*>(CWnd::FromHandlePermanent(window));
    // The callback may be given another window; the cast leaves alone whatever is not this dialog.
    if (!dialog) return;
    FTPView& page = *dialog->FtpPage();
    Type(page, FTPView::kHostId, u"ftp.example.test");
    Type(page, FTPView::kHostFolderId, u"web");
    Type(page, FTPView::kLoginId, u"ann");
    Type(page, FTPView::kPasswordId, u"pw");
    Type(*dialog, ConfigureServerDlg::kNameId, u"Web Files");
    Click(window, IDOK);
  });
  // Index 0 is the entry added above. With force false it counts as an edited configuration, not a
  // new one.
  CSiteInfo* site = EditServerSettings(0, false, false, true);
  ASSERT_NE(site, nullptr) << "OK ends the dialog";
  const CRemoteAccess& record = site->m_RemoteAccess;
  EXPECT_EQ(site->m_SiteName, u"Web Files");
  EXPECT_EQ(record.m_Host, u"ftp.example.test");
  EXPECT_EQ(record.m_RemoteDirectory, u"web");
  EXPECT_EQ(record.m_User, u"ann");
  EXPECT_EQ(record.m_Password, u"pw");
  // Nothing here touches the save box; typing the password is what checked it.
  EXPECT_TRUE(record.m_SavePassword);
  // The host changed from old.example.test to ftp.example.test, but the prefix of an existing
  // configuration does not follow it.
  EXPECT_EQ(site->m_URLPrefix, u"http://www.example.test/");
}

TEST_F(ServerSettingsTest, ANewConfigurationsPrefixFollowsTheHostAndCancelTakesItOut) {
  CString prefix;
  int listed = 0;
  pl::SetDialogAutomation([&](HWND window) {
    auto* dialog = dynamic_cast<ConfigureServerDlg*>(CWnd::FromHandlePermanent(window));
    if (!dialog) return;
    // Counted while the dialog is open: 1 shows that the new configuration is in the list before
    // the user has confirmed it.
    listed = CSites::Get().GetCount();
    FTPView& page = *dialog->FtpPage();
    Type(page, FTPView::kHostId, u"ftp.example.test");
    Type(page, FTPView::kHostFolderId, u"web");
    // Read before Cancel, while the page's controls still exist.
    prefix = TextIn(page, FTPView::kUrlPrefixId);
    Click(window, IDCANCEL);
  });
  // Index -1 asks for a new configuration. Cancel returns null before selectInSiteWindow is looked
  // at, so nothing is saved.
  EXPECT_EQ(EditServerSettings(-1, true, true, true), nullptr);
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(prefix, u"http://ftp.example.test/web");
  EXPECT_EQ(CSites::Get().GetCount(), 0);
}

TEST_F(ServerSettingsTest, TypingAPasswordKeepsItAndClearingItDoesNot) {
  AddConfiguration(u"Files", u"ftp.example.test", u"http://www.example.test/");
  Open(0, false, true);
  EXPECT_TRUE(Ftp().GetDlgItem(FTPView::kPasswordId)->GetStyle() & ES_PASSWORD) << "the password shows masked";
  Type(Ftp(), FTPView::kPasswordId, u"secret");
  EXPECT_EQ(Ftp().IsDlgButtonChecked(FTPView::kSavePasswordId), static_cast<UINT>(BST_CHECKED));
  // The copy has the password as soon as it is typed, without waiting for OK.
  EXPECT_EQ(dialog_->Copy().site.m_RemoteAccess.m_Password, u"secret");
  Type(Ftp(), FTPView::kPasswordId, u"");
  EXPECT_EQ(Ftp().IsDlgButtonChecked(FTPView::kSavePasswordId), static_cast<UINT>(BST_UNCHECKED));
  // An edited configuration keeps its web address whatever the host.
  Type(Ftp(), FTPView::kHostId, u"other.example.test");
  EXPECT_EQ(TextIn(Ftp(), FTPView::kUrlPrefixId), u"http://www.example.test/");
}

TEST_F(ServerSettingsTest, WithoutFtpFirstTheOtherAccessTypeIsShown) {
  AddConfiguration(u"Files", u"ftp.example.test", u"http://www.example.test/");
  // The last argument is ftpFirst; false selects item 1 of the access types, and the server model,
  // the page and the extra button have to agree with it.
  Open(0, false, false);
  const auto* models = static_cast<CComboBox*>(dialog_->GetDlgItem(ConfigureServerDlg::kServerModelId));
  const auto* types = static_cast<CComboBox*>(dialog_->GetDlgItem(ConfigureServerDlg::kAccessTypeId));
  EXPECT_EQ(types->GetCurSel(), 1);
  CString model;
  models->GetLBText(models->GetCurSel(), model);
  EXPECT_EQ(model, u"RDS");
  EXPECT_EQ(dialog_->PageHost()->CurrentId(), SourceControlView::kTemplate);
  const HWND extra = ::GetDlgItem(dialog_->m_hWnd, ConfigureServerDlg::kExtraButtonId);
  // Checks the button's own style bit, because IsWindowVisible would also depend on the dialog,
  // which this test never shows.
  EXPECT_NE(::GetWindowLongPtrW(extra, GWL_STYLE) & WS_VISIBLE, 0);
  EXPECT_EQ(TextIn(*dialog_->PageHost()->GetCurrentPage(), SourceControlView::kUrlPrefixId),
            u"http://www.example.test/");
}

TEST_F(ServerSettingsTest, TabGoesFromTheAccessTypeIntoThePageAndFromItsEndToOk) {
  AddConfiguration(u"Files", u"ftp.example.test", u"http://www.example.test/");
  Open(0, false, true);
  dialog_->ShowWindow(SW_SHOW);
  // Hands the key message straight to PreTranslateMessage, without a message loop. The direction
  // comes from the real Shift state, which is up here, so this is a forward Tab.
  const auto tab = [](CWnd& target, HWND from) {
    MSG msg{from, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    return target.PreTranslateMessage(&msg);
  };
  const HWND types = ::GetDlgItem(dialog_->m_hWnd, ConfigureServerDlg::kAccessTypeId);
  ::SetFocus(types);
  // The dialog itself handles this step, moving from the access-type list to the page's first
  // control, the host.
  EXPECT_TRUE(tab(*dialog_, types));
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(Ftp().m_hWnd, FTPView::kHostId));
  const HWND prefix = ::GetDlgItem(Ftp().m_hWnd, FTPView::kUrlPrefixId);
  ::SetFocus(prefix);
  // Here the page gets the message, not the dialog. From its last control it passes the focus to
  // the OK button it was given by GiveFocusWindows.
  EXPECT_TRUE(tab(Ftp(), prefix));
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog_->m_hWnd, IDOK));
}

TEST_F(ServerSettingsTest, AnEmptyHostStopsTheTestAtItsMessage) {
  AddConfiguration(u"Files", u"", u"http://www.example.test/");
  Open(0, false, true);
  Click(Ftp().m_hWnd, FTPView::kTestId);
  // Exactly one message: the test stops at the empty host and does not go on to report a failed
  // connection as well.
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], LookupNumberedString(FTPView::kEmptyHostText));
  EXPECT_FALSE(IsServerTestRunning());
}

TEST_F(ServerSettingsTest, TheTestPassesAgainstTheLoopbackServerAndASecondPressWaitsForIt) {
  FtpTestServer ftp;
  // The folder typed below as the host folder has to exist on the server for the test to pass.
  std::filesystem::create_directories(ftp.root() + "/www");
  AddConfiguration(u"Files", u"", u"http://www.example.test/");
  Open(0, false, true);
  Type(Ftp(), FTPView::kHostId, CString(pl::FromUtf8("127.0.0.1:" + std::to_string(ftp.port()))).GetString());
  Type(Ftp(), FTPView::kLoginId, CString(pl::FromUtf8(FtpTestServer::kUser)).GetString());
  Type(Ftp(), FTPView::kPasswordId, CString(pl::FromUtf8(FtpTestServer::kPassword)).GetString());
  Type(Ftp(), FTPView::kHostFolderId, u"www");
  // Pressed again while the first test still shows its outcome.
  duringMessage_ = [this] {
    // Cleared before the click, so that a message caused by the second press could not press the
    // button yet again.
    duringMessage_ = nullptr;
    Click(Ftp().m_hWnd, FTPView::kTestId);
  };
  Click(Ftp().m_hWnd, FTPView::kTestId);
  // Two presses but one message: the second one, made while the first test was still showing its
  // result, started no test of its own.
  ASSERT_EQ(shown_.size(), 1u) << pl::ToUtf8(shown_.back());
  EXPECT_EQ(shown_[0], Passed());
  EXPECT_FALSE(IsServerTestRunning());
  // What the test changed to connect is put back.
  EXPECT_EQ(dialog_->Copy().site.m_RemoteAccess.m_AccessType, kAccessFTP);
}

}  // namespace
