// The start page and the Tasks panel in the running program: the Tasks
// panel docked beneath the sidebar at first start lists the shipped
// categories and opens a task's help page, the left dock steps aside once
// both are closed, and closing the last page shows the start page centred,
// whose new-page link opens a blank page and hides it; its site links open
// the connection wizard and the site list, or browse the site named.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/states/file_state_manager.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/view/paint/view_links.h"
#include "extensions-ui/js_mfc_doc.h"
#include "media/browser/browse_page_view.h"
#include "media/browser/tl_browser_view_ie_win.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/file_url.h"
#include "platform/reg/profile.h"
#include "platform/win/input/window_widget_qt.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "server/connect/sites/manage_sites_dialog.h"
#include "server/connect/wizard/site_wizard_dialog.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/services/panel_html_view.h"
#include "shell/app/sidebar/cz_sidebar_browser.h"
#include "shell/app/startpage/start_page_ops.h"
#include "shell/app/startpage/start_page_view.h"
#include "shell/app/tasks/task_help_panel.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/extension/panel_page_view.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/dialogs/testing/dialog_test_support.h"
#include "templates/newdocs/new_doc_categories.h"
#include "testing/running_program.h"
#include "workflow/workspace/workspace_manager.h"

// Named: the program tests share unity batches.
namespace start_page_program_test {

bool URLsEqualAsFiles(const CString& a, const CString& b) {
  return pl::FileURLToPath(a.View()) == pl::FileURLToPath(b.View());
}

class StartPageProgramTest : public RunningProgramTest {
 protected:
  // The user who turned the welcome page off starts on the blank page.
  void SetUp() override {
    RunningProgramTest::SetUp();
    pl::AppProfile().WriteProfileBool(u"Settings", u"ShowCZWelcomePage", false);
    StopProgram();
    StartProgram();
  }

  std::string TaskPageText(TaskHelpPanel& panel) {
    CString text;
    EXPECT_TRUE(panel.GetHTMLDocument()->WriteDocumentToString(text, 1, 0, nullptr, 10));
    return pl::ToUtf8(text.View());
  }

  // Idle work as the program's loop runs it.
  void RunIdleWork() {
    PumpUntilIdle();
    for (LONG count = 0; count < 1000 && app_->OnIdle(count); ++count) {
    }
  }

  // A left click as the user gives it, pressed and released at one point.
  static void Click(CWnd& window, CPoint point) {
    QWidget* widget = pl::WidgetOf(window.m_hWnd);
    const QPointF at(point.x, point.y);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    PumpUntilIdle();
  }

  // The first point of the view over the link to that address.
  static CPoint FindLink(CorvelView& view, const CString& address) {
    RECT client;
    view.GetClientRect(&client);
    for (int y = 2; y < client.bottom; y += 3) {
      for (int x = 2; x < client.right; x += 3) {
        if (LinkAtClientPoint(view, POINT{x, y}) == address) return CPoint(x, y);
      }
    }
    return CPoint(-1, -1);
  }

  void ClickLink(CorvelView& view, const CString& address) {
    const CPoint at = FindLink(view, address);
    ASSERT_GE(at.x, 0) << pl::ToUtf8(address.View());
    Click(view, at);
  }

  // A menu item's command as the menu runs it.
  void RunMenuCommand(const char* id) {
    const std::string menus = pl::ReadFileBytes(pl::SourceDir() + "/config/Menus/czmenus.xml");
    const size_t item = menus.find(std::string("id=\"") + id + "\"");
    ASSERT_NE(item, std::string::npos) << id;
    const size_t start = menus.find("command=\"", item) + 9;
    const std::string script = menus.substr(start, menus.find('"', start) - start);
    CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
    SetJSCurrentDocument(page);
    CString result;
    JSEvaluateInDocument(nullptr, page, std::u16string(pl::FromUtf8(script)).c_str(), u"menu.js", CString(), 1, u"test",
                         &result, 0, true, true, true, true, 0, false);
    PumpUntilIdle();
  }
};

TEST_F(StartPageProgramTest, TheTasksPanelSitsBeneathTheSidebarAndTheDockStepsAsideWhenBothClose) {
  CFloaterManager* panels = GetFloaterManager();
  ASSERT_NE(panels, nullptr);
  auto* tasks = dynamic_cast<TaskHelpPanel*>(FindFloaterByID(kTaskHelpPanelId, false));
  ASSERT_NE(tasks, nullptr) << "made at first start as the Tasks panel";
  EXPECT_TRUE(panels->IsFloaterVisible(kTaskHelpPanelId));
  CFloaterContainer* tasksGroup = panels->GetContainerOf(kTaskHelpPanelId);
  CFloaterContainer* sidebarGroup = panels->GetContainerOf(kSidebarPanelId);
  ASSERT_TRUE(tasksGroup && sidebarGroup);
  auto* dock = dynamic_cast<CFloaterDock*>(tasksGroup->GetDock());
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(sidebarGroup->GetDock(), tasksGroup->GetDock()) << "one dock";
  EXPECT_FALSE(dock->IsFloating());
  EXPECT_EQ(dock->IndexOf(sidebarGroup), 0) << "the sidebar above";
  EXPECT_EQ(dock->IndexOf(tasksGroup), 1);
  EXPECT_LT(dlgtest::WindowRect(sidebarGroup->m_hWnd).top, dlgtest::WindowRect(tasksGroup->m_hWnd).top);

  // The page shows in the program's HTML view, laid out.
  ASSERT_NE(tasks->GetPageView(), nullptr);
  auto* view = dynamic_cast<PanelHtmlView*>(tasks->GetPageView()->Window());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetDocument(), tasks->GetHTMLDocument());
  EXPECT_TRUE(view->BrowsesOnly());

  // The shipped categories, collapsed; a task's help page and back.
  RunIdleWork();
  EXPECT_GT(tasks->GetPageView()->MeasureContent().cy, 0);
  std::string text = TaskPageText(*tasks);
  for (const char* category : {"Editing pages", "Publishing", "Sites"})
    EXPECT_NE(text.find(category), std::string::npos) << category << "\n" << text;
  EXPECT_EQ(text.find("Publish a page"), std::string::npos) << "collapsed";
  // The category's link expands it, a task's link opens its help page and
  // the page's Back link returns, each clicked as the user does.
  ClickLink(*view, u"javascript:tl.tasksPalette.expandSection(true, 'publishing')");
  EXPECT_EQ(tasks->ExpandedIds(), std::vector<CString>{u"publishing"});
  text = TaskPageText(*tasks);
  EXPECT_NE(text.find("tl.tasksPalette.browseToPage('help/publish_page.htm')"), std::string::npos) << text;
  ClickLink(*view, u"javascript:tl.tasksPalette.browseToPage('help/publish_page.htm')");
  EXPECT_FALSE(tasks->ShowsTaskList());
  EXPECT_EQ(tasks->History().back(), u"help/publish_page.htm");
  EXPECT_NE(TaskPageText(*tasks).find("<h3>Publish a page</h3>"), std::string::npos);
  ClickLink(*view, u"javascript:tl.tasksPalette.back()");
  EXPECT_TRUE(tasks->ShowsTaskList());
  EXPECT_NE(TaskPageText(*tasks).find("Send a page for review"), std::string::npos);

  // Window > Sidebar closes the side bar with the Tasks panel in it, and the
  // page gets the dock's width back; Window > Tasks brings its group again.
  CWnd* documents = CWnd::FromHandle(dynamic_cast<CMDIFrameWnd*>(app_->m_pMainWnd)->m_hWndMDIClient);
  const LONG narrowed = dlgtest::ClientSize(documents->m_hWnd).cx;
  RunMenuCommand("TLMenu_Window_Sidebar");
  EXPECT_FALSE(panels->IsFloaterVisible(kSidebarPanelId));
  EXPECT_FALSE(panels->IsFloaterVisible(kTaskHelpPanelId)) << "the side bar goes as a whole";
  EXPECT_FALSE(dock->IsWindowVisible());
  EXPECT_GT(dlgtest::ClientSize(documents->m_hWnd).cx, narrowed);
  RunMenuCommand("TLMenu_Window_Tasks");
  EXPECT_TRUE(panels->IsFloaterVisible(kTaskHelpPanelId));
  EXPECT_FALSE(panels->IsFloaterVisible(kSidebarPanelId));
  EXPECT_TRUE(dock->IsWindowVisible());
  EXPECT_EQ(dlgtest::ClientSize(documents->m_hWnd).cx, narrowed);
  // Its own group closed by its title: nothing open is left in the dock.
  tasksGroup->SetExpanded(false, false);
  PumpUntilIdle();
  EXPECT_FALSE(panels->IsFloaterVisible(kTaskHelpPanelId));
  EXPECT_FALSE(dock->IsWindowVisible());
  RunMenuCommand("TLMenu_Window_Sidebar");
  EXPECT_TRUE(panels->IsFloaterVisible(kSidebarPanelId));
  EXPECT_TRUE(dock->IsWindowVisible());
}

TEST_F(StartPageProgramTest, ClosingTheLastPageShowsTheStartPageWhoseNewPageLinkOpensABlankPage) {
  CorvelFrame* first = app_->GetFrameManager()->GetActiveFrame();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(FindStartPageOps(), nullptr) << "a page is open: no start page yet";
  ASSERT_TRUE(app_->GetFrameManager()->CloseFrame(first));
  PumpUntilIdle();

  StartPageOps* start = FindStartPageOps();
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->IsShown());
  StartPageView* host = start->HostView();
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(host->IsWindowVisible());
  auto* main = dynamic_cast<CMDIFrameWnd*>(app_->m_pMainWnd);
  const SIZE area = dlgtest::ClientSize(main->m_hWndMDIClient);
  const RECT placed = dlgtest::ClientRectOf(host->m_hWnd);
  EXPECT_EQ(dlgtest::Width(placed), std::min<LONG>(650, area.cx));
  EXPECT_EQ(dlgtest::Height(placed), std::min<LONG>(500, area.cy));
  EXPECT_EQ(placed.left, (area.cx - dlgtest::Width(placed)) / 2) << "centred";
  EXPECT_EQ(placed.top, (area.cy - dlgtest::Height(placed)) / 2);
  ASSERT_NE(start->Browser(), nullptr);
  ASSERT_NE(start->Browser()->View(), nullptr);
  EXPECT_EQ(start->Browser()->View()->GetParent(), host);

  // The welcome page's new-page link, followed as the page's view follows a
  // clicked link.
  auto* view = dynamic_cast<TLBrowserViewIEWin*>(start->Browser()->View());
  ASSERT_NE(view, nullptr);
  const auto welcomeShown = [&] {
    return view->HasPage() && view->SourceBytes().find("qvinternal:newdocument=HTML") != std::string::npos;
  };
  for (int round = 0; round < 100 && !welcomeShown(); ++round) {
    PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(welcomeShown()) << "the shipped welcome page";
  EXPECT_TRUE(URLsEqualAsFiles(view->GetLocation(), start->WelcomePageURL()));
  view->FollowLink(u"qvinternal:newdocument=HTML");
  EXPECT_TRUE(start->ActionPosted());
  EXPECT_TRUE(URLsEqualAsFiles(view->GetLocation(), start->WelcomePageURL())) << "the browser stays";
  PumpUntilIdle();
  EXPECT_FALSE(start->ActionPosted());
  CorvelFrame* blank = app_->GetFrameManager()->GetActiveFrame();
  ASSERT_NE(blank, nullptr);
  EXPECT_FALSE(blank->IsHidden());
  EXPECT_TRUE(blank->IsWindowVisible());
  CorvelView* page = GetActiveCorvelView();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->GetCorvelDocument()->GetPathName().IsEmpty()) << "a blank page";
  EXPECT_FALSE(start->IsShown());
  EXPECT_FALSE(host->IsWindowVisible());
}

TEST_F(StartPageProgramTest, AClickOnTheNewPageLinkOfTheStartPageOpensABlankPage) {
  ASSERT_TRUE(app_->GetFrameManager()->CloseFrame(app_->GetFrameManager()->GetActiveFrame()));
  PumpUntilIdle();
  StartPageOps* start = FindStartPageOps();
  ASSERT_TRUE(start && start->IsShown());
  auto* view = dynamic_cast<TLBrowserViewIEWin*>(start->Browser()->View());
  ASSERT_NE(view, nullptr);
  for (int round = 0; round < 100 && !view->PageView(); ++round) {
    PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  BrowsePageView* page = view->PageView();
  ASSERT_NE(page, nullptr);
  // Found under the pointer before anything was clicked on the page.
  ClickLink(*page, u"qvinternal:newdocument=HTML");
  EXPECT_FALSE(start->IsShown());
  CorvelView* blank = GetActiveCorvelView();
  ASSERT_NE(blank, nullptr);
  EXPECT_TRUE(blank->GetCorvelDocument()->GetPathName().IsEmpty());
  EXPECT_TRUE(app_->GetFrameManager()->GetActiveFrame()->IsWindowVisible());
}

TEST_F(StartPageProgramTest, FileNewPutsABlankPageInPlaceOfTheStartPage) {
  ASSERT_TRUE(app_->GetFrameManager()->CloseFrame(app_->GetFrameManager()->GetActiveFrame()));
  PumpUntilIdle();
  StartPageOps* start = FindStartPageOps();
  ASSERT_TRUE(start && start->IsShown());
  RunMenuCommand("TLMenu_File_New");
  CorvelFrame* blank = app_->GetFrameManager()->GetActiveFrame();
  ASSERT_NE(blank, nullptr);
  EXPECT_FALSE(blank->IsHidden());
  EXPECT_FALSE(start->IsShown());
  EXPECT_TRUE(::IsWindow(app_->m_pMainWnd->m_hWnd));
  // A markup page of the default type, whose window names it untitled.
  CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
  EXPECT_NE(page->GetDocTypeInfo().documentType, nullptr);
  EXPECT_FALSE(page->IsSourceOnlyDocument());
  CString title;
  blank->GetWindowText(title);
  EXPECT_EQ(title.Find(u"<<"), -1) << pl::ToUtf8(title.View());
  EXPECT_NE(title.Find(u"Untitled-"), -1) << pl::ToUtf8(title.View());
}

// The dialogs the start page's links open, each cancelled as it shows.
TEST_F(StartPageProgramTest, TheSiteLinksOpenTheConnectionWizardAndTheSiteListOrBrowseTheSiteNamed) {
  auto site = std::make_unique<CSiteInfo>();
  site->m_SiteName = u"Test Shop";
  site->m_RootURL = u"http://127.0.0.1:9/shop/";
  CSites::Get().AddSite(std::move(site));
  std::string shown;
  pl::SetDialogAutomation([&](HWND window) {
    CWnd* dialog = CWnd::FromHandlePermanent(window);
    if (auto* wizard = dynamic_cast<CZSiteWizDialog*>(dialog)) shown += wizard->IsNewConnection() ? "wizard " : "edit ";
    if (dynamic_cast<ManageCZSiteDialog*>(dialog)) shown += "sites ";
    if (!pl::DialogEnded(window)) ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });

  // A script's start-page action while a window is open browses the site.
  WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
  ASSERT_NE(workspace, nullptr);
  RunIdleWork();
  CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
  SetJSCurrentDocument(page);
  CString result;
  JSEvaluateInDocument(nullptr, page, u"tl.startPage.doAction('qvinternal:opensite=Test Shop')", u"menu.js", CString(),
                       1, u"test", &result, 0, true, true, true, true, 0, false);
  EXPECT_EQ(workspace->RequestedState(), kWorkspaceBrowse);
  EXPECT_EQ(workspace->PageStateMachine()->RequestedURL(), u"http://127.0.0.1:9/shop/") << shown << messages_;
  EXPECT_EQ(shown, "");

  ASSERT_TRUE(app_->GetFrameManager()->CloseFrame(app_->GetFrameManager()->GetActiveFrame()));
  PumpUntilIdle();
  StartPageOps* start = FindStartPageOps();
  ASSERT_TRUE(start && start->IsShown());
  auto* view = dynamic_cast<TLBrowserViewIEWin*>(start->Browser()->View());
  ASSERT_NE(view, nullptr);
  shown.clear();
  for (const char16_t* link : {u"qvinternal:newsite", u"qvinternal:newserverconn", u"qvinternal:opensite=Test Shop",
                               u"qvinternal:opensite=No Such Site"}) {
    view->FollowLink(link);
    PumpUntilIdle();
  }
  EXPECT_EQ(shown, "wizard wizard sites sites ") << "no window to browse the site in";
  pl::SetDialogAutomation(nullptr);
  CSites& sites = CSites::Get();
  sites.RemoveAt(sites.FindSiteIndexByName(u"Test Shop"));
}

// The start page lists the New Document dialog's sample categories, each
// opening the dialog on its row (the rows after the four document kinds).
TEST_F(StartPageProgramTest, TheTemplateListNamesTheNewDocumentDialogsSampleCategories) {
  CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
  SetJSCurrentDocument(page);
  CString result;
  EXPECT_EQ(JSEvaluateInDocument(nullptr, page,
                                 u"tl.startPage.templateList.map(function(e) { return e.label + '=' + "
                                 u"e.url.split('category=')[1] + ';'; }).join('')",
                                 u"start.js", CString(), 1, u"test", &result, 0, true, true, true, true, 0, false),
            0);
  NewDocumentCategories rows;
  FillGeneralCategories(rows);
  std::string expected;
  for (size_t row = 4; row < rows.size() && row < 10; ++row)
    expected += pl::ToUtf8(rows[row].name.View()) + "=" + std::to_string(row) + ";";
  EXPECT_FALSE(expected.empty()) << "the program ships sample folders";
  EXPECT_EQ(pl::ToUtf8(result.View()), expected);
}

// The start page's link naming a sample of the New Document dialog makes
// a new untitled page of that sample, in place of the start page; a name
// no item has makes nothing.
TEST_F(StartPageProgramTest, AStartPageLinkNamingASampleOpensANewPageOfIt) {
  ASSERT_TRUE(app_->GetFrameManager()->CloseFrame(app_->GetFrameManager()->GetActiveFrame()));
  PumpUntilIdle();
  StartPageOps* start = FindStartPageOps();
  ASSERT_TRUE(start && start->IsShown());
  auto* view = dynamic_cast<TLBrowserViewIEWin*>(start->Browser()->View());
  ASSERT_NE(view, nullptr);

  view->FollowLink(u"qvinternal:newdocument=No Such Sample");
  PumpUntilIdle();
  EXPECT_TRUE(start->IsShown()) << "no page was made";

  view->FollowLink(u"qvinternal:newdocument=Letter");
  PumpUntilIdle();
  EXPECT_FALSE(start->IsShown());
  CorvelView* page = GetActiveCorvelView();
  ASSERT_NE(page, nullptr);
  CorvelDoc* letter = page->GetCorvelDocument();
  EXPECT_TRUE(letter->GetPathName().IsEmpty()) << "a new untitled page";
  CString body;
  SetJSCurrentDocument(letter);
  EXPECT_EQ(JSEvaluateInDocument(nullptr, letter, u"tl.getDocumentDOM().body.innerHTML", u"start.js", CString(), 1,
                                 u"test", &body, 0, true, true, true, true, 0, false),
            0);
  // The shipped sample's own text.
  EXPECT_NE(body.Find(u"Write the letter here."), -1) << pl::ToUtf8(body.View());
}

}  // namespace start_page_program_test
