// The sidebar in the running program: docked at first start with My Pages,
// toggled by its panel id, and a page edited as a draft listed there and
// opened again for editing by a click on its row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/states/file_states.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "media/browser/browse_page_view.h"
#include "media/browser/tl_browser_ie_win.h"
#include "media/browser/tl_browser_view_ie_win.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/app/sidebar/cz_sidebar_browser.h"
#include "shell/app/tasks/task_help_panel.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/layout/container_state.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "testing/loopback_ftp_site.h"
#include "testing/workspace_program.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/workspace_manager.h"

// Named: the program tests share unity batches.
namespace sidebar_program_test {

namespace fs = std::filesystem;

// Serves one folder twice: the browser loads page.htm over HTTP, while the site's remote access
// reaches the same file over FTP. A test that needs drafts adds the user site itself. It then
// opens a page to get a frame with a workspace and waits for each state it asks for, since a
// change need not be complete when the call that starts it returns.
class SidebarProgramTest : public WorkspaceRunningProgramTest {
 protected:
  void SetUp() override {
    WorkspaceRunningProgramTest::SetUp();
    fs::create_directories(ftp_.root() + "/www");
    std::ofstream(ftp_.root() + "/www/page.htm") << "<html><head><title>Shared page</title></head><body><p>live</p>"
                                                 << "</body></html>";
  }

  // Adds a site whose root is the given HTTP address and whose remote folder is /www/ on the FTP
  // server, so that page.htm under the one is the same file as page.htm under the other. Its local
  // folder lies in the scratch directory.
  void AddUserSite(const std::string& root) {
    const fs::path local = fs::path(scratch_ / "sites") / "ann";
    fs::create_directories(local);
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = u"Test Ann";
    site->m_RootURL = CString(pl::FromUtf8(root));
    site->m_LocalDirectory = CString(pl::FromNative(local.string())) + u"\\";
    site->m_UseMetafile = false;
    site->m_UserAlias = u"Ann";
    site->m_FullName = u"Ann";
    site->m_EmailAddress = u"ann@site.test";
    site->hasSharedSettings = true;
    site->editableFolders = {CString(u"/")};
    UseLoopbackFtp(site->m_RemoteAccess, ftp_.port());
    site->m_RemoteAccess.m_RemoteDirectory = u"/www/";
    CSites::Get().AddSite(std::move(site));
  }

  // Runs the command that the program's own menu file holds for this id, not a copy of it in the
  // test. The script is cut out of czmenus.xml as text and evaluated with the page as the current
  // document. In the file the id has to stand before its command.
  void RunMenuCommand(CorvelDoc* page, const char* id) {
    const std::string menus = pl::ReadFileBytes(pl::SourceDir() + "/config/Menus/czmenus.xml");
    const size_t item = menus.find(std::string("id=\"") + id + "\"");
    // A failure here leaves this helper only; the calling test runs on and stops at its next wait.
    ASSERT_NE(item, std::string::npos) << id;
    // The 9 is the length of command=" itself, so the script runs from behind it to the next
    // quote.
    const size_t start = menus.find("command=\"", item) + 9;
    std::string script = menus.substr(start, menus.find('"', start) - start);
    // The file is read as plain text, so XML's escape for an ampersand is undone by hand; two in a
    // row become &&. Other escapes are left as they are.
    for (size_t at = script.find("&amp;"); at != std::string::npos; at = script.find("&amp;"))
      script.replace(at, 5, "&");
    SetJSCurrentDocument(page);
    CString result;
    JSEvaluateInDocument(nullptr, page, std::u16string(pl::FromUtf8(script)).c_str(), u"menu.js", CString(), 1, u"test",
                         &result, 0, true, true, true, true, 0, false);
  }

  // The first row with this address, or -1. Row 0 is the browser's, so callers ask for more than 0
  // to know that a page is listed.
  static int RowOf(CZSidebarBrowser& sidebar, const CString& address) {
    MyPagesTreeView& tree = sidebar.Tree();
    for (int row = 0; row < tree.RowCount(); ++row)
      if (URLsEqual(tree.ItemAt(row)->address, address)) return row;
    return -1;
  }

  QVVerIR::testing::FtpTestServer ftp_;
  // The file is read anew for each request, so the browser gets what the FTP server's folder holds
  // at that moment. The handler uses ftp_, which is declared first and so outlives this server.
  pl::LoopbackHttpServer http_{[this](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = pl::ReadFileBytes(ftp_.root() + "/www" + request.target);
    return response;
  }};
};

TEST_F(SidebarProgramTest, TheDockedSidebarListsADraftAndItsRowOpensTheDraftForEditing) {
  CFloaterManager* panels = GetFloaterManager();
  ASSERT_NE(panels, nullptr);
  auto* sidebar = dynamic_cast<CZSidebarBrowser*>(FindFloaterByID(kSidebarPanelId, false));
  ASSERT_NE(sidebar, nullptr) << "made at first start as the sidebar, not the dummy panel";
  ASSERT_NE(sidebar->m_hWnd, nullptr);
  CFloaterContainer* container = panels->GetContainerOf(kSidebarPanelId);
  ASSERT_NE(container, nullptr);
  auto* dock = dynamic_cast<CFloaterDock*>(container->GetDock());
  ASSERT_NE(dock, nullptr);
  EXPECT_FALSE(dock->IsFloating()) << "docked in the main window";
  EXPECT_TRUE(panels->IsFloaterVisible(kSidebarPanelId));

  EXPECT_TRUE(sidebar->IsListening()) << "follows the served window";
  const std::string root = http_.Url("/");
  AddUserSite(root);
  const CString page(pl::FromUtf8(root + "page.htm"));
  CZCorvelFrame* frame = OpenPage("ann.html", "<html><body><p>ann</p></body></html>");
  auto* workspace = frame ? dynamic_cast<WorkspaceManager*>(frame->Workspace()) : nullptr;
  ASSERT_NE(workspace, nullptr);
  // Noted before browsing starts, as the menu command below runs with this document as the current
  // one.
  CorvelDoc* document = frame->DocumentViewDocument();
  Settle();
  workspace->GoToURL(page, kWorkspaceBrowse, 1, 0);
  // Both are awaited, as the address alone could already be right while the page is still loading.
  ASSERT_TRUE(
      WaitFor([&] { return URLsEqual(workspace->CurrentURL(), page) && !workspace->Browser()->IsBusy(); }, settling_));

  RunMenuCommand(document, "TLMenu_Page_Edit");
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_)) << messages_;
  ASSERT_EQ(PageFileStateOf(page), kStateDraft);
  app_->GetFrameManager()->ActivateFrame(frame);
  ASSERT_TRUE(WaitFor([&] { return sidebar->Workspace() == workspace; }, settling_))
      << "the sidebar serves the active window";
  ASSERT_TRUE(WaitFor([&] { return RowOf(*sidebar, page) > 0; }, settling_)) << "My Pages lists the draft";
  const int row = RowOf(*sidebar, page);
  EXPECT_EQ(sidebar->Tree().Tree()->GetImage(row), kMyPagesDraftIcon);
  EXPECT_EQ(sidebar->Tree().ItemAt(0)->address, u"qvinternal:browser");

  // Back to browsing first: the edit state awaited below can then only come from the draft's row.
  workspace->GoToURL(page, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceBrowse; }, settling_));
  // Looked up again, since the list may have been rebuilt when the state changed.
  const int draftRow = RowOf(*sidebar, page);
  ASSERT_GT(draftRow, 0);
  sidebar->Tree().Tree()->SetSelection(draftRow);
  sidebar->Tree().ActivateSelected();
  EXPECT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_))
      << "a click on the draft's row edits it";
  // For any row but the first the text comes from the listeners, so this checks the sidebar's
  // answer as well as the list's question.
  const CString tip = sidebar->Tree().TooltipText(RowOf(*sidebar, page));
  EXPECT_NE(tip.Find(u"page.htm"), -1) << pl::ToUtf8(tip);
  EXPECT_NE(tip.Find(u"Test Ann"), -1) << pl::ToUtf8(tip);

  sidebar->Tree().Tree()->SetSelection(0);
  sidebar->Tree().ActivateSelected();
  EXPECT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceBrowse; }, settling_))
      << "the browser's row brings browsing back";
  // Sent straight to the sidebar, in place of a click on its link.
  sidebar->SendMessage(kHyperlinkClickedMessage);
  EXPECT_TRUE(WaitFor([&] { return URLsEqual(workspace->CurrentURL(), GetDraftsPageURL(false)); }, settling_))
      << "the tracking link shows the drafts page";

  // Window > Sidebar's command.
  panels->ToggleFloater(kSidebarPanelId);
  EXPECT_FALSE(panels->IsFloaterVisible(kSidebarPanelId));
  panels->ToggleFloater(kSidebarPanelId);
  EXPECT_TRUE(panels->IsFloaterVisible(kSidebarPanelId));
}

}  // namespace sidebar_program_test

namespace sidebar_program_test {

// Closed before the program ends, the docked sidebar is kept as docked at
// its side, so showing it again in a later run docks it there; the
// arrangement is saved while the main window still holds its docks.
TEST_F(SidebarProgramTest, AClosedDockedSidebarIsSavedDockedAtItsSide) {
  CFloaterManager* panels = GetFloaterManager();
  ASSERT_NE(panels, nullptr);
  ASSERT_TRUE(panels->IsFloaterVisible(kSidebarPanelId));
  panels->ToggleFloater(kSidebarPanelId);
  ASSERT_FALSE(panels->IsFloaterVisible(kSidebarPanelId));
  // The program ends as a user ends it: the main window closes first.
  app_->m_pMainWnd->SendMessage(WM_CLOSE);
  // Lets the closing run to its end before the saved arrangement is loaded.
  PumpUntilIdle();
  CFloaterContainerState saved;
  ASSERT_TRUE(saved.Load(kFloaterStatesGroup, true));
  const CFloaterContainerStateInfo* record = nullptr;
  // Each saved container is checked, and the one that lists the sidebar is kept for the checks
  // after the loop.
  for (int i = 0; i < saved.Count(); ++i) {
    if (saved.Get(i)->ListsPanel(kSidebarPanelId)) record = saved.Get(i);
    // Panels the program made without showing them (the insert bar hears of
    // object files) stay hidden at the next start; the Tasks panel, shown at
    // first start and left open, shows again, and the sidebar's group beside
    // it stays as a closed title.
    const bool docked = saved.Get(i)->ListsPanel(kTaskHelpPanelId) || saved.Get(i)->ListsPanel(kSidebarPanelId);
    EXPECT_EQ(saved.Get(i)->visible, docked ? 1 : 0) << pl::ToUtf8(saved.Get(i)->name);
  }
  ASSERT_NE(record, nullptr);
  // A closed docked panel is stored as collapsed and not floating, together with its side, here
  // the left one.
  EXPECT_EQ(record->collapsed, 1);
  EXPECT_EQ(record->floating, 0);
  EXPECT_EQ(record->dockSideId, static_cast<int>(AFX_IDW_DOCKBAR_LEFT));
}

}  // namespace sidebar_program_test

namespace sidebar_program_test {

// Measures the page's window before and after the sidebar pane is hidden. No user site is added,
// as the page is only browsed and never edited.
TEST_F(SidebarProgramTest, HidingTheSidebarWidensABrowsedPage) {
  CFloaterManager* panels = GetFloaterManager();
  ASSERT_NE(panels, nullptr);
  const std::string root = http_.Url("/");
  const CString page(pl::FromUtf8(root + "page.htm"));
  CZCorvelFrame* frame = OpenPage("ann.html", "<html><body><p>ann</p></body></html>");
  auto* workspace = frame ? dynamic_cast<WorkspaceManager*>(frame->Workspace()) : nullptr;
  ASSERT_NE(workspace, nullptr);
  workspace->GoToURL(page, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(
      WaitFor([&] { return URLsEqual(workspace->CurrentURL(), page) && !workspace->Browser()->IsBusy(); }, settling_));
  auto* browser = dynamic_cast<TLBrowserIEWin*>(workspace->Browser());
  ASSERT_NE(browser, nullptr);
  ASSERT_NE(browser->PageView(), nullptr);
  // The first PageView is the outer window, the second the page's window within it; their widths
  // are compared at the end.
  ASSERT_NE(browser->PageView()->PageView(), nullptr);
  CWnd* pageView = browser->PageView()->PageView();
  RECT before;
  pageView->GetClientRect(&before);

  workspace->SetPaneVisibility(CString(u"sidebar"), false);
  // The layout has to come to rest before the widths are read again.
  Settle();
  RECT after, outer;
  pageView->GetClientRect(&after);
  browser->PageView()->GetClientRect(&outer);
  EXPECT_GT(after.right, before.right) << "the page takes the sidebar's width";
  // Client rectangles start at 0, so right is the width; equal widths mean that the page fills its
  // outer window, with no strip left over.
  EXPECT_EQ(after.right, outer.right);
}

}  // namespace sidebar_program_test
