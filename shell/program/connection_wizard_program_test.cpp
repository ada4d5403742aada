// Editing a site's connection in the running program: Manage Sites > Edit
// opens the wizard on the site's address; a new address of the same FTP
// server makes the wizard find the server folder again, and the changed
// site keeps its place in the list and on disk.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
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
#include "server/connect/wizard/server_details_page.h"
#include "server/connect/wizard/site_wizard_dialog.h"
#include "server/connect/wizard/site_wizard_view.h"
#include "shell/dialogs/pages/multi_page_view.h"
#include "shell/dialogs/wizard/wizard_view.h"
#include "shell/program/testing/loopback_ftp_site.h"
#include "shell/program/testing/remote_browser_driving.h"
#include "shell/program/testing/running_program.h"

// Named: the program tests share unity batches.
namespace connection_wizard_program_test {

namespace fs = std::filesystem;
using QVVerIR::testing::DavTestServer;
using QVVerIR::testing::FtpTestServer;

// Drives the connection wizard over a site that already exists, against local web and FTP servers
// that share one root with the folders shop and news. A test adds the site, installs an automation
// and opens the wizard, either from Manage Sites or directly. The automation runs inside that
// call, steps through the dialogs and notes what it sees in local variables, which the test
// compares once the call has returned. One test finishes the wizard and looks for the changed site
// in the list and the saved settings; the other cancels it and expects the site's values
// untouched.
class ConnectionWizardProgramTest : public RunningProgramTest {
 protected:
  ConnectionWizardProgramTest() : ftp_(FtpOverWebRoot(web_)) {}

  void SetUp() override {
    // Keeps a proxy set in the environment out of the way of the loopback addresses; TearDown
    // takes the variable away again.
    setenv("no_proxy", "*", 1);
    // The site starts in "shop"; "news" is where the first test moves it and what the second one
    // picks in the browser.
    for (const char* folder : {"shop", "news"}) {
      const fs::path path = fs::path(web_.root()) / folder;
      fs::create_directories(path);
      std::ofstream(path / "index.html") << "<html><head><title>" << folder << "</title></head><body>Hi</body></html>";
      web_.handOver(path);
    }
    RunningProgramTest::SetUp();
  }
  void TearDown() override {
    // Clears the process-wide list, so that row 0 and a count of 1 mean this test's own site next
    // time as well.
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
    unsetenv("no_proxy");
  }
  std::string WebAddress(const std::string& folder) const {
    return "http://127.0.0.1:" + std::to_string(web_.port()) + "/" + folder + "/";
  }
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
    // The list owns the site from here on, and the caller gets a borrowed pointer that lasts only
    // as long as the site stays in the list.
    return CSites::Get().AddSite(std::move(site));
  }
  std::string SavedSettings() const {
    std::ifstream in(scratch_ / "registry/user.reg", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Has to be declared before ftp_, whose constructor argument is made from it.
  DavTestServer web_{"DirectoryIndex index.html"};
  FtpTestServer ftp_;
};

// Every page as the user leaves it: a new address, then Next until Done.
void MoveToTheNews(CZSiteWizDialog& wizard, const std::string& address, std::vector<unsigned>& visited) {
  CMultiPageView* pages = wizard.View()->PageView();
  const auto press = [&](int id) {
    const HWND view = wizard.View()->m_hWnd;
    ::SendMessageW(view, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(view, id)));
  };
  // The opening page is noted before the first press, so three presses that each move on give four
  // entries.
  visited.push_back(pages->CurrentId());
  ::SetDlgItemTextW(pages->GetCurrentPage()->m_hWnd, CZSiteWizPageURL::kAddressBox,
                    CString(pl::FromUtf8(address)).GetString());
  // At most six presses, so a page that refuses cannot trap the loop. Its id is then noted again,
  // and the repeated entry shows in the comparison where the wizard got stuck.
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
  // Captures by reference, which works because RunMenuCommand returns only after the dialogs have
  // closed and the variables are still alive.
  pl::SetDialogAutomation([&](HWND window) {
    CWnd* dialog = CWnd::FromHandlePermanent(window);
    if (auto* list = dynamic_cast<ManageCZSiteDialog*>(dialog)) {
      // Once the wizard has been through, a Manage Sites dialog that opens again is just closed
      // with OK, so the edit is not started twice.
      if (edited) {
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return;
      }
      // The list holds a single site, so row 0 is the shop. UpdateButtons follows because the
      // selection was made from code.
      list->Tree().SetSelection(0);
      list->Tree().SetCaretIndex(0);
      list->UpdateButtons();
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(ManageCZSiteDialog::kEditId, BN_CLICKED), 0);
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    } else if (auto* wizard = dynamic_cast<CZSiteWizDialog*>(dialog)) {
      edited = true;
      EXPECT_EQ(wizard->Mode(), WizardMode::EditConnection);
      MoveToTheNews(*wizard, WebAddress("news"), visited);
      // Done normally ends the wizard in MoveToTheNews; if it got stuck on a page, this cancels it
      // so that the menu command can return.
      if (!pl::DialogEnded(window)) ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    } else {
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
  });
  RunMenuCommand(u"TLMenu_Site_ManageSites");
  ASSERT_TRUE(edited) << messages_;
  // The server details page is not among these, and only the address was typed, so the /news/
  // directory checked below was found by the wizard itself.
  EXPECT_EQ(visited, (std::vector<unsigned>{kAddressPage, kProtocolPage, kPersonalPage, kFinalPage})) << messages_;
  ASSERT_EQ(CSites::Get().GetCount(), 1) << messages_;
  const CSiteInfo& site = *CSites::Get().GetAt(0);
  // Only the address in before is compared. The site it pointed to has been replaced in the list,
  // so it must not be read through this pointer any more.
  EXPECT_NE(&site, before) << "the edited copy took the site's place";
  EXPECT_EQ(pl::ToUtf8(site.m_RootURL.View()), WebAddress("news"));
  EXPECT_EQ(site.m_RemoteAccess.m_RemoteDirectory, u"/news/") << messages_;
  EXPECT_EQ(site.m_FullName, u"Ann Lee");
  const std::string saved = SavedSettings();
  // The settings file is searched for the whole entry, name and value, since "/news/" alone would
  // also match the site's address.
  EXPECT_NE(saved.find("\"Remote Directory\"=\"/news/\""), std::string::npos) << saved;
}

// The server details page's chooser browses the server from its top
// folder, whatever root the site has, and gives the root back after.
TEST_F(ConnectionWizardProgramTest, TheServerDetailsChooserBrowsesTheServerFromItsTop) {
  AddShop();
  std::u16string chosen;
  CString rootAfter, addressAfter;
  bool browsed = false;
  // Two dialogs pass through here, one inside the other: the wizard branch presses Choose, and the
  // browser this opens is answered by a nested call before that press returns.
  pl::SetDialogAutomation([&](HWND window) {
    CWnd* dialog = CWnd::FromHandlePermanent(window);
    if (auto* browser = dynamic_cast<RemoteFileBrowser*>(dialog)) {
      browsed = true;
      // It opens in the site's folder; the server's top is one up.
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(RemoteFileBrowser::kUpButton, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(window, RemoteFileBrowser::kUpButton)));
      // Lets the browser work off its messages after Up, before its rows are searched.
      dlgtest::Pump(window);
      const int row = BrowserRowNamed(*browser, u"news");
      // A negative row means that the folder was not listed. Nothing is selected then, the last
      // line of this function cancels the browser, and the check of chosen fails.
      if (row >= 0) {
        OpenBrowserRow(window, row);
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(RemoteFileBrowser::kSelectButton, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(window, RemoteFileBrowser::kSelectButton)));
      }
    } else if (auto* wizard = dynamic_cast<CZSiteWizDialog*>(dialog)) {
      CMultiPageView* pages = wizard->View()->PageView();
      // Goes to the page directly, since the normal way through the wizard with Next does not have
      // to pass it.
      pages->SelectPage(kServerDetailsPage);
      const HWND page = pages->GetCurrentPage()->m_hWnd;
      ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(CZSiteWizPageFTP::kChooseButton, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(page, CZSiteWizPageFTP::kChooseButton)));
      chosen = dlgtest::TextOf(::GetDlgItem(page, CZSiteWizPageFTP::kFolderBox));
      // Copied while the wizard is open, because the checks run after it has closed. By now the
      // browser is gone too, so a root changed only for browsing must be back.
      rootAfter = wizard->Site()->m_RemoteAccess.m_RemoteDirectory;
      addressAfter = wizard->Site()->m_RootURL;
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    // Closes whatever is still open. A dialog that a branch above has already ended is left alone
    // and gets no second command.
    if (!pl::DialogEnded(window)) ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  // The 0 is the site's place in the list, and IDCANCEL is the result the wizard branch causes, so
  // the edit is not applied.
  ASSERT_EQ(OpenEditConnectionWizard(0), IDCANCEL);
  EXPECT_TRUE(browsed) << messages_;
  EXPECT_EQ(chosen, u"/news/");
  EXPECT_EQ(rootAfter, u"/shop/");
  EXPECT_EQ(pl::ToUtf8(addressAfter.View()), WebAddress("shop"));
}

}  // namespace connection_wizard_program_test
