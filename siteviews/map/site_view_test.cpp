// The site map view on real windows of the offscreen platform, in a
// site-map pane of a test-made site window: its zoom, keys, busy state,
// notices, link-button answers, context menu and commands.
#include "siteviews/map/site_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "platform/afx/document.h"
#include "platform/afx/frame_wnd.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/sys_colors.h"
#include "platform/gdi/wingdi.h"
#include "platform/menu/menu.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window_automation.h"
#include "shell/app/frames/dock/mirel_dock_bar.h"
#include "shell/controls/buttons/link_target.h"
#include "siteviews/map/site_map_model.h"
#include "siteviews/map/site_map_pane_parts.h"

namespace {

// The site window as the map sees it, keeping what it was asked.
class RecordingMapSiteWindow : public SiteMapSiteWindow {
 public:
  // Answers null until SetUp has found the view that the pane created.
  CSiteView* MapView() override { return view; }
  void SetLastSiteView(CView* v) override { lastSiteView = v; }
  void ActivateSiteView(CView* v) override { activated = v; }
  void SetMapRebuildPending(bool pending) override { rebuildPending = pending; }
  bool ShowZoom(float zoom) override {
    shownZooms.push_back(zoom);
    return true;
  }
  bool PanelWidths(int& client, int& recorded) override {
    client = panelClientWidth;
    recorded = panelRecordedWidth;
    return true;
  }
  // Calls are appended to one string, so a test checks their order along with their number.
  void FocusFileTree(bool local) override { log += local ? "focus-local;" : "focus-remote;"; }
  void DropFileViewHighlights() override { ++highlightsDropped; }
  void SelectLocalPaths(const std::vector<CString>& paths) override {
    log += "select(" + std::to_string(paths.size()) + ");";
  }
  void RunLocalOperation(SiteMapLocalOperation operation) override {
    // Indexed by the value of the operation, so the names must stand in the order of the
    // SiteMapLocalOperation enumerators.
    static const char* const names[] = {"find", "replace", "put", "check-in", "preferences"};
    log += std::string(names[static_cast<int>(operation)]) + ";";
  }

  CSiteView* view = nullptr;
  CView* lastSiteView = nullptr;
  CView* activated = nullptr;
  bool rebuildPending = false;
  std::vector<float> shownZooms;
  // With the recorded width at 0 the focus switch does nothing; a test must set another value,
  // different from 300, to see it work.
  int panelClientWidth = 300;
  int panelRecordedWidth = 0;
  int highlightsDropped = 0;
  std::string log;
};

// The map view with the context menu it would track kept.
class MenuKeepingSiteView : public CSiteView {
 public:
  HMENU tracked = nullptr;
  int paints = 0;

 protected:
  // The real call runs a modal menu loop, which would hold the test until somebody closed the
  // menu.
  void TrackContextMenu(HMENU popup, POINT) override { tracked = popup; }
  void OnDraw(CDC* dc) override {
    // Counts the draws that reach the view, then lets the real drawing run.
    ++paints;
    CSiteView::OnDraw(dc);
  }
};

class BlankPagePane : public CView {
 protected:
  void OnDraw(CDC*) override {}
};

class TestPaneParts : public ProgramSiteMapPaneParts {
 public:
  // The pane gets its children from these parts, which is how the tests come to hold a view that
  // counts and records.
  CView* NewSiteView() override { return new MenuKeepingSiteView; }
  CView* NewPagePane() override { return new BlankPagePane; }
};

class SiteMapViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt reads the platform name when the application object is created, so it has to be set
    // first.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  void SetUp() override {
    CSites::Get().m_SiteBarMode = 2;
    // Parts and site window are installed before the pane is created, because creating the pane
    // already builds its views from the parts.
    SetSiteMapPaneParts(&parts_);
    SetSiteMapSiteWindow(&window_);
    frame_ = new CFrameWnd;  // deletes itself when destroyed
    ASSERT_TRUE(frame_->Create(nullptr, u"Site", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}));
    pane_ = new CSiteMapView;
    CCreateContext context;
    context.m_pCurrentDoc = &document_;
    ASSERT_TRUE(pane_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, frame_, 0xE900, &context));
    // The site window's splitter sizes the pane.
    pane_->MoveWindow(0, 0, 400, 300);
    // The cast succeeds only if the pane took its view from parts_, so the next check also proves
    // that the parts were used.
    view_ = dynamic_cast<MenuKeepingSiteView*>(pane_->m_pSiteView);
    ASSERT_NE(view_, nullptr);
    window_.view = view_;
    // Lets the messages left over from creation run out, so that they don't mix with what a test
    // sends.
    PumpUntilIdle();
  }
  void TearDown() override {
    // The finder is shared by the whole program and may refer to a test's local variables, so it
    // must not outlive the test.
    CMirelDockBar::MenuFinder() = nullptr;
    // Takes the pane and the view down with it, and the frame deletes itself; a frame already
    // destroyed has no handle and is passed over.
    if (frame_->m_hWnd) frame_->DestroyWindow();
    PumpUntilIdle();
    CWnd::DeleteTempMap();
    // The window and the parts are members of the fixture and die with it. The global pointers to
    // them are cleared after the views that use them are gone.
    SetSiteMapSiteWindow(nullptr);
    SetSiteMapPaneParts(nullptr);
    CSites::Get().m_SiteBarMode = 1;
  }
  // The view reads Ctrl from the keyboard state, not from the message, so the state is set around
  // the call. SendMessage returns after the handler has run, so releasing Ctrl afterwards doesn't
  // change the result.
  void Key(UINT key, bool control) {
    BYTE states[256] = {};
    GetKeyboardState(states);
    // 0x80 is the high bit of the key's byte, which GetKeyState reports as a negative value.
    states[VK_CONTROL] = control ? 0x80 : 0;
    SetKeyboardState(states);
    view_->SendMessage(WM_KEYDOWN, key, 0);
    states[VK_CONTROL] = 0;
    SetKeyboardState(states);
  }
  bool Enabled(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    // Fails the test if nobody handles the command at all, so a false result means handled but
    // disabled.
    EXPECT_TRUE(view_->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << id;
    return ui.m_bEnabled;
  }

  TestPaneParts parts_;
  RecordingMapSiteWindow window_;
  CDocument document_;
  CFrameWnd* frame_ = nullptr;
  CSiteMapView* pane_ = nullptr;
  MenuKeepingSiteView* view_ = nullptr;
};

TEST_F(SiteMapViewTest, TheEmptyMapIsRegisteredAndZoomsInStepsThatStopAtBothEnds) {
  ASSERT_EQ(SiteMapViews().size(), 1u);
  EXPECT_EQ(SiteMapViews().front(), view_);
  EXPECT_EQ(view_->GetZoom(), 1.0f);
  // The steps run 0.125, 0.25, 0.5, 0.75, 1. The first two cases sit at the ends and must stay
  // there: out from 0.125, in from 1.
  struct Case {
    float start;
    bool in;
    float expected;
  } cases[] = {{0.125f, false, 0.125f}, {1.0f, true, 1.0f},   {0.125f, true, 0.25f},
               {0.75f, true, 1.0f},     {0.5f, false, 0.25f}, {0.25f, false, 0.125f}};
  for (const Case& c : cases) {
    view_->SetZoom(c.start);
    c.in ? view_->ZoomIn() : view_->ZoomOut();
    // These zooms are exact binary fractions, so they can be compared without a tolerance.
    EXPECT_EQ(view_->GetZoom(), c.expected) << c.start << (c.in ? " in" : " out");
    EXPECT_EQ(window_.shownZooms.back(), c.expected) << "the panel shows the zoom";
    EXPECT_EQ(view_->GetTotalLogicalSize().cx, 0);
    EXPECT_EQ(view_->GetTotalLogicalSize().cy, 0);
  }
}

TEST_F(SiteMapViewTest, KeysCompareVirtualKeyCodesAndCtrlTurnsPagesIntoZoom) {
  // Shows both roles of the page keys: from 0.5, Ctrl with Page Up gives 0.25, while Page Up alone
  // leaves 0.5. Ctrl doesn't disturb a zoom key, and a letter changes nothing.
  struct Case {
    UINT key;
    bool control;
    float start;
    float expected;
  } cases[] = {
      {0x2D, false, 1.0f, 0.75f},   {0x2B, false, 0.5f, 0.75f},    {VK_PRIOR, true, 0.5f, 0.25f},
      {VK_NEXT, true, 0.5f, 0.75f}, {VK_PRIOR, false, 0.5f, 0.5f}, {VK_NEXT, false, 0.5f, 0.5f},
      {0xBD, true, 0.25f, 0.125f},  {0x6B, false, 0.125f, 0.25f},  {u'A', false, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    view_->SetZoom(c.start);
    Key(c.key, c.control);
    EXPECT_EQ(view_->GetZoom(), c.expected) << std::hex << c.key << (c.control ? " with Ctrl" : "");
    EXPECT_EQ(view_->GetScrollPosition().y, 0) << "the empty map never moves";
    EXPECT_EQ(view_->GetTotalLogicalSize().cy, 0);
  }
  window_.panelRecordedWidth = 0;
  Key(VK_TAB, false);
  EXPECT_EQ(window_.log, "") << "no layout recorded";
  // 250 differs from both 0 and the client width of 300, so the next two keys move the focus, each
  // to the side that m_PrimaryViewIsLocal names at that moment.
  window_.panelRecordedWidth = 250;
  CSites::Get().m_PrimaryViewIsLocal = true;
  Key(VK_TAB, false);
  CSites::Get().m_PrimaryViewIsLocal = false;
  Key(0x72, false);  // F3
  CSites::Get().m_PrimaryViewIsLocal = true;
  // Equal widths block the switch again: the log below still holds just the two earlier entries.
  window_.panelRecordedWidth = window_.panelClientWidth;
  Key(VK_TAB, false);
  EXPECT_EQ(window_.log, "focus-local;focus-remote;");
}

TEST_F(SiteMapViewTest, WhileBusyTheViewPaintsNothingAndIgnoresNoticesSelectionsAndDrops) {
  RECT client{};
  view_->GetClientRect(&client);
  ASSERT_GT(client.bottom, 200) << "the pane gives the map all but its breadcrumb strip";
  view_->Invalidate();
  view_->UpdateWindow();
  const int painted = view_->paints;
  EXPECT_GT(painted, 0);
  view_->SetBusy(true);
  view_->Invalidate();
  view_->UpdateWindow();
  EXPECT_EQ(view_->paints, painted);
  // In this mode a notice would mark the map stale, so the flag staying false below can be put
  // down to the busy state alone.
  CSites::Get().m_SiteBarMode = 1;
  EXPECT_EQ(view_->SendMessage(kSiteFileChangedMessage, 0, 0), 0);
  EXPECT_EQ(view_->SendMessage(kSiteFileRemovedMessage, 0, 0), 0);
  view_->NoteLocalPathChanged(u"/site/index.html");
  EXPECT_FALSE(window_.rebuildPending) << "busy: notices are ignored";
  view_->SetBusy(false);
  EXPECT_EQ(view_->SendMessage(kSiteFileChangedMessage, 0, 0), 0);
  EXPECT_TRUE(window_.rebuildPending) << "outside site-bar mode 2 the map is stale";
  CSites::Get().m_SiteBarMode = 2;
  // Back in mode 2 the end of an operation rebuilds the map, which takes the pending mark away.
  view_->EndSiteOperation(true);
  EXPECT_FALSE(window_.rebuildPending) << "the rebuild clears it";
  view_->Invalidate();
  view_->UpdateWindow();
  EXPECT_GT(view_->paints, painted);
  EXPECT_EQ(view_->extentWidth, 0);
  EXPECT_EQ(view_->extentHeight, 0);
}

TEST_F(SiteMapViewTest, DrawingFillsTheUpdateRectInTheWindowColourAndLeavesNoExtent) {
  const HDC dc = CreateCompatibleDC(nullptr);
  // A new memory DC holds a monochrome bitmap, so one compatible with the screen is needed to read
  // colours back.
  const HBITMAP bitmap = CreateCompatibleBitmap(GetScreenDC(), 16, 16);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  // The black ground tells untouched pixels from painted ones.
  PatBlt(dc, 0, 0, 16, 16, BLACKNESS);
  // Sizes that are not zero, so that the zeros checked below must come from the drawing.
  view_->extentWidth = 40;
  view_->extentHeight = 30;
  view_->updateRect = RECT{2, 2, 10, 10};
  // OnDraw is protected in the test's class, so it is called through the base; being virtual, it
  // still runs the override. The rectangle from 2 to 10 holds pixel (5, 5) but not (12, 12).
  static_cast<CSiteView*>(view_)->OnDraw(CDC::FromHandle(dc));
  EXPECT_EQ(GetPixel(dc, 5, 5), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(GetPixel(dc, 12, 12), RGB(0, 0, 0)) << "outside the update rectangle";
  EXPECT_EQ(view_->extentWidth, 0);
  EXPECT_EQ(view_->extentHeight, 0);
  // A bitmap can't be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(SiteMapViewTest, ALinkButtonFindsNoFileAndARightClickOpensTheMapsContextMenu) {
  LinkButtonHitTest hit;
  // A leftover address, to show that the view empties it.
  hit.url = u"http://left/over.html";
  EXPECT_EQ(view_->SendMessage(LinkButtonGetUrlMessage(), 0, reinterpret_cast<LPARAM>(&hit)), 2);
  EXPECT_TRUE(hit.url.IsEmpty());
  EXPECT_EQ(view_->SendMessage(RegisterWindowMessageW(u"vadodor_link_button_do_auto_scroll"), 0,
                               reinterpret_cast<LPARAM>(&hit)),
            0);
  HMENU menu = CreateMenu();
  HMENU popup = CreatePopupMenu();
  AppendMenuW(popup, MF_STRING, 57636, u"Find");
  // The popup is nested as the real menus are: the view has to unwrap it, so tracked is compared
  // with popup and not with menu.
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), u"Map");
  std::vector<CString> asked;
  CMirelDockBar::MenuFinder() = [&](const CString& name) -> HMENU {
    asked.push_back(name);
    return name == kSiteMapContextMenu ? menu : nullptr;
  };
  // Pressing activates the view; the menu doesn't open until the button is released.
  view_->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
  EXPECT_EQ(window_.activated, view_);
  EXPECT_EQ(window_.lastSiteView, view_);
  view_->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
  EXPECT_EQ(view_->tracked, popup);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked.front(), CString(u"TLSiteMapContext"));
  CMirelDockBar::MenuFinder() = [](const CString&) -> HMENU { return nullptr; };
  view_->tracked = nullptr;
  view_->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
  EXPECT_EQ(view_->tracked, nullptr) << "a missing menu shows nothing";
  // Destroys the attached popup as well, so that one needs no call of its own.
  DestroyMenu(menu);
}

TEST_F(SiteMapViewTest, OnlyTheForwardingCommandsAreEnabledAndTheyClearTheLocalSelectionFirst) {
  for (UINT id : {32375u, 30009u, 40028u, 40052u, 32778u, 40070u, 40036u, 30210u, 32347u, 32034u, 40058u}) {
    EXPECT_FALSE(Enabled(id)) << id;
  }
  for (UINT id : {32374u, 57636u, 57641u, 32051u, 32055u, 30192u, 32017u}) EXPECT_TRUE(Enabled(id)) << id;
  CCmdUI titles;
  titles.m_nID = 32375;
  view_->OnCmdMsg(32375, CN_UPDATE_COMMAND_UI, &titles, nullptr);
  EXPECT_EQ(titles.m_nCheck, 0);
  // Five commands go out but three leave a trace in the log; the other two must still report that
  // they were handled. Each trace follows a select(0), the emptied local selection.
  for (UINT id : {57636u, 57641u, 32055u, 30192u, 32374u}) {
    EXPECT_TRUE(view_->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id;
  }
  EXPECT_EQ(window_.log, "select(0);find;select(0);replace;select(0);preferences;");
  window_.log.clear();
  // Called directly rather than by command id; the selection is again emptied before the operation
  // runs.
  view_->OnPutSelection();
  view_->OnCheckInSelection();
  EXPECT_EQ(window_.log, "select(0);put;select(0);check-in;");
  EXPECT_EQ(window_.activated, view_);
}

}  // namespace
