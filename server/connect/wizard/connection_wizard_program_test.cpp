// The connection wizard in the running program: the welcome page's start
// connects a first site over the page; Manage Sites > Edit opens the
// wizard on the site's address, a new address of the same FTP server makes
// the wizard find the server folder again, and the changed site keeps its
// place in the list and on disk.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "server/connect/sites/manage_sites_dialog.h"
#include "server/connect/wizard/address_page.h"
#include "server/connect/wizard/personal_page.h"
#include "server/connect/wizard/protocol_page.h"
#include "server/connect/wizard/server_details_page.h"
#include "server/connect/wizard/site_wizard_dialog.h"
#include "server/connect/wizard/site_wizard_view.h"
#include "shell/dialogs/pages/multi_page_view.h"
#include "shell/dialogs/wizard/wizard_view.h"
#include "siteviews/shared/browse/testing/remote_browser_driving.h"
#include "testing/loopback_ftp_site.h"
#include "testing/running_program.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/pages/welcome_page.h"
#include "workflow/workspace/workspace_manager.h"

// Named: the program tests share unity batches.
namespace connection_wizard_program_test {

namespace fs = std::filesystem;
using QVVerIR::testing::DavTestServer;
using QVVerIR::testing::FtpTestServer;

// Runs the wizard against two loopback servers at once. The FTP server is set up over the web
// server's root, so a folder made in SetUp is reachable both ways: "news" is /news/ by HTTP and
// /news/ by FTP. The tests rely on this match when they expect a site address to lead to a remote
// folder.
class ConnectionWizardProgramTest : public RunningProgramTest {
 protected:
  ConnectionWizardProgramTest() : ftp_(FtpOverWebRoot(web_)) {}

  void SetUp() override {
    setenv("no_proxy", "*", 1);
    for (const char* folder : {"shop", "news"}) {
      const fs::path path = fs::path(web_.root()) / folder;
      fs::create_directories(path);
      std::ofstream(path / "index.html") << "<html><head><title>" << folder << "</title></head><body>Hi</body></html>";
      web_.handOver(path);
    }
    RunningProgramTest::SetUp();
  }
  void TearDown() override {
    // The site list is one object for the whole process. Left filled, it would break the next
    // test, which counts on exactly one site at index 0.
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
    unsetenv("no_proxy");
  }
  std::string WebAddress(const std::string& folder) const {
    return "http://127.0.0.1:" + std::to_string(web_.port()) + "/" + folder + "/";
  }
  // Adds a finished site whose address and remote folder agree on "shop". The list takes
  // ownership; the returned pointer only borrows the site and must not be followed once the list
  // has replaced or removed it.
  CSiteInfo* AddShop() {
    fs::create_directories(scratch_ / "local/shop");
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = u"Shop";
    site->m_RootURL = CString(pl::FromUtf8(WebAddress("shop")));
    site->m_LocalDirectory = CString(pl::FromNative(scratch_ / "local/shop")) + u"\\";
    site->m_UseMetafile = false;
    site->m_FullName = u"Ann Lee";
    site->m_EmailAddress = u"ann@example.com";
    UseLoopbackFtp(site->m_RemoteAccess, ftp_.port());
    site->m_RemoteAccess.m_RemoteDirectory = u"/shop/";
    return CSites::Get().AddSite(std::move(site));
  }
  // Reads the whole file afresh at each call. A file that cannot be opened gives an empty string,
  // so a search in it fails instead of the read.
  std::string SavedSettings() const {
    std::ifstream in(scratch_ / "registry/user.reg", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Must stay declared before ftp_: members are built in this order, and the constructor makes the
  // FTP server's options from this one.
  DavTestServer web_{"DirectoryIndex index.html"};
  FtpTestServer ftp_;
};

// Every page as the user leaves it: a new address, then Next until Done.
void MoveToTheNews(CZSiteWizDialog& wizard, const std::string& address, std::vector<unsigned>& visited) {
  CMultiPageView* pages = wizard.View()->PageView();
  // SendMessage returns only after the click has been handled, so the current page can be read
  // straight after a press.
  const auto press = [&](int id) {
    const HWND view = wizard.View()->m_hWnd;
    ::SendMessageW(view, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(view, id)));
  };
  visited.push_back(pages->CurrentId());
  ::SetDlgItemTextW(pages->GetCurrentPage()->m_hWnd, CZSiteWizPageURL::kAddressBox,
                    CString(pl::FromUtf8(address)).GetString());
  // An edit needs three presses: address to protocol, to personal, to final. The limit of six ends
  // the loop when a page refuses Next, and such a page then shows up repeatedly in visited. Done
  // is no press of Next but IDOK sent to the dialog itself.
  for (int step = 0; step < 6 && pages->CurrentId() != static_cast<unsigned>(kFinalPage); ++step) {
    press(CWizardView::kNext);
    visited.push_back(pages->CurrentId());
  }
  ::SendMessageW(wizard.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

TEST_F(ConnectionWizardProgramTest, EditingTheConnectionFromManageSitesFindsTheNewFolderAndKeepsTheSitesPlace) {
  CSiteInfo* before = AddShop();
  std::vector<unsigned> visited;
  bool edited = false;
  // One callback drives both dialogs and tells them apart by their type. Any other dialog is
  // cancelled, since a modal one left open would block the test.
  pl::SetDialogAutomation([&](HWND window) {
    CWnd* dialog = CWnd::FromHandlePermanent(window);
    if (auto* list = dynamic_cast<ManageCZSiteDialog*>(dialog)) {
      // If the callback is called for the list again after the edit, it only presses OK, so the
      // site is not edited twice.
      if (edited) {
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return;
      }
      // Edit works on the picked row. The row is picked from code here, so the buttons are brought
      // up to date by hand before Edit is pressed.
      list->Tree().SetSelection(0);
      list->Tree().SetCaretIndex(0);
      list->UpdateButtons();
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(ManageCZSiteDialog::kEditId, BN_CLICKED), 0);
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    } else if (auto* wizard = dynamic_cast<CZSiteWizDialog*>(dialog)) {
      edited = true;
      EXPECT_EQ(wizard->Mode(), WizardMode::EditConnection);
      MoveToTheNews(*wizard, WebAddress("news"), visited);
      // Still open here means that the wizard did not accept Done. Cancelling lets the test go on
      // and fail in its checks instead of hanging.
      if (!pl::DialogEnded(window)) ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    } else {
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
  });
  RunMenuCommand(u"TLMenu_Site_ManageSites");
  ASSERT_TRUE(edited) << messages_;
  EXPECT_EQ(visited, (std::vector<unsigned>{kAddressPage, kProtocolPage, kPersonalPage, kFinalPage})) << messages_;
  ASSERT_EQ(CSites::Get().GetCount(), 1) << messages_;
  const CSiteInfo& site = *CSites::Get().GetAt(0);
  // Only the pointer's value is compared; the site it pointed to may be gone by now.
  EXPECT_NE(&site, before) << "the edited copy took the site's place";
  EXPECT_EQ(pl::ToUtf8(site.m_RootURL.View()), WebAddress("news"));
  // The site started with /shop/ and no step typed a folder, so /news/ can only come from the
  // wizard's own search.
  EXPECT_EQ(site.m_RemoteAccess.m_RemoteDirectory, u"/news/") << messages_;
  EXPECT_EQ(site.m_FullName, u"Ann Lee");
  const std::string saved = SavedSettings();
  EXPECT_NE(saved.find("\"Remote Directory\"=\"/news/\""), std::string::npos) << saved;
}

// A new site typed in page by page as a user fills them: the address, FTP
// with the loopback server's login, then name and e-mail, and Done.
void ConnectTheShop(CZSiteWizDialog& wizard, const std::string& address, int ftpPort, std::vector<unsigned>& visited) {
  CMultiPageView* pages = wizard.View()->PageView();
  // Asks for the current page at each call, so the same helper fills whichever page is up.
  const auto set = [&](int id, const std::string& text) {
    ::SetDlgItemTextW(pages->GetCurrentPage()->m_hWnd, id, CString(pl::FromUtf8(text)).GetString());
  };
  // Five rounds suffice: begin, address, protocol, personal and final. The begin page has no
  // branch because it needs only Next. The limit of eight stops a page that refuses Next from
  // looping forever.
  for (int step = 0; step < 8; ++step) {
    const unsigned page = pages->CurrentId();
    visited.push_back(page);
    const HWND shown = pages->GetCurrentPage()->m_hWnd;
    if (page == static_cast<unsigned>(kAddressPage)) {
      set(CZSiteWizPageURL::kAddressBox, address);
    } else if (page == static_cast<unsigned>(kProtocolPage)) {
      // The kind is found by its localized text, not its place in the list. CB_SETCURSEL sends no
      // notification to the parent, so CBN_SELCHANGE is sent by hand, as a user's choice would
      // cause.
      const HWND kinds = ::GetDlgItem(shown, CZSiteWizPageProtocol::kKindList);
      CString ftp;
      GetLocalizedString(ftp, u"sitesetup/protocol/ftp");
      ::SendMessageW(kinds, CB_SETCURSEL, ::SendMessageW(kinds, CB_FINDSTRINGEXACT, -1, LPARAM(ftp.GetString())), 0);
      ::SendMessageW(shown, WM_COMMAND, MAKEWPARAM(CZSiteWizPageProtocol::kKindList, CBN_SELCHANGE), LPARAM(kinds));
      set(CZSiteWizPageProtocol::kServerBox, "127.0.0.1:" + std::to_string(ftpPort));
      set(CZSiteWizPageProtocol::kLoginBox, FtpTestServer::kUser);
      set(CZSiteWizPageProtocol::kPasswordBox, FtpTestServer::kPassword);
    } else if (page == static_cast<unsigned>(kPersonalPage)) {
      set(CZSiteWizPagePersonal::kNameBox, "Ann Lee");
      set(CZSiteWizPagePersonal::kEmailBox, "Ann@Example.com");
    } else if (page == static_cast<unsigned>(kFinalPage)) {
      // The page is already in visited, so the final page is recorded without Next being pressed
      // on it.
      break;
    }
    const HWND view = wizard.View()->m_hWnd;
    ::SendMessageW(view, WM_COMMAND, MAKEWPARAM(CWizardView::kNext, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(view, CWizardView::kNext)));
  }
  ::SendMessageW(wizard.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// With no site yet, the welcome page's start runs the wizard over the page,
// which leaves out its animation meanwhile, and the site it connects is
// listed and kept.
TEST_F(ConnectionWizardProgramTest, TheWelcomePagesStartConnectsAFirstSiteOverThePage) {
  WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
  ASSERT_NE(workspace, nullptr);
  std::vector<unsigned> visited;
  bool overThePage = false;
  pl::SetDialogAutomation([&](HWND window) {
    if (auto* wizard = dynamic_cast<CZSiteWizDialog*>(CWnd::FromHandlePermanent(window))) {
      // Has to be read while the wizard is open: the flag is expected to be off again once the
      // start command returns.
      overThePage = wizard->IsNewConnection() && WelcomeWizardRunning();
      ConnectTheShop(*wizard, WebAddress("shop"), ftp_.port(), visited);
    }
    // Closes a wizard that did not accept Done, and any other dialog that appears.
    if (!pl::DialogEnded(window)) ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  // The window shows the welcome page (the in-process program has no page
  // engine to load it), which then starts as its script does.
  workspace->BuildWelcomePage();
  workspace->ApplyState(kWorkspaceBrowse, GetWelcomeFileURL(false), true);
  // The start is meant to run over the welcome page, so the test stops here if another page is
  // current.
  ASSERT_TRUE(IsWelcomeURL(workspace->CurrentURL())) << pl::ToUtf8(workspace->CurrentURL().View());
  RunCommandFile("start.htm", "CZWorkspaceManager.getManager().doWelcomePageStart();");
  EXPECT_TRUE(overThePage) << messages_;
  EXPECT_FALSE(WelcomeWizardRunning());
  EXPECT_EQ(visited, (std::vector<unsigned>{kBeginPage, kAddressPage, kProtocolPage, kPersonalPage, kFinalPage}))
      << messages_;
  ASSERT_EQ(CSites::Get().GetCount(), 1) << messages_;
  const CSiteInfo& site = *CSites::Get().GetAt(0);
  EXPECT_EQ(pl::ToUtf8(site.m_RootURL.View()), WebAddress("shop"));
  EXPECT_EQ(site.m_RemoteAccess.m_RemoteDirectory, u"/shop/");
  EXPECT_EQ(site.m_EmailAddress, u"ann@example.com");
  EXPECT_NE(SavedSettings().find("\"Remote Directory\"=\"/shop/\""), std::string::npos);
}

// The server details page's chooser browses the server from its top
// folder, whatever root the site has, and gives the root back after.
TEST_F(ConnectionWizardProgramTest, TheServerDetailsChooserBrowsesTheServerFromItsTop) {
  AddShop();
  // Filled while the wizard is open, because its working site is read through the dialog.
  std::u16string chosen;
  CString rootAfter, addressAfter;
  bool browsed = false;
  pl::SetDialogAutomation([&](HWND window) {
    CWnd* dialog = CWnd::FromHandlePermanent(window);
    if (auto* browser = dynamic_cast<RemoteFileBrowser*>(dialog)) {
      browsed = true;
      // It opens in the site's folder; the server's top is one up.
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(RemoteFileBrowser::kUpButton, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(window, RemoteFileBrowser::kUpButton)));
      dlgtest::Pump(window);
      const int row = BrowserRowNamed(*browser, u"news");
      // A negative row means that the folder is not listed. Nothing is selected then, the cancel
      // at the end closes the browser, and the check of the chosen folder fails.
      if (row >= 0) {
        OpenBrowserRow(window, row);
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(RemoteFileBrowser::kSelectButton, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(window, RemoteFileBrowser::kSelectButton)));
      }
    } else if (auto* wizard = dynamic_cast<CZSiteWizDialog*>(dialog)) {
      CMultiPageView* pages = wizard->View()->PageView();
      // Goes straight to this page, which the walks with Next in the other tests do not visit.
      pages->SelectPage(kServerDetailsPage);
      const HWND page = pages->GetCurrentPage()->m_hWnd;
      ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(CZSiteWizPageFTP::kChooseButton, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(page, CZSiteWizPageFTP::kChooseButton)));
      // Read after the chooser's click has returned, by which time the same callback has driven
      // the browser.
      chosen = dlgtest::TextOf(::GetDlgItem(page, CZSiteWizPageFTP::kFolderBox));
      rootAfter = wizard->Site()->m_RemoteAccess.m_RemoteDirectory;
      addressAfter = wizard->Site()->m_RootURL;
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    if (!pl::DialogEnded(window)) ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  // The wizard is left by Cancel, so that is the expected result.
  ASSERT_EQ(OpenEditConnectionWizard(0), IDCANCEL);
  EXPECT_TRUE(browsed) << messages_;
  EXPECT_EQ(chosen, u"/news/");
  // The choice fills only the page's box; the site keeps /shop/ although the browser went up to
  // the top and into /news/.
  EXPECT_EQ(rootAfter, u"/shop/");
  EXPECT_EQ(pl::ToUtf8(addressAfter.View()), WebAddress("shop"));
}

}  // namespace connection_wizard_program_test
