// The site file trees in the running program: a site's default columns come
// from the file views, a site window the test makes routes the site
// commands to its tree, which keeps them disabled while no site is current,
// and its server tree's notice links open the site definition in that
// window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/cmd_target.h"
#include "platform/afx/frame_wnd.h"
#include "platform/fs/native_path.h"
#include "siteviews/files/site_file_view.h"
#include "siteviews/remote/rem_file_view.h"
#include "siteviews/shared/entry/site_window_entry.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace site_file_views_program_test {

// The least tree a site window holds: the shared behaviour alone.
class PlainSiteTree : public CSiteFileView {
 public:
  PlainSiteTree() : CSiteFileView(100) {}
};

// Adds nothing to its base; the derived name gives these tests a suite of their own.
class SiteFileViewsProgramTest : public RunningProgramTest {};

// The definition gets only a name and an existing local folder, so the columns found after
// LoadColumnLists are the defaults and not a user's choice.
TEST_F(SiteFileViewsProgramTest, ASitesDefaultColumnsAreTheFileViewsOwn) {
  std::filesystem::create_directories(scratch_ / "site");
  CSiteInfo site;
  site.m_SiteName = u"Columns";
  site.m_LocalDirectory = CString(pl::FromNative(scratch_ / "site")) + u"\\";
  site.LoadColumnLists();
  // Asserted rather than expected, since the lines below index the list up to 4 and a shorter one
  // would be read past its end.
  ASSERT_EQ(site.m_FileViewColumns.size(), 6u);
  EXPECT_EQ(site.m_FileViewColumns[0].localWidth, 60);
  EXPECT_EQ(site.m_FileViewColumns[0].remoteWidth, 180);
  // The second column is hidden by default; the next test sees the same column in the window with
  // a width of 0.
  EXPECT_FALSE(site.m_FileViewColumns[1].shown);
  EXPECT_EQ(site.m_FileViewColumns[4].localWidth, 102);
}

TEST_F(SiteFileViewsProgramTest, ASiteWindowsCommandsStayDisabledWithoutACurrentSite) {
  // Frame and tree are made with new because, as in MFC, such windows delete themselves once their
  // window is destroyed; the DestroyWindow at the end of the test therefore releases both.
  auto* window = new CFrameWnd;
  ASSERT_TRUE(window->Create(nullptr, u"Site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 600, 400}));
  auto* tree = new PlainSiteTree;
  ASSERT_TRUE(tree->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 380}, window, AFX_IDW_PANE_FIRST));
  // An MFC frame offers commands to its active view first, so without this call the queries below
  // would not be routed to the tree.
  window->SetActiveView(tree);
  PumpUntilIdle();
  // Asks for a command's state the way a menu would and returns the answer by value. The TRUE also
  // disables a command that finds no handler, so the text check on 40052 is what shows that a
  // handler answered.
  auto state = [&](UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(window, TRUE);
    return ui;
  };
  // The id is streamed into the failure message, as the loop would otherwise not tell which
  // command was enabled.
  for (UINT id : {32778u, 32779u, 40048u, 40070u, 40036u, 40056u}) EXPECT_FALSE(state(id).m_bEnabled) << id;
  const CCmdUI connect = state(40052);
  EXPECT_FALSE(connect.m_bEnabled);
  EXPECT_EQ(connect.m_strText, CString(LookupNumberedString(7042)));
  const std::vector<int> widths = tree->ColumnWidths();
  // The last width is left out because it depends on the room in the window. The other five add up
  // to 262 of the frame's 600 pixels, and the last column gets what remains, so below it is only
  // required to be above 0.
  EXPECT_EQ(std::vector<int>(widths.begin(), widths.end() - 1), (std::vector<int>{60, 0, 40, 60, 102}));
  EXPECT_GT(widths.back(), 0) << "the checked-out-by column takes the rest of the row";
  window->DestroyWindow();
}

// The site window the server tree sits in, registered while it lives: what
// it is asked for.
class RecordingSiteWindow final : public SiteWindowEntryTarget {
 public:
  // Registers itself on construction, so an instance must exist before the click that is to be
  // recorded.
  RecordingSiteWindow() { SetSiteWindowEntryTarget(this); }
  // Clears the registration instead of putting back an earlier target, so two instances must not
  // overlap.
  ~RecordingSiteWindow() override { SetSiteWindowEntryTarget(nullptr); }
  // A copy's destructor would clear the registration while the original still lived.
  RecordingSiteWindow(const RecordingSiteWindow&) = delete;
  RecordingSiteWindow& operator=(const RecordingSiteWindow&) = delete;
  // Notes the arguments and returns at once, so the click under test opens no dialog that would
  // wait for input.
  void EditSites(bool newSite, bool list, int refresh, int page, int siteIndex, bool flag) override {
    calls.push_back({newSite, list, refresh, page, siteIndex, flag});
  }
  // The remaining overrides only complete the interface, with empty or false answers.
  void SwitchToViewMode(int) override {}
  void LayOutAgain() override {}
  void SetTransferTimeout(int) override {}
  void Shutdown() override {}
  bool ActivatePane(SiteViewFocus) override { return false; }
  bool IsCollapsed() const override { return false; }
  void SendSiteBarCommand(UINT) override {}
  bool IsActionPending() override { return false; }
  CString RemoteRoot() override { return CString(); }
  bool HasSiteMapView() override { return false; }
  void ToggleSiteMapLinks() override {}
  void RefreshFileLists() override {}
  struct Call {
    bool newSite;
    bool list;
    int refresh;
    int page;
    int siteIndex;
    bool flag;
  };
  std::vector<Call> calls;
};

TEST_F(SiteFileViewsProgramTest, TheServerTreesNoticeLinkEditsTheCurrentSitesDefinition) {
  // Declared before the window so that it is registered when the tree is created and stays so
  // until after DestroyWindow.
  RecordingSiteWindow siteWindow;
  auto* window = new CFrameWnd;
  ASSERT_TRUE(window->Create(nullptr, u"Site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 600, 400}));
  auto* server = new CRemFileView;
  ASSERT_TRUE(
      server->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 380}, window, AFX_IDW_PANE_FIRST));
  PumpUntilIdle();
  CString shown;
  server->noticeLabel.GetWindowText(shown);
  EXPECT_EQ(shown, LookupNumberedString(12634));
  CString connect;
  server->appServerLabel.GetWindowText(shown);
  EXPECT_EQ(shown, GetLocalizedString(connect, u"site/appserver/appserverconnect"));
  // Without this check the comparison above would also pass if the label and the looked-up string
  // were both empty.
  EXPECT_FALSE(shown.IsEmpty());
  const auto& items = server->siteLink.Items();
  // The items mix plain text with links; the first link is the one clicked.
  const auto link = std::find_if(items.begin(), items.end(), [](const LinkTextItem& item) { return item.isLink; });
  ASSERT_NE(link, items.end());
  // The click lands in the middle of the link: edges at 10 and 50 would give x = 30. SendMessage
  // returns only after the message is handled, so the call is already recorded on the next line.
  server->siteLink.SendMessage(
      WM_LBUTTONUP, 0, MAKELPARAM((link->rect.left + link->rect.right) / 2, (link->rect.top + link->rect.bottom) / 2));
  ASSERT_EQ(siteWindow.calls.size(), 1u);
  const RecordingSiteWindow::Call& call = siteWindow.calls.front();
  EXPECT_FALSE(call.newSite);
  EXPECT_TRUE(call.list);
  EXPECT_EQ(call.refresh, 1);
  EXPECT_EQ(call.page, -1);
  // Compared with the live current-site index, not a fixed number, so the test holds whatever site
  // is current.
  EXPECT_EQ(call.siteIndex, CSites::Get().m_CurrentSite);
  EXPECT_FALSE(call.flag);
  window->DestroyWindow();
}

}  // namespace site_file_views_program_test
