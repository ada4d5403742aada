/*
 * Drives a real sidebar window inside a real frame, while doubles stand in for the workspace, the
 * sidebar's services and, in one test, the idle queue. SetUp resets the shared record g, installs
 * the doubles and registers the workspace under the frame's handle; Open then creates the sidebar
 * and announces the frame as the served window, which leads the sidebar to that workspace. The
 * tests act through messages, notices or direct calls and read the outcome from the tree's rows,
 * the controls' rectangles and the counters in g. TearDown resets the services and removes the
 * test sites, since both outlive a test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "engine/model/selection/selection_manager.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/frame_wnd.h"
#include "platform/fs/file_url.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_automation.h"
#include "shell/app/look/look_utilities.h"
#include "shell/app/sidebar/cz_sidebar_browser.h"
#include "shell/app/sidebar/sidebar_services.h"
#include "shell/controls/panels/testing/window_selection.h"
#include "shell/controls/services/control_services.h"

namespace {

struct Navigation {
  CString address;
  int state;
};

// Records each navigation instead of carrying it out. The state is fixed at browsing, so a filled
// tree selects its browser row.
class TestWorkspace : public FrameWorkspace {
 public:
  void GoToURL(const CString& address, int state, int, int) override { visits.push_back({address, state}); }
  int CurrentState() const override { return kWorkspaceBrowse; }
  std::vector<Navigation> visits;
};

// What the doubles of the workspace and messaging were asked and answer.
struct Neighbours {
  bool shared = false;
  CString browseTitle;
  bool hasDraft = false;
  std::vector<SentDraftRow> sent;
  int browserShown = 0;
  int trackingShown = 0;
  int refreshes = 0;
  int scheduled = 0;
  int collected = 0;
  bool refreshThrows = false;
  // When set, the refresh double sends this window the refresh command again from inside the
  // running refresh.
  CWnd* pressAgain = nullptr;
};
// The doubles capture nothing and reach their answers and counters through this global.
Neighbours g;

void InstallDoubles() {
  SidebarServices& services = GetSidebarServices();
  services.browseTitle = [](FrameWorkspace*) { return g.browseTitle; };
  services.showBrowser = [](FrameWorkspace*) { ++g.browserShown; };
  services.showDraftTrackingPage = [](FrameWorkspace*) { ++g.trackingShown; };
  services.refreshDraftsAndInbox = [](FrameWorkspace*, int) {
    ++g.refreshes;
    // The nested press comes after the count and before the throw. Since pressAgain stays set, a
    // sidebar that let the nested command through would recurse here without end.
    if (g.pressAgain) g.pressAgain->SendMessage(WM_COMMAND, kSidebarRefreshCommand);
    if (g.refreshThrows) throw std::runtime_error("server gone");
  };
  services.scheduleRefresh = [](FrameWorkspace*) { ++g.scheduled; };
  services.friendlyAddress = [](FrameWorkspace*, const CString& address) { return u"friendly:" + address; };
  services.anySiteHasSharedSettings = [] { return g.shared; };
  // The facts are filled in even when the answer is false, so a caller that ignored the answer
  // would show Ann as the sender of a page without a draft.
  services.findDraftFacts = [](const CString&, DraftFacts& out) {
    out = DraftFacts{u"http://a.test/live.html", u"Ann", 1000};
    return g.hasDraft;
  };
  services.collectSentDrafts = [](std::vector<SentDraftRow>& out) {
    ++g.collected;
    out = g.sent;
  };
}

// The application's idle queue as the sidebar sees it.
struct IdleQueue {
  static std::vector<IdleHandler*>& Handlers() {
    static std::vector<IdleHandler*> handlers;
    return handlers;
  }
  // The registration is the slot's index plus one: the first handler gets 1, which leaves 0 free
  // to mean that nothing is registered, as RebuildPending() reads it.
  static HRESULT Add(IdleHandler* handler, int, IdleRegistration* out) {
    Handlers().push_back(handler);
    *out = Handlers().size();
    return S_OK;
  }
  // The slot is emptied rather than erased, because erasing would shift the later handlers away
  // from their registrations.
  static void Remove(IdleRegistration registration) { Handlers()[registration - 1] = nullptr; }
  static int Live() {
    int n = 0;
    for (IdleHandler* handler : Handlers()) n += handler != nullptr;
    return n;
  }
  // One idle turn of every handler queued so far.
  static void RunAll() {
    // The count is taken before the loop, so a handler queued during this turn waits for the next
    // one. Going by index also keeps the loop valid if the vector grows meanwhile.
    const size_t queued = Handlers().size();
    for (size_t i = 0; i < queued; ++i)
      if (IdleHandler* handler = Handlers()[i]) handler->OnIdle(0);
  }
};

// Expected texts are built from the same string tables as the sidebar's, so the tests don't depend
// on the wording of a language.
CString Text(const char16_t* key, const CString& argument) {
  CString text;
  return FormatLocalizedString(text, key, argument);
}

class SidebarTest : public testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    // Counters and answers start afresh here, before a sidebar exists that could call the doubles.
    g = Neighbours();
    IdleQueue::Handlers().clear();
    InstallDoubles();
    SetWorkingOnline(true);
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 500}));
    RegisterWorkspaceManager(frame_->m_hWnd, &workspace_);
  }
  void TearDown() override {
    // The sidebar's window goes before its object and before the parent frame. The pointer is null
    // when a test has already taken the sidebar down itself.
    if (sidebar_) sidebar_->DestroyWindow();
    sidebar_.reset();
    UnregisterWorkspaceManager(frame_->m_hWnd);
    frame_->DestroyWindow();
    GetSidebarServices() = SidebarServices();
    ResetControlServices();
    SetWorkingOnline(true);
    CSites& sites = CSites::Get();
    // Going from the last index down, a removal shifts only entries already looked at.
    for (int i = sites.GetCount() - 1; i >= 0; --i)
      if (sites.GetAt(i)->m_SiteName.Left(5) == u"Test ") sites.RemoveAt(i);
  }

  // Creates the sidebar as a child of the frame and feeds it a window selection for that frame.
  // The selection object lives only until this function returns; pumping lets pending messages
  // finish before a test measures or counts.
  CZSidebarBrowser& Open(int cx = 200, int cy = 300) {
    sidebar_ = std::make_unique<CZSidebarBrowser>();
    EXPECT_TRUE(sidebar_->Create(nullptr, u"Sidebar", WS_CHILD | WS_VISIBLE, RECT{0, 0, cx, cy}, frame_, 31));
    panel_test::WindowSelection selection(frame_->m_hWnd);
    sidebar_->SelectionChanged(kSelectionWindowChanged, &selection);
    PumpUntilIdle();
    return *sidebar_;
  }

  // Gives the child's rectangle in the sidebar's client coordinates; the 2 maps both corners of
  // the rectangle as points.
  RECT RectOf(CWnd& child) {
    RECT rect{};
    child.GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, sidebar_->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }

  // The name must begin with "Test ", or TearDown leaves the site in the global list for the tests
  // that follow.
  void AddSite(const char16_t* name, const char16_t* root, const char16_t* local, bool directEdit) {
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = name;
    site->m_RootURL = root;
    site->m_LocalDirectory = local;
    site->m_IsTemporary = directEdit;
    CSites::Get().AddSite(std::move(site));
  }

  // A row no rebuild makes, last in the tree.
  void AddMarker() {
    // PopulateTree never inserts this row, so its presence at the end shows that the tree was not
    // rebuilt, and its absence that it was.
    MyPagesItem marker;
    marker.kind = kMyPagesPage;
    marker.line1 = u"marker";
    sidebar_->Tree().InsertItem(marker.line1, -1, marker);
  }

  std::vector<CString> Rows() {
    std::vector<CString> rows;
    for (int row = 0; row < sidebar_->Tree().RowCount(); ++row) rows.push_back(sidebar_->Tree().ItemAt(row)->line1);
    return rows;
  }

  CFrameWnd* frame_ = nullptr;
  TestWorkspace workspace_;
  std::unique_ptr<CZSidebarBrowser> sidebar_;
};

TEST_F(SidebarTest, TheLinkAndRefreshButtonShowOnlyWhileASiteHasSharedSettings) {
  CZSidebarBrowser& sidebar = Open(200, 300);
  EXPECT_FALSE(sidebar.SharedSettingsShown());
  EXPECT_EQ(RectOf(sidebar.Tree()).bottom, 298) << "the tree fills the height minus 2";
  EXPECT_FALSE(sidebar.TrackingLink().IsWindowVisible());
  // The new height makes the window lay its controls out again while the link is still hidden: 310
  // - 2 gives 308.
  sidebar.MoveWindow(0, 0, 200, 310);
  EXPECT_EQ(RectOf(sidebar.Tree()).bottom, 308);
  EXPECT_EQ(RectOf(sidebar.TrackingLink()).right, 0) << "laid out to nothing";
  sidebar.MoveWindow(0, 0, 200, 300);

  // Changing the answer alone does nothing to the sidebar; the Refresh below makes it ask again
  // and lay the controls out anew.
  g.shared = true;
  sidebar.Refresh();
  PumpUntilIdle();
  EXPECT_TRUE(sidebar.SharedSettingsShown());
  EXPECT_EQ(RectOf(sidebar.Tree()).bottom, 280) << "the height minus 20";
  const RECT link = RectOf(sidebar.TrackingLink());
  EXPECT_EQ(link.left, 5);
  EXPECT_EQ(link.top, 286);
  EXPECT_EQ(link.bottom - link.top, 18);
  EXPECT_TRUE(sidebar.TrackingLink().IsWindowVisible());
  // The button has a window only when its picture could be had, so both layouts are accepted. They
  // agree at the limit: with a button 0 wide the link would end at 200 - 0 - 1 = 199, the same as
  // 200 - 6 + 5.
  if (sidebar.RefreshButton().m_hWnd) {
    EXPECT_TRUE(sidebar.RefreshButton().IsWindowVisible());
    const RECT button = RectOf(sidebar.RefreshButton());
    EXPECT_EQ(button.right, 200);
    EXPECT_EQ(button.top, 284);
    EXPECT_EQ(link.right, 200 - (button.right - button.left) - 1);
  } else {
    EXPECT_EQ(link.right, 200 - 6 + 5) << "without the button's picture the link takes the width";
  }
}

// Sites are registered first, since the tooltip's site line and the direct-edit case depend on
// finding the site an address belongs to. An address of no site gets the address line alone.
TEST_F(SidebarTest, TooltipsDescribeEachPageByWhatIsKnownOfIt) {
  AddSite(u"Test Direct", u"file:///tmp/direct/", u"/tmp/direct/", true);
  AddSite(u"Test Shared", u"http://shared.test/", u"/tmp/shared/", false);
  CZSidebarBrowser& sidebar = Open();
  struct Case {
    const char16_t* address;
    bool hasDraft;
    CString expected;
  } cases[] = {
      {u"qvinternal:browser", true, CString()},
      {u"qvinternal:sentitems", true, CString()},
      // A direct-edit site's page: only its local path, though a draft exists.
      {u"file:///tmp/direct/a.html", true,
       Text(u"workspace/tooltip/direct draft", CString(pl::FileURLToPath(u"file:///tmp/direct/a.html")))},
      {u"http://shared.test/a.html", true,
       Text(u"workspace/tooltip/url", u"http://a.test/live.html") + u"\r\n" +
           Text(u"workspace/tooltip/sender", u"Ann") + u"\r\n" +
           Text(u"workspace/tooltip/date sent", FormatShortDateTime(1000)) + u"\r\n" +
           Text(u"workspace/tooltip/site", u"Test Shared")},
      {u"http://shared.test/b.html", false,
       Text(u"workspace/tooltip/url", u"friendly:http://shared.test/b.html") + u"\r\n" +
           Text(u"workspace/tooltip/site", u"Test Shared")},
      {u"http://nowhere.test/c.html", false, Text(u"workspace/tooltip/url", u"friendly:http://nowhere.test/c.html")},
  };
  for (const Case& c : cases) {
    g.hasDraft = c.hasDraft;
    CString text;
    // The message carries the text variable to the handler, which writes the answer into it.
    MyPagesTreeView::TooltipInfoMsg message{c.address, text};
    sidebar.OnTreeTooltip(message);
    EXPECT_EQ(pl::ToUtf8(text.View()), pl::ToUtf8(c.expected.View())) << pl::ToUtf8(std::u16string_view(c.address));
  }
}

TEST_F(SidebarTest, ATitleOnlyStateChangeRenamesTheBrowserRowAndRebuildsNothing) {
  g.browseTitle = u"Home";
  CZSidebarBrowser& sidebar = Open();
  ASSERT_EQ(sidebar.BrowserItem(), 0);
  CString plain;
  GetLocalizedString(plain, u"my pages/browser/title");
  EXPECT_EQ(sidebar.Tree().ItemAt(0)->line1, plain + u": Home");
  AddMarker();

  g.browseTitle = u"News";
  StateChangeMsg titleOnly;
  titleOnly.browseTitleOnly = true;
  workspace_.AnnounceState(titleOnly);
  EXPECT_EQ(sidebar.Tree().ItemAt(0)->line1, plain + u": News");
  EXPECT_EQ(Rows().back(), u"marker") << "nothing rebuilt";

  // A default message has browseTitleOnly unset, so it counts as a full change and the marker
  // goes.
  workspace_.AnnounceState(StateChangeMsg());
  EXPECT_NE(Rows().back(), u"marker") << "any other change rebuilds";
}

TEST_F(SidebarTest, TheServedWorkspacesDraftsChangedNoticeRebuildsOnceAtIdleOnlyWhenTrue) {
  ControlServices idle;
  idle.addIdleHandler = &IdleQueue::Add;
  idle.removeIdleHandler = &IdleQueue::Remove;
  InstallControlServices(idle);
  CZSidebarBrowser& sidebar = Open();
  AddMarker();
  // Each fill of the tree while online asks for the sent drafts once, so this counter numbers the
  // rebuilds. The two true notices below may raise it by only one.
  const int populated = g.collected;
  workspace_.AnnounceDraftsChanged(false);
  EXPECT_EQ(IdleQueue::Live(), 0) << "false asks for nothing";
  workspace_.AnnounceDraftsChanged(true);
  workspace_.AnnounceDraftsChanged(true);
  EXPECT_EQ(Rows().back(), u"marker") << "nothing is rebuilt inside the workspace's refresh";
  EXPECT_EQ(IdleQueue::Live(), 1) << "one rebuild for both notices";
  IdleQueue::RunAll();
  EXPECT_NE(Rows().back(), u"marker");
  EXPECT_EQ(g.collected, populated + 1);
  EXPECT_EQ(IdleQueue::Live(), 0) << "the rebuild leaves the idle queue";

  // A rebuild for another reason stands for the one waiting.
  AddMarker();
  workspace_.AnnounceDraftsChanged(true);
  // Refresh rebuilds at once and must also withdraw the queued handler, or the tree would be
  // filled a second time at the next idle turn.
  sidebar.Refresh();
  EXPECT_EQ(IdleQueue::Live(), 0);
  // A sidebar that goes leaves nothing queued.
  workspace_.AnnounceDraftsChanged(true);
  // A handler left in the queue would be a pointer to a destroyed sidebar, called at the next
  // turn.
  sidebar.DestroyWindow();
  sidebar_.reset();
  EXPECT_EQ(IdleQueue::Live(), 0);
}

// No idle handler service is installed here, so the notice cannot be put off and the rebuild has
// happened by the time the announcement returns.
TEST_F(SidebarTest, WithoutAnIdleLoopTheDraftsChangedNoticeRebuildsAtOnce) {
  Open();
  AddMarker();
  workspace_.AnnounceDraftsChanged(true);
  EXPECT_NE(Rows().back(), u"marker");
}

TEST_F(SidebarTest, AServedWindowChangeWithBit2ForgetsTheWorkspace) {
  CZSidebarBrowser& sidebar = Open();
  EXPECT_EQ(sidebar.Workspace(), &workspace_);
  // The same bit 0x2 comes with both calls; it takes effect only together with the served-window
  // change. The selection may be null in both.
  sidebar.SelectionChanged(kSelectionRangeChanged | 0x2, nullptr);
  EXPECT_EQ(sidebar.Workspace(), &workspace_) << "only served-window changes count";
  sidebar.SelectionChanged(kSelectionWindowChanged | 0x2, nullptr);
  EXPECT_EQ(sidebar.Workspace(), nullptr);
  EXPECT_EQ(sidebar.FileStates(), nullptr);
  workspace_.visits.clear();
  sidebar.OnTreeClick({-1, u"http://a.test/x.html", kMyPagesPage, CString()});
  EXPECT_TRUE(workspace_.visits.empty()) << "without a workspace clicks do nothing";
}

TEST_F(SidebarTest, PressingRefreshDuringARefreshRunsOneAndAFailureSchedulesNothing) {
  CZSidebarBrowser& sidebar = Open();
  // The first press must run one refresh although a second press arrives inside it, and must then
  // schedule one follow-up.
  g.pressAgain = &sidebar;
  sidebar.SendMessage(WM_COMMAND, kSidebarRefreshCommand);
  EXPECT_EQ(g.refreshes, 1);
  EXPECT_EQ(g.scheduled, 1);
  // The exception ends inside the sidebar's handler: SendMessage returns normally, the refresh is
  // counted and the schedule count stays at 1.
  g.refreshThrows = true;
  g.pressAgain = nullptr;
  sidebar.SendMessage(WM_COMMAND, kSidebarRefreshCommand);
  EXPECT_EQ(g.refreshes, 2);
  EXPECT_EQ(g.scheduled, 1);
  g.refreshThrows = false;
  sidebar.SendMessage(WM_COMMAND, kSidebarRefreshCommand);
  EXPECT_EQ(g.refreshes, 3) << "the failure left the flag clear";
}

TEST_F(SidebarTest, TheTrackingLinkShowsTheDraftTrackingPage) {
  g.shared = true;
  CZSidebarBrowser& sidebar = Open();
  sidebar.SendMessage(kHyperlinkClickedMessage, 0, reinterpret_cast<LPARAM>(u""));
  EXPECT_EQ(g.trackingShown, 1);
}

TEST_F(SidebarTest, SentDraftsComeBySiteThenNewestFirstAndOnlyOnline) {
  // The list is set before Open, which fills the tree, and is deliberately in neither site nor
  // time order. With no sites registered the user has no pages, so the tree holds the browser row
  // and these four.
  g.sent = {{1, 100, u"http://b.test/a.html", u"B old", u"in/1"},
            {0, 50, u"http://a.test/b.html", u"A old", u"in/2"},
            {0, 90, u"http://a.test/c.html", u"A new", u"in/3"},
            {1, 200, u"http://b.test/d.html", u"B new", u"in/4"}};
  CZSidebarBrowser& sidebar = Open();
  std::vector<CString> rows = Rows();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(std::vector<CString>(rows.begin() + 1, rows.end()),
            (std::vector<CString>{u"A new", u"A old", u"B new", u"B old"}));
  const MyPagesItem* first = sidebar.Tree().ItemAt(1);
  EXPECT_EQ(first->kind, kMyPagesSentDraft);
  EXPECT_TRUE(first->greyDetail);
  EXPECT_EQ(first->extra, u"in/3");
  EXPECT_EQ(sidebar.Tree().Tree()->GetImage(1), kMyPagesSentDraftIcon);
  EXPECT_EQ(sidebar.Tree().Tree()->GetSelection(), 0) << "browsing selects the browser row";

  // The sent list still holds four drafts; only the online flag, read at each fill, keeps them
  // out.
  SetWorkingOnline(false);
  sidebar.Refresh();
  EXPECT_EQ(Rows().size(), 1u) << "offline no sent drafts";
}

TEST_F(SidebarTest, ClicksOpenEachKindInItsWorkspaceState) {
  CZSidebarBrowser& sidebar = Open();
  // The browser row has the same kind as an ordinary page, so its address must decide that the
  // browser is shown.
  sidebar.OnTreeClick({-1, u"qvinternal:browser", kMyPagesPage, CString()});
  EXPECT_EQ(g.browserShown, 1);
  struct Case {
    int kind;
    int state;
  } cases[] = {
      {kMyPagesPage, kWorkspaceEdit}, {kMyPagesSentDraft, kWorkspaceInBox}, {kMyPagesBrowsePage, kWorkspaceBrowse}};
  for (const Case& c : cases) {
    workspace_.visits.clear();
    sidebar.OnTreeClick({-1, u"http://a.test/p.html", c.kind, CString()});
    ASSERT_EQ(workspace_.visits.size(), 1u);
    EXPECT_EQ(workspace_.visits[0].state, c.state);
    EXPECT_EQ(workspace_.visits[0].address, u"http://a.test/p.html");
  }
  workspace_.visits.clear();
  // A section row only groups others and has no address, so a click on it must not navigate.
  sidebar.OnTreeClick({5, CString(), kMyPagesSection, CString()});
  EXPECT_TRUE(workspace_.visits.empty());
}

}  // namespace
