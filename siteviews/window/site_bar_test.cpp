// The site bar's view switching on real windows of the offscreen platform:
// a test-made site window with the map pane and two file lists whose tree
// controls record the selection looks they are given.
#include "siteviews/window/site_bar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_map/site_map_view.h"
#include "SiteFTP/definitions/sites/scratch_registry_test_support.h"
#include "platform/afx/document.h"
#include "platform/afx/frame_wnd.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/sys_colors.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_pos.h"
#include "shell/dialogs/base/dialog_help.h"
#include "siteviews/map/site_map_model.h"
#include "siteviews/map/site_map_node.h"
#include "siteviews/map/site_map_pane_parts.h"
#include "siteviews/map/site_view.h"

namespace {

// A file list's tree control: keeps the selection looks it was given.
class LookRecordingTree : public CWnd {
 public:
  // Takes the log by reference and adds to it, so what the tree is told falls in order among the
  // window's own entries. The string must outlive the tree.
  LookRecordingTree(std::string name, std::string& log) : name_(std::move(name)), log_(log) {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The look's number travels in wParam, so look 3 given to the local tree is logged as "local
    // look 3;". The message still goes on to CWnd afterwards.
    if (message == kTreeKitSelectionLook) log_ += name_ + " look " + std::to_string(wParam) + ";";
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  std::string name_;
  std::string& log_;
};

class BlankPane : public CView {
 public:
  // What the pane does when it is told to update.
  std::function<void()> onUpdate;
  // Runs the test's callback inside the update, which lets a test act while the bar's command is
  // still under way. An empty callback makes the update do nothing.
  void OnUpdate(CView*, LPARAM, CObject*) override {
    if (onUpdate) onUpdate();
  }

 protected:
  void OnDraw(CDC*) override {}
};

class BlankPaneParts : public ProgramSiteMapPaneParts {
 public:
  // The map gets a real CSiteView, because the fixture casts the pane's site view to that type and
  // the tests expect it to take the focus.
  CView* NewSiteView() override { return new CSiteView; }
  CView* NewPagePane() override { return new BlankPane; }
};

// The bar with the paints it received counted.
class PaintCountingSiteBar : public CSiteBar {
 public:
  using CSiteBar::CSiteBar;
  int paints = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Counted before the base class paints, so a test can compare the number before and after a
    // command.
    if (message == WM_PAINT) ++paints;
    return CSiteBar::WindowProc(message, wParam, lParam);
  }
};

// The site window around the bar, keeping what it was asked.
class TestSiteBarWindow : public SiteBarSiteWindow {
 public:
  CView* LocalFileView() override { return local; }
  CView* RemoteFileView() override { return remote; }
  CWnd* LocalFileTree() override { return localTree; }
  CWnd* RemoteFileTree() override { return remoteTree; }
  CSiteView* MapView() override { return map; }
  void GetLocalSelectedPaths(std::vector<CString>& paths) override {
    // The question itself is logged, even when the selection handed back is empty.
    log += "local selection asked;";
    paths = localSelection;
  }
  void SelectLocalPaths(const std::vector<CString>& paths) override {
    // Logs the number of paths and not the paths; a call with an empty vector still leaves "select
    // 0 in local;".
    log += "select " + std::to_string(paths.size()) + " in local;";
  }
  bool LayOutForMode(int oldMode, int newMode) override {
    // Returns before logging, so a window without a panel leaves no "layout" entry at all.
    if (!hasPanel) return false;
    log += "layout " + std::to_string(oldMode) + ">" + std::to_string(newMode) + ";";
    return true;
  }
  void LayOutMapPanes(UINT command) override { log += "panes " + std::to_string(command) + ";"; }
  // Records the request without moving the real focus. That is why the tests check focusWindow and
  // CWnd::GetFocus() separately.
  void ActivateView(CView* view, CWnd* focusWindow) override {
    activeView = view;
    this->focusWindow = focusWindow;
  }
  // Asking clears the mark, so a test that finds it false afterwards knows the bar has asked.
  bool TakeFilesRefreshPending() override { return std::exchange(filesRefreshPending, false); }
  bool IsMapRebuildPending() override { return mapRebuildPending; }
  void SetMapRebuildPending(bool pending) override { mapRebuildPending = pending; }
  bool IsCollapsed() const override { return collapsed; }
  CView* ActivePane() override { return activeView; }
  CWnd* FocusWindow() override { return focusWindow; }
  void SetStatusText(const CString&) override {}
  CFont* UIFont() override { return nullptr; }
  bool ToggleExpanded() override { return false; }
  // Leaves the mode and the collapsed flag alone; a test sees the request in the log and nowhere
  // else.
  void SwitchViews() override { log += "switch;"; }
  bool HasHost() override { return hasHost; }
  bool IsHostDocked() override { return docked; }
  void RelayoutHost() override { log += "relayout;"; }
  void ExpandHost() override { log += "expand;"; }
  void EditSites(bool, bool, int, int, int, bool) override { log += "edit sites;"; }
  // What the map alone asks.
  void SetLastSiteView(CView*) override {}
  void ActivateSiteView(CView*) override {}
  bool ShowZoom(float) override { return true; }
  bool PanelWidths(int&, int&) override { return false; }
  void FocusFileTree(bool) override {}
  void DropFileViewHighlights() override {}
  void RunLocalOperation(SiteMapLocalOperation) override {}

  CView* local = nullptr;
  CView* remote = nullptr;
  CWnd* localTree = nullptr;
  CWnd* remoteTree = nullptr;
  CSiteView* map = nullptr;
  std::vector<CString> localSelection;
  bool hasPanel = true;
  bool collapsed = false;
  bool hasHost = true;
  bool docked = false;
  bool filesRefreshPending = false;
  bool mapRebuildPending = false;
  CView* activeView = nullptr;
  CWnd* focusWindow = nullptr;
  std::string log;
};

// Builds a fresh frame with the bar on top and the map, remote list and local list side by side
// below it. The site list is a singleton that outlives a test, so SetUp and TearDown both set the
// fields the bar changes.
class SiteBarTest : public site_registry_testing::ScratchRegistry {
 protected:
  static void SetUpTestSuite() {
    // Has to come before the application is made, since Qt picks its platform plugin at that
    // moment. The last argument replaces a value already in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  void SetUp() override {
    ScratchRegistry::SetUp();
    // Mode 1 shows the files and mode 2 the map; mode 3 is the expanded view with both lists. The
    // tests start from the files with the local list not primary.
    CSites::Get().m_SiteBarMode = 1;
    CSites::Get().m_PrimaryViewIsLocal = false;
    // The parts and the site window are registered before the map pane is created further down,
    // and both point at members of this fixture.
    SetSiteMapPaneParts(&parts_);
    SetSiteMapSiteWindow(&window_);
    // Allocated before the first assertion that can leave SetUp early, because TearDown runs even
    // then and reads frame_->m_hWnd.
    frame_ = new CFrameWnd;  // deletes itself when destroyed
    ASSERT_TRUE(frame_->Create(nullptr, u"Site", WS_POPUP | WS_VISIBLE, RECT{0, 0, 600, 400}));
    // The bar's creation makes its buttons.
    ASSERT_TRUE(bar_.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 30}, frame_, 1));
    ASSERT_NE(bar_.FilesButton().m_hWnd, nullptr);
    ASSERT_NE(bar_.MapButton().m_hWnd, nullptr);
    pane_ = new CSiteMapView;
    CCreateContext context;
    context.m_pCurrentDoc = &document_;
    ASSERT_TRUE(
        pane_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 30, 200, 400}, frame_, 0xE900, &context));
    pane_->MoveWindow(0, 30, 200, 370);
    // The cast gives null for any other view type, and the assertion below then stops the test
    // before a null map is used.
    window_.map = dynamic_cast<CSiteView*>(pane_->m_pSiteView);
    ASSERT_NE(window_.map, nullptr);
    // The number is both the left edge and the control id: the remote list spans 200 to 400 and
    // the local one 400 to 600, the frame's full width.
    remote_ = MakeList(remoteTree_, 200);
    local_ = MakeList(localTree_, 400);
    window_.remote = remote_;
    window_.local = local_;
    window_.remoteTree = &remoteTree_;
    window_.localTree = &localTree_;
    // Handles the messages left over from creation, so the first paints are not counted against a
    // test's command.
    PumpUntilIdle();
  }
  void TearDown() override {
    // The help test installs a handler that captures a vector on its own stack, so it must not
    // stay registered after that test.
    SetDialogHelpHandler(nullptr);
    // Destroys the child windows while the bar and the trees, which are fixture members, still
    // exist as objects. The frame and the list views delete themselves here, so their pointers are
    // dead afterwards.
    if (frame_->m_hWnd) frame_->DestroyWindow();
    PumpUntilIdle();
    CWnd::DeleteTempMap();
    // Both registrations point into this fixture and would dangle once it is destroyed.
    SetSiteMapSiteWindow(nullptr);
    SetSiteMapPaneParts(nullptr);
    CSites::Get().m_SiteBarMode = 1;
    CSites::Get().m_PrimaryViewIsLocal = true;
    // Drops sites a test has added, such as "Shop", so that the next test starts with an empty
    // list.
    CSites::Get().RemoveAll();
    ScratchRegistry::TearDown();
  }
  // Uses EXPECT instead of ASSERT because a fatal assertion cannot be used in a function that
  // returns a value.
  BlankPane* MakeList(CWnd& tree, int left) {
    auto* view = new BlankPane;  // deletes itself when destroyed
    EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{left, 30, left + 200, 400}, frame_, left));
    EXPECT_TRUE(tree.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 370}, view, 1));
    return view;
  }
  // Sends the id with no notification code and no control handle, as a menu would. SendMessage
  // returns after the handler has run, so the results can be checked at once.
  void Command(UINT id) { bar_.SendMessage(WM_COMMAND, id, 0); }
  // Which buttons are checked: "files", "map" or both or neither.
  std::string Checked() {
    // Both buttons checked give "filesmap", which matches neither expected value, so a button left
    // checked by mistake is noticed.
    std::string checked;
    if (bar_.FilesButton().GetCheck()) checked += "files";
    if (bar_.MapButton().GetCheck()) checked += "map";
    return checked;
  }

  BlankPaneParts parts_;
  // Declared before the bar and the trees, which take references to it or to its log while they
  // are constructed; members are destroyed in reverse order, so those references stay valid.
  TestSiteBarWindow window_;
  PaintCountingSiteBar bar_{window_};
  CDocument document_;
  CFrameWnd* frame_ = nullptr;
  CSiteMapView* pane_ = nullptr;
  BlankPane* local_ = nullptr;
  BlankPane* remote_ = nullptr;
  LookRecordingTree localTree_{"local", window_.log};
  LookRecordingTree remoteTree_{"remote", window_.log};
};

// The first command really enters the map. The second must leave alone the markers set in between:
// the focus on the local tree, a null active view and an empty log.
TEST_F(SiteBarTest, TheMapButtonWhileTheMapIsShownChangesNothing) {
  Command(kSiteBarMapViewCommand);
  localTree_.SetFocus();
  window_.log.clear();
  window_.activeView = nullptr;
  const int paints = bar_.paints;
  Command(kSiteBarMapViewCommand);
  // Lets a paint that was merely queued arrive, so the count below would show it.
  PumpUntilIdle();
  EXPECT_EQ(window_.log, "") << "no layout, no looks, no selection";
  EXPECT_EQ(bar_.paints, paints);
  EXPECT_EQ(CWnd::GetFocus(), &localTree_);
  EXPECT_EQ(window_.activeView, nullptr);
  EXPECT_EQ(Checked(), "map");
  EXPECT_EQ(CSites::Get().m_SiteBarMode, 2);
}

// Unlike the map button, the files button runs its whole sequence again when its view is already
// shown.
TEST_F(SiteBarTest, TheFilesButtonWhileTheFilesAreShownRepeatsEveryStepAndFocusesThePrimaryList) {
  for (bool primaryLocal : {false, true}) {
    CSites::Get().m_PrimaryViewIsLocal = primaryLocal;
    // The second press starts from the state the first one left, including the focus already being
    // on the expected tree.
    for (int press = 0; press < 2; ++press) {
      window_.log.clear();
      window_.filesRefreshPending = true;
      // Checked by hand so that the command has a wrong button state to correct.
      bar_.MapButton().SetCheck(TRUE);
      const int paints = bar_.paints;
      Command(kSiteBarFilesViewCommand);
      // No "select" entry follows, because the selection is carried over when leaving mode 2 and
      // this switch goes from 1 to 1.
      EXPECT_EQ(window_.log, "layout 1>1;local look 1;remote look 1;") << primaryLocal;
      // No messages are pumped in between, so the paint has to happen before the command returns.
      EXPECT_GT(bar_.paints, paints) << "the bar is repainted";
      EXPECT_EQ(Checked(), "files");
      EXPECT_FALSE(window_.filesRefreshPending) << "the mark is cleared";
      // "Primary View is Local" set gives the remote list the focus.
      CView* focusView = primaryLocal ? remote_ : local_;
      CWnd* focusTree = primaryLocal ? static_cast<CWnd*>(&remoteTree_) : &localTree_;
      EXPECT_EQ(window_.activeView, focusView) << primaryLocal;
      EXPECT_EQ(window_.focusWindow, focusTree);
      EXPECT_EQ(CWnd::GetFocus(), focusTree);
    }
  }
  EXPECT_EQ(CSites::Get().m_SiteBarMode, 1);
}

// The local list's update callback is the point inside the command from which the test moves the
// focus and, in the second round, asks for the exit.
TEST_F(SiteBarTest, ConnectingUpdatesBothListsAndAnExitAskedMeanwhileEndsItThere) {
  auto* button = dynamic_cast<CButtonBitmapMasked*>(bar_.GetDlgItem(static_cast<int>(kSiteBarConnectCommand)));
  ASSERT_NE(button, nullptr);
  for (bool exitAsked : {false, true}) {
    SCOPED_TRACE(exitAsked);
    // The remote list is made active first because the callback activates the local one; a
    // restored pane can then be told from one left where the update put it.
    window_.ActivateView(remote_, &remoteTree_);
    remoteTree_.SetFocus();
    int updates = 0;
    // The lists take the focus as they update; the exit is asked while the
    // command runs.
    local_->onUpdate = [&] {
      ++updates;
      window_.ActivateView(local_, &localTree_);
      localTree_.SetFocus();
      EXPECT_TRUE(bar_.IsConnectBusy());
      // Asked from inside the running command, so it takes effect when control returns from the
      // update.
      if (exitAsked) bar_.CancelConnect();
    };
    button->SetCheck(TRUE);
    Command(kSiteBarConnectCommand);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(bar_.IsConnectBusy());
    if (exitAsked) {
      // The check set before the command is still there, and the focus stays with the local list:
      // unchecking and restoring the pane are the steps the exit skips.
      EXPECT_TRUE(button->GetCheck()) << "the command stopped where it was";
      EXPECT_EQ(window_.activeView, local_);
    } else {
      EXPECT_FALSE(button->GetCheck());
      EXPECT_EQ(window_.activeView, remote_) << "the pane active before is active again";
      EXPECT_EQ(window_.focusWindow, &remoteTree_);
      EXPECT_EQ(CWnd::GetFocus(), &remoteTree_);
    }
  }
  // The stop asked for is taken once: the next connect runs to its end.
  local_->onUpdate = nullptr;
  // The callback is removed first, as it refers to a counter of the finished loop. Last round
  // ended with an exit, so an unchecked button here proves the request did not linger.
  button->SetCheck(TRUE);
  Command(kSiteBarConnectCommand);
  EXPECT_FALSE(button->GetCheck());
}

// Erases into a bitmap prefilled with a marker colour. A pixel still in that colour afterwards was
// left out of the erase.
TEST_F(SiteBarTest, TheBackgroundIsTheButtonFaceAroundTheControls) {
  RECT client{};
  bar_.GetClientRect(&client);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP surface = ::CreateBitmap(client.right, client.bottom, 1, 32, nullptr);
  HGDIOBJ former = ::SelectObject(dc, surface);
  constexpr COLORREF kUntouched = RGB(1, 2, 3);
  HBRUSH untouched = ::CreateSolidBrush(kUntouched);
  ::FillRect(dc, &client, untouched);
  ::DeleteObject(untouched);
  // A nonzero result tells Windows that the background has been erased. The clip region is lifted
  // afterwards because GetPixel gives CLR_INVALID for a point outside it.
  EXPECT_TRUE(bar_.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)));
  ::SelectClipRgn(dc, nullptr);
  EXPECT_EQ(::GetPixel(dc, 2, 2), GetSysColor(COLOR_BTNFACE));
  for (CWnd* control : std::initializer_list<CWnd*>{&bar_.FilesButton(), &bar_.SiteCombo(),
                                                    bar_.GetDlgItem(static_cast<int>(kSiteBarConnectCommand))}) {
    RECT area{};
    // The rectangle comes in screen coordinates and is mapped below as two points, its corners,
    // into the bar's own coordinates, which are also the bitmap's.
    control->GetWindowRect(&area);
    ::MapWindowPoints(nullptr, bar_.m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    EXPECT_EQ(::GetPixel(dc, (area.left + area.right) / 2, (area.top + area.bottom) / 2), kUntouched)
        << "the control paints itself";
  }
  ::SelectObject(dc, former);
  ::DeleteObject(surface);
  ::DeleteDC(dc);
}

TEST_F(SiteBarTest, TheChosenViewIsSavedWithTheSitePreferences) {
  CSites& sites = CSites::Get();
  sites.LoadFromRegistry();
  // The map comes first because the bar starts on the files; in this order both commands change
  // the mode, 1 to 2 and then 2 to 1.
  for (UINT command : {kSiteBarMapViewCommand, kSiteBarFilesViewCommand}) {
    Command(command);
    sites.SaveToRegistry(0, false);
    // The default of 0 is neither of the expected modes, so a value that was never written fails
    // the check.
    EXPECT_EQ(pl::AppProfile().GetProfileInt(kSitePreferencesSection, u"Site Bar Mode", 0),
              command == kSiteBarMapViewCommand ? 2 : 1);
  }
}

TEST_F(SiteBarTest, BothButtonsLeaveTheExpandedViewTellingThePanelTheOldMode) {
  struct Case {
    UINT command;
    int mode;
    const char* layout;
    const char* checked;
  } cases[] = {{kSiteBarFilesViewCommand, 1, "layout 3>1;", "files"},
               {kSiteBarMapViewCommand, 2, "layout 3>2;", "map"}};
  for (const Case& c : cases) {
    CSites::Get().m_SiteBarMode = 3;
    // With both buttons checked, the command has to clear the one that does not belong to the new
    // view.
    bar_.FilesButton().SetCheck(TRUE);
    bar_.MapButton().SetCheck(TRUE);
    window_.log.clear();
    Command(c.command);
    EXPECT_EQ(CSites::Get().m_SiteBarMode, c.mode) << c.command;
    // Compares just the beginning of the log, since the steps after the layout differ between the
    // two views.
    EXPECT_EQ(window_.log.substr(0, std::string(c.layout).size()), c.layout) << c.command;
    EXPECT_EQ(Checked(), c.checked) << c.command;
  }
}

// Follows a whole switch from the files to the map: layout, dimmed looks, the question for the
// local selection, the pending rebuild and the focus.
TEST_F(SiteBarTest, EnteringTheMapDimsTheListsRebuildsTheMapAndFocusesIt) {
  localTree_.SetFocus();
  // The selection holds a page twice and a special root, the kinds of entry
  // LocalPathsToSelectInMap drops.
  window_.localSelection = {u"C:\\site\\index.html", u"%%DESKTOP%%", u"C:\\site\\index.html"};
  window_.mapRebuildPending = true;
  // Settings a rebuild replaces.
  SiteMapSettings odd;
  odd.columns = 7;
  odd.columnWidth = 9;
  odd.rebuild = FALSE;
  GetSiteMapModel().ApplySettings(odd);
  Command(kSiteBarMapViewCommand);
  EXPECT_EQ(window_.log, "layout 1>2;local look 3;remote look 3;local selection asked;");
  EXPECT_FALSE(window_.mapRebuildPending);
  CString home;
  int columns = 0, columnWidth = 0;
  BOOL titles = FALSE, hidden = FALSE, dependents = FALSE;
  std::vector<SiteMapColumnWidth> widths;
  GetSiteMapModel().GetSettings(home, columns, columnWidth, titles, hidden, dependents, widths);
  // The model held 7 and 9 before the command, so 200 and 125 show that the pending rebuild
  // applied settings of its own.
  EXPECT_EQ(columns, 200);
  EXPECT_EQ(columnWidth, 125);
  EXPECT_TRUE(home.IsEmpty());
  EXPECT_EQ(Checked(), "map");
  EXPECT_EQ(window_.activeView, window_.map);
  EXPECT_EQ(window_.focusWindow, window_.map);
  EXPECT_EQ(CWnd::GetFocus(), window_.map);
}

TEST_F(SiteBarTest, LeavingTheMapCarriesItsSelectionOnlyWhileTheLocalListIsNotPrimary) {
  struct Case {
    bool primaryLocal;
    // Nothing is selected in the map, so a carried selection is the empty one, "select 0 in
    // local;". An empty string means that no call is made.
    const char* carried;
  } cases[] = {{false, "select 0 in local;"}, {true, ""}};
  for (const Case& c : cases) {
    CSites::Get().m_SiteBarMode = 2;
    CSites::Get().m_PrimaryViewIsLocal = c.primaryLocal;
    window_.log.clear();
    Command(kSiteBarFilesViewCommand);
    EXPECT_EQ(window_.log, std::string("layout 2>1;local look 1;remote look 1;") + c.carried) << c.primaryLocal;
  }
  // Without a local list nothing is carried; the rest of the switch runs.
  CSites::Get().m_SiteBarMode = 2;
  CSites::Get().m_PrimaryViewIsLocal = false;
  // The primary setting is back to the value that does carry a selection, so the null view alone
  // accounts for the missing "select". The trees are still there and get their looks.
  window_.local = nullptr;
  window_.log.clear();
  Command(kSiteBarFilesViewCommand);
  EXPECT_EQ(window_.log, "layout 2>1;local look 1;remote look 1;");
  EXPECT_EQ(Checked(), "files");
}

// LayOutForMode now returns false, and the mode, the buttons and the focus must follow the command
// all the same.
TEST_F(SiteBarTest, WithoutThePanelBothSwitchesStillRun) {
  window_.hasPanel = false;
  Command(kSiteBarMapViewCommand);
  EXPECT_EQ(CSites::Get().m_SiteBarMode, 2);
  EXPECT_EQ(Checked(), "map");
  EXPECT_EQ(CWnd::GetFocus(), window_.map);
  Command(kSiteBarFilesViewCommand);
  EXPECT_EQ(CSites::Get().m_SiteBarMode, 1);
  EXPECT_EQ(Checked(), "files");
  // The local tree takes the focus because SetUp left the local list as not primary.
  EXPECT_EQ(CWnd::GetFocus(), &localTree_);
  EXPECT_EQ(window_.log.find("layout"), std::string::npos);
}

// From mode 1 or 3 the commands first run the complete switch to the map and then arrange its
// panes. In mode 2 there is no switch, so the log holds the pane request alone.
TEST_F(SiteBarTest, TheMapLayoutCommandsShowTheMapFirst) {
  struct Case {
    int mode;
    UINT command;
    const char* expected;
  } cases[] = {
      {1, kSiteBarMapOnlyCommand, "layout 1>2;local look 3;remote look 3;local selection asked;panes 7121;"},
      {3, kSiteBarMapAndFilesCommand, "layout 3>2;local look 3;remote look 3;local selection asked;panes 7120;"},
      {2, kSiteBarMapAndFilesCommand, "panes 7120;"}};
  for (const Case& c : cases) {
    CSites::Get().m_SiteBarMode = c.mode;
    window_.log.clear();
    Command(c.command);
    EXPECT_EQ(window_.log, c.expected) << c.mode << " " << c.command;
    EXPECT_EQ(CSites::Get().m_SiteBarMode, 2);
  }
}

TEST_F(SiteBarTest, ContextHelpOpensTheBarsContextWhereverTheFocusIs) {
  std::vector<std::pair<DWORD, UINT>> shown;
  SetDialogHelpHandler([&](DWORD data, UINT command) { shown.emplace_back(data, command); });
  // The focus is put in a list, in the map and on one of the bar's own buttons; the topic shown
  // must not depend on it.
  for (CWnd* focus : std::vector<CWnd*>{&localTree_, window_.map, &bar_.MapButton()}) {
    focus->SetFocus();
    Command(kSiteBarContextHelpCommand);
  }
  const std::pair<DWORD, UINT> expected{131522, 1};
  // Comparing with three equal pairs also checks that one command opens help exactly once.
  EXPECT_EQ(shown, (std::vector<std::pair<DWORD, UINT>>(3, expected)));
}

TEST_F(SiteBarTest, CommandsWithoutHandlersAreTakenWithoutEffect) {
  for (UINT id : {20146u, 20414u, 20415u, 20416u, 20417u, 40072u}) {
    // A TRUE result means the bar has claimed the command, so routing ends there although nothing
    // happens.
    EXPECT_TRUE(bar_.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id;
  }
  // The log was not cleared beforehand, so this also shows that SetUp itself leaves no entries.
  EXPECT_EQ(window_.log, "");
  EXPECT_EQ(CSites::Get().m_SiteBarMode, 1);
}

TEST(SiteBarPaths, TheMapCarriesItsRootFirstEachPathOnceAndNoSpecialRoot) {
  SiteMapNode home;
  home.localPath = u"C:\\site\\index.html";
  SiteMapNode* about = home.AddChild(u"C:\\site\\about.html");
  // Differs from its parent's path in letter case alone and therefore counts as the same page.
  SiteMapNode* again = about->AddChild(u"C:\\SITE\\ABOUT.html");
  SiteMapNode* none = home.AddChild(u"::FB::@@NOSITEDEFINED@@");
  SiteMapNode* contact = home.AddChild(u"C:\\site\\contact.html");
  // The root is given third but comes out first; contact and about keep their order. The second
  // spelling of about and the special root drop out, so five nodes give three paths.
  const std::vector<CString> carried = SiteMapPathsToCarry(&home, {contact, about, &home, again, none});
  EXPECT_EQ(carried,
            (std::vector<CString>{u"C:\\site\\index.html", u"C:\\site\\contact.html", u"C:\\site\\about.html"}));
  // The root leads when it is part of the selection and is not added when it is missing from it.
  EXPECT_EQ(SiteMapPathsToCarry(&home, {about}), (std::vector<CString>{u"C:\\site\\about.html"}));
  EXPECT_TRUE(SiteMapPathsToCarry(nullptr, {}).empty());
}

TEST(SiteBarPaths, TheMapSelectsTheLocalListsPagesButNoSpecialRoot) {
  const std::vector<CString> local = {u"%%DESKTOP%%", u"C:\\site\\a.html", u"::FB::%%COMPUTER%%", u"C:\\site\\A.html",
                                      u"C:\\site\\b.html"};
  // Five paths become two: both special roots go, and A.html repeats a.html, whose first spelling
  // is kept.
  EXPECT_EQ(LocalPathsToSelectInMap(local), (std::vector<CString>{u"C:\\site\\a.html", u"C:\\site\\b.html"}));
}

// Runs a table of starting states through ShowLocalView and ShowRemoteView. "switch" needs mode 1
// or 2, and for the remote list also a collapsed window; "relayout" replaces "expand" when
// restoring or docked; without a host neither is logged.
TEST_F(SiteBarTest, ShowingAListLaysTheHostOutPressesItsToggleAndFocusesIt) {
  struct ShowCase {
    const char* name;
    bool remote;
    int mode;
    bool collapsed;
    bool hasHost;
    bool docked;
    bool restore;
    const char* log;
  };
  const ShowCase cases[] = {
      {"local from one list", false, 1, false, true, false, false, "switch;expand;"},
      {"local from the map", false, 2, false, true, false, false, "switch;expand;"},
      {"local restored in both lists", false, 3, false, true, false, true, "relayout;"},
      {"local in a docked host", false, 3, false, true, true, false, "relayout;"},
      {"local without a host", false, 1, false, false, false, false, "switch;"},
      {"remote from the collapsed window", true, 1, true, true, false, false, "switch;expand;"},
      {"remote in the expanded window", true, 3, false, true, false, false, "expand;"},
  };
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(c.name);
    CSites& sites = CSites::Get();
    sites.m_SiteBarMode = c.mode;
    // Starts from the opposite of what showing the list would set, so an untouched setting can be
    // told from a changed one. The toggles and the combo below are set the same way.
    sites.m_PrimaryViewIsLocal = c.remote;
    window_.collapsed = c.collapsed;
    window_.hasHost = c.hasHost;
    window_.docked = c.docked;
    window_.log.clear();
    bar_.ViewToggle(0).SetCheck(c.remote);
    bar_.ViewToggle(1).SetCheck(!c.remote);
    bar_.ViewCombo().SetCurSel(c.remote ? 0 : 1);
    if (c.remote) {
      bar_.ShowRemoteView(c.restore);
    } else {
      bar_.ShowLocalView(c.restore);
    }
    EXPECT_EQ(window_.log, c.log);
    // Showing the remote list changes the setting in the collapsed window only. In the expanded
    // case it keeps the true it was given above.
    EXPECT_EQ(sites.m_PrimaryViewIsLocal, !(c.remote && c.collapsed));
    // The expanded window shows both lists: the remote one takes no toggle.
    const bool pressed = !c.remote || c.collapsed;
    // When no toggle is pressed, the starting state must survive: toggle 0 still checked and
    // toggle 1 still clear for the remote list.
    EXPECT_EQ(bar_.ViewToggle(0).GetCheck() != 0, pressed ? !c.remote : c.remote);
    EXPECT_EQ(bar_.ViewToggle(1).GetCheck() != 0, pressed ? c.remote : !c.remote);
    EXPECT_EQ(bar_.ViewCombo().GetCurSel(), (c.remote == pressed) ? 1 : 0);
    EXPECT_EQ(window_.activeView, c.remote ? remote_ : local_);
    EXPECT_EQ(CWnd::GetFocus(), c.remote ? static_cast<CWnd*>(&remoteTree_) : &localTree_);
  }
}

TEST_F(SiteBarTest, TheTestingServerShowsInTheServerListWithItsOwnToggle) {
  CSites& sites = CSites::Get();
  sites.m_SiteBarMode = 1;
  sites.m_PrimaryViewIsLocal = true;
  // Required for this test, because the server list presses its toggle only in a collapsed window.
  window_.collapsed = true;
  window_.hasHost = true;
  window_.log.clear();
  bar_.ViewToggle(0).SetCheck(TRUE);
  bar_.ShowTestingServerView(false);
  EXPECT_EQ(window_.log, "switch;expand;");
  EXPECT_FALSE(sites.m_PrimaryViewIsLocal);
  // Toggle 0 was pressed beforehand, so the loop also checks that pressing toggle 2 releases the
  // others.
  for (int toggle = 0; toggle < 3; ++toggle) EXPECT_EQ(bar_.ViewToggle(toggle).GetCheck() != 0, toggle == 2) << toggle;
  EXPECT_EQ(bar_.ViewCombo().GetCurSel(), 2);
  EXPECT_EQ(window_.activeView, remote_);
  EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&remoteTree_));
}

TEST_F(SiteBarTest, AnExpandedHostShowsTheDesktopWithSitesAndTheDefineEntryWithout) {
  CComboBox& combo = bar_.SiteCombo();
  bar_.ShowLocalView(false);
  ASSERT_GE(combo.GetCurSel(), 0);
  // The item data is pointer-sized and unsigned; going through INT_PTR to int brings back the
  // sign, so the stored index compares equal to -1.
  EXPECT_EQ(static_cast<int>(static_cast<INT_PTR>(combo.GetItemData(combo.GetCurSel()))), -1)
      << "no site: the define-site entry";
  CSiteInfo site;
  site.m_SiteName = u"Shop";
  CSites::Get().Add(std::move(site));
  bar_.FillSiteCombo(false);
  // Moves the selection to the last entry, so the 0 expected below must come from ShowLocalView.
  combo.SetCurSel(combo.GetCount() - 1);
  bar_.ShowLocalView(false);
  EXPECT_EQ(combo.GetCurSel(), 0) << "the desktop";
}

}  // namespace
