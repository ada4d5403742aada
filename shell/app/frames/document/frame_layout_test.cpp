// A page frame's layout on a real frame offscreen: the toolbar row in its
// own window inside the margins, the information bar under the toolbar
// (hidden until it has something to say), the status bar at the bottom and
// the editing rows between.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/drawing/ui_look.h"
#include "platform/afx/control_bar.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/show_window.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/rect.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/top_level.h"
#include "shell/app/frames/document/fader_wnd.h"
#include "shell/app/frames/document/frame_info_bar.h"
#include "shell/app/frames/frame_toolbars.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/frames/status/status_panes.h"
#include "shell/app/frames/status/workspace_state.h"
#include "shell/app/launch/program_run_fixture.h"

namespace {

// The row must grow by exactly this much once the bar shows, so the test can tell its share of the
// height.
constexpr int kInfoBarDoubleHeight = 24;

// An information bar of a fixed size and no contents, so that the row's expected height can be
// worked out beforehand.
class InfoBarDouble : public CControlBar {
 public:
  CSize CalcFixedLayout(BOOL, BOOL) override { return CSize(100, kInfoBarDoubleHeight); }
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

// Returns the bar without a window, as the hook requires: the frame creates it, which is how it
// comes to be hidden and titled by the frame.
std::unique_ptr<CControlBar> MakeInfoBarDouble(CWnd*) { return std::make_unique<InfoBarDouble>(); }

// The look, noting what the frame asks it to paint.
class NotingLook : public UILook {
 public:
  const UIColorSet& UIColors() override { return colours; }
  const ThemeColorSet& ThemeColors() override { return theme; }
  void DrawGradient(HDC, const RECT& rect, COLORREF, COLORREF, bool) override {
    gradientHeight = rect.bottom - rect.top;
  }
  // Fills with a colour of its own besides noting the call, so that a test can read pixels back
  // and see where the background reached the frame.
  void DrawFrameBackground(HDC dc, const RECT& rect) override {
    background = rect;
    backgroundDc = dc;
    HBRUSH fill = ::CreateSolidBrush(kNotedBackground);
    ::FillRect(dc, &rect, fill);
    ::DeleteObject(fill);
  }
  // The flags fold into one: plain is true when a plain body was asked for and its fill was not
  // held back.
  void DrawFramePanel(HDC, const RECT& content, int headerHeight, bool plainBody, bool noBodyFill) override {
    panel = content;
    header = headerHeight;
    plain = plainBody && !noBodyFill;
  }
  void DrawBand(HDC, const RECT&, int, bool) override {}
  void DrawButtonFace(HDC, const RECT&, int) override {}
  UIColorSet colours;
  ThemeColorSet theme;
  static constexpr COLORREF kNotedBackground = RGB(30, 90, 160);
  RECT background{};
  // Kept to compare with the caller's DC, not to draw on: the paint it belonged to is over by the
  // time a test looks.
  HDC backgroundDc = nullptr;
  RECT panel{};
  // The header and gradient heights start at -1, which no real height equals, so a call that never
  // came shows up as a mismatch.
  int header = -1;
  bool plain = false;
  int gradientHeight = -1;
};

// Toolbars whose object toolbar is 31 pixels high.
class HeaderToolbars : public FrameToolbars {
 public:
  bool IsToolbarVisible(const CString&) const override { return true; }
  void ShowToolbar(const CString&, bool) override {}
  void ShowFloatingToolbars(bool) override {}
  void SaveLayout(int) override {}
  void SetItemAttribute(const CString&, const CString&, const CString&, const CString&) override {}
  bool HasItem(const CString&, const CString&) const override { return false; }
  void SetShowIconLabels(bool) override {}
  bool ShowsIconLabels() const override { return false; }
  // An id it does not know gets -1, the same answer RowToolbarsDouble gives for a bar it does not
  // have.
  int ToolbarClientHeight(const CString& id) const override { return id == u"TL_Toolbar_Objects" ? 31 : -1; }
};

// A toolbar that asks for the height it was given. Its width of 100 is not what it ends up with:
// the row test expects it stretched to the row's width.
class RowBarDouble : public CControlBar {
 public:
  explicit RowBarDouble(int height) : height_(height) {}
  CSize CalcFixedLayout(BOOL, BOOL) override { return CSize(100, height_); }
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

 private:
  int height_;
};

// Script toolbars made hidden inside the frame's toolbar row, in this order
// and at these heights; the workspace shows those of its states.
struct RowBarSpec {
  const char16_t* id;
  int height;
  // True for a bar that stays hidden after the frame has built its row, until something calls
  // ShowToolbar; the others are shown by the frame.
  bool workspaceState;
};
// The heights all differ, so a row's height tells which bars are in it: the two extras add 20 + 22
// = 42, and the browser's toolbar makes it 72. The two kinds alternate, so a hidden bar lies
// before and between the shown ones.
constexpr RowBarSpec kRowBars[] = {{u"Browser_Toolbar", 30, true},
                                   {u"Extra_A", 20, false},
                                   {u"TL_Toolbar_Objects", 31, true},
                                   {u"Extra_B", 22, false}};

// Makes real child windows from kRowBars and hands them to the frame through RowToolbars, so the
// tests can measure where the frame puts them.
class RowToolbarsDouble : public FrameToolbars {
 public:
  // The counter is the caller's own and is moved on for each bar, so what the frame creates next
  // is numbered after these four.
  RowToolbarsDouble(CWnd* row, UINT& ids) {
    for (const RowBarSpec& spec : kRowBars) {
      auto bar = std::make_unique<RowBarDouble>(spec.height);
      // WS_VISIBLE is left out, so the bar starts hidden. A bar whose window fails is dropped, and
      // Find then returns null for its id, but its number is still used up.
      if (bar->Create(nullptr, spec.id, WS_CHILD, RECT{0, 0, 0, 0}, row, ids++))
        bars_.emplace_back(spec.id, std::move(bar));
    }
  }
  ~RowToolbarsDouble() override {
    // Destroying the row takes its child windows along, so a bar may have lost its window already;
    // only those still alive are destroyed here.
    for (auto& entry : bars_)
      if (::IsWindow(entry.second->m_hWnd)) entry.second->DestroyWindow();
  }
  // The bar stays owned by bars_, so the pointer is good only while these toolbars live.
  CControlBar* Find(const CString& id) const {
    for (const auto& entry : bars_)
      if (entry.first == id) return entry.second.get();
    return nullptr;
  }
  // IsWindowVisible also looks at the parents, so a bar that is switched on still counts as hidden
  // while its frame is.
  bool IsToolbarVisible(const CString& id) const override { return Find(id) && Find(id)->IsWindowVisible(); }
  void ShowToolbar(const CString& id, bool show) override {
    // SW_SHOWNA leaves the activation alone. Nothing is moved here: the row keeps its old stacking
    // until the frame is told to lay out.
    if (CControlBar* bar = Find(id)) bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
  }
  void ShowFloatingToolbars(bool) override {}
  void SaveLayout(int) override {}
  void SetItemAttribute(const CString&, const CString&, const CString&, const CString&) override {}
  bool HasItem(const CString&, const CString&) const override { return false; }
  void SetShowIconLabels(bool) override {}
  bool ShowsIconLabels() const override { return false; }
  int ToolbarClientHeight(const CString& id) const override {
    CControlBar* bar = Find(id);
    if (bar == nullptr) return -1;
    RECT client;
    bar->GetClientRect(&client);
    // A client rectangle starts at 0, so its bottom is the height.
    return client.bottom;
  }
  // The order of this list is the order the bars are stacked in, from the top down, hidden ones
  // included.
  std::vector<std::pair<CString, CControlBar*>> RowToolbars() const override {
    std::vector<std::pair<CString, CControlBar*>> row;
    for (const auto& entry : bars_) row.emplace_back(entry.first, entry.second.get());
    return row;
  }

 private:
  // Owns the bars in the order of kRowBars; RowToolbars passes on that order.
  std::vector<std::pair<CString, std::unique_ptr<RowBarDouble>>> bars_;
};

// Page frames make their script toolbars as the recording double.
void UseRowToolbarsDouble() {
  // Passes the counter on by reference, so the frame sees how many numbers the toolbars used.
  GetFrameToolbarHooks().documentFrameToolbars = [](CFrameWnd*, CWnd* row,
                                                    UINT& ids) -> std::unique_ptr<FrameToolbars> {
    return std::make_unique<RowToolbarsDouble>(row, ids);
  };
}

// Opens page frames of a known size and measures their parts in the frame's client coordinates.
// Tests that need a hook set it before the frame is opened, since the frame asks the hooks for its
// bars itself.
class FrameLayoutTest : public ProgramRunTest {
 protected:
  void TearDown() override {
    // The hooks belong to the whole process, so a double left in them would turn up in the frames
    // of the tests that follow.
    GetFrameInfoBarHooks().makeInfoBar = nullptr;
    GetFrameToolbarHooks().documentFrameToolbars = nullptr;
    ProgramRunTest::TearDown();
  }
  // A window's rectangle in the frame's client coordinates.
  static RECT InFrame(CWnd* frame, CWnd* window) {
    RECT place;
    // GetWindowRect answers in screen coordinates. The mapping below takes the rectangle as its
    // two corner points, hence the count of 2.
    window->GetWindowRect(&place);
    ::MapWindowPoints(nullptr, frame->m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    return place;
  }
  CZCorvelFrame* Open(const std::string& name) {
    CZCorvelFrame* frame = OpenInNewFrame(name);
    if (frame == nullptr) return nullptr;
    // The size changes but neither the order of the windows nor the activation. Pumping afterwards
    // lets the layout settle before a test measures it.
    frame->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    PumpUntilIdle();
    return frame;
  }
  // The bottom border is the line dividing a bar from the next one under it, so the last bar shown
  // should be without it.
  static bool BottomBorder(CControlBar& bar) { return (bar.GetBarStyle() & CBRS_BORDER_BOTTOM) != 0; }
};

// Measures the frame twice, with the information bar hidden and then shown, and at last with the
// status bar switched off. Each part's place is checked against its neighbour's, so the client's
// actual size does not matter.
TEST_F(FrameLayoutTest, TheToolbarRowStacksItsShownBarsAndTheStatusBarAndRowsKeepTheMargins) {
  GetFrameInfoBarHooks().makeInfoBar = MakeInfoBarDouble;
  CZCorvelFrame* frame = Open("layout.html");
  ASSERT_NE(frame, nullptr);
  RECT client;
  frame->GetClientRect(&client);

  SimpleDockWindow& dock = frame->ToolbarDock();
  CString text;
  dock.GetWindowText(text);
  EXPECT_EQ(text, CString(u"Simple Dock"));
  EXPECT_EQ(dock.GetDlgCtrlID(), static_cast<int>(kSimpleDockId));
  EXPECT_EQ(::GetParent(frame->ToolbarRow().m_hWnd), dock.m_hWnd);
  CControlBar* info = frame->InfoBar();
  ASSERT_NE(info, nullptr);
  info->GetWindowText(text);
  EXPECT_EQ(text, CString(u"Info Bar"));
  EXPECT_EQ(::GetParent(info->m_hWnd), dock.m_hWnd);
  EXPECT_FALSE(info->IsVisible()) << "made hidden";

  const RECT row = InFrame(frame, &dock);
  // The toolbar's own wish is asked for instead of a fixed number, as its height is not the test's
  // to choose.
  const int toolbarHeight = frame->ToolbarRow().CalcFixedLayout(TRUE, TRUE).cy;
  EXPECT_EQ(row.left, 3);
  EXPECT_EQ(row.top, 6);
  EXPECT_EQ(row.right, client.right - 6);
  EXPECT_EQ(row.bottom - row.top, toolbarHeight) << "a hidden bar adds no height";
  EXPECT_FALSE(BottomBorder(frame->ToolbarRow())) << "the last bar shown";
  EXPECT_FALSE(BottomBorder(*info)) << "the last bar hidden";

  const RECT status = InFrame(frame, &frame->StatusBar());
  // The row starts at 3, and the status bar and the editing rows start two pixels further out, at
  // 1.
  EXPECT_EQ(status.left, 1) << "two pixels wider than the margins";
  EXPECT_EQ(status.bottom, client.bottom - 5);
  const RECT rows = InFrame(frame, frame->HeadSplitter());
  EXPECT_EQ(rows.left, 1);
  EXPECT_EQ(rows.right, client.right - 4);
  EXPECT_EQ(rows.top, row.bottom + 1);
  EXPECT_EQ(rows.bottom, status.top - 2);

  // Showing the bar does not make room for it; the layout on the next line does.
  info->ShowWindow(SW_SHOWNA);
  frame->RecalcLayout();
  const RECT taller = InFrame(frame, &dock);
  EXPECT_EQ(taller.bottom - taller.top, toolbarHeight + kInfoBarDoubleHeight);
  EXPECT_EQ(InFrame(frame, info).top - taller.top, toolbarHeight) << "under the toolbar";
  // With a bar now under it, the toolbar is no longer the last one shown and gets its dividing
  // line.
  EXPECT_TRUE(BottomBorder(frame->ToolbarRow()));
  EXPECT_FALSE(BottomBorder(*info));
  EXPECT_EQ(InFrame(frame, frame->HeadSplitter()).top, taller.bottom + 1) << "the rows make room";

  // The command with the status bar's own id switches it, so one sent while it shows hides it.
  frame->SendMessage(WM_COMMAND, AFX_IDW_STATUS_BAR, 0);
  EXPECT_FALSE(frame->StatusBar().IsWindowVisible());
  // Without a status bar the rows end 9 above the client's bottom, which is where the background
  // test finds the panel's end too.
  EXPECT_EQ(InFrame(frame, frame->HeadSplitter()).bottom, client.bottom - 9) << "the hidden bar's strip is the rows'";
}

// Follows the row from its first state, with the workspace's toolbars hidden, to the browser's
// toolbar being shown, and then checks which bar the fade takes its height from.
TEST_F(FrameLayoutTest, TheScriptToolbarsStackInTheRowInListOrderWithTheBusyAnimationOnTheBrowsersToolbar) {
  UseRowToolbarsDouble();
  CZCorvelFrame* frame = Open("row.html");
  ASSERT_NE(frame, nullptr);
  auto* toolbars = dynamic_cast<RowToolbarsDouble*>(frame->ScriptToolbars());
  ASSERT_NE(toolbars, nullptr);
  SimpleDockWindow& dock = frame->ToolbarDock();
  for (const RowBarSpec& spec : kRowBars)
    EXPECT_EQ(::GetParent(toolbars->Find(spec.id)->m_hWnd), dock.m_hWnd) << pl::ToUtf8(spec.id) << ": in the row";
  EXPECT_FALSE(toolbars->IsToolbarVisible(u"Browser_Toolbar")) << "the workspace shows it by state";
  EXPECT_FALSE(toolbars->IsToolbarVisible(u"TL_Toolbar_Objects")) << "the workspace shows it by state";
  EXPECT_TRUE(toolbars->IsToolbarVisible(u"Extra_A"));
  EXPECT_TRUE(toolbars->IsToolbarVisible(u"Extra_B"));

  const int own = frame->ToolbarRow().CalcFixedLayout(TRUE, TRUE).cy;
  // Measured from the row's top, so the margin above the row drops out of the expected numbers.
  const auto topIn = [&](const char16_t* id) {
    return InFrame(frame, toolbars->Find(id)).top - InFrame(frame, &dock).top;
  };
  RECT row = InFrame(frame, &dock);
  // 42 more than the frame's own toolbar: the 30 and 31 of the two hidden bars are left out.
  EXPECT_EQ(row.bottom - row.top, own + 20 + 22) << "hidden toolbars add nothing";
  EXPECT_EQ(topIn(u"Extra_A"), own);
  EXPECT_EQ(topIn(u"Extra_B"), own + 20);
  EXPECT_EQ(InFrame(frame, toolbars->Find(u"Extra_B")).right - InFrame(frame, toolbars->Find(u"Extra_B")).left,
            row.right - row.left);

  Throbber* busy = frame->BusyAnimation();
  ASSERT_NE(busy, nullptr);
  CControlBar* browserBar = toolbars->Find(u"Browser_Toolbar");
  EXPECT_EQ(::GetParent(busy->m_hWnd), browserBar->m_hWnd);
  // The bar is first in the list, so it goes in above the extras and pushes Extra_A down from own
  // to own + 30.
  toolbars->ShowToolbar(u"Browser_Toolbar", true);
  frame->RecalcLayout();
  row = InFrame(frame, &dock);
  EXPECT_EQ(row.bottom - row.top, own + 30 + 20 + 22);
  EXPECT_EQ(topIn(u"Browser_Toolbar"), own) << "in the list's order";
  EXPECT_EQ(topIn(u"Extra_A"), own + 30);
  RECT place;
  busy->GetWindowRect(&place);
  ::MapWindowPoints(nullptr, browserBar->m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  RECT bar;
  browserBar->GetClientRect(&bar);
  const SIZE size = busy->ImageSize();
  EXPECT_EQ(place.right, bar.right) << "at the toolbar's right end";
  // The division rounds down, so an odd pixel goes below the picture: one 17 high in a bar of 30
  // would sit at 6, with 7 under it.
  EXPECT_EQ(place.top, (bar.bottom - size.cy) / 2) << "centred";
  EXPECT_EQ(place.bottom - place.top, size.cy);

  // The fade's band is the browser's toolbar while it shows, else the
  // objects toolbar.
  UILook* installed = GetUILook();
  // The look is global while this one lives on the stack, so the installed look has to be put back
  // before the test ends.
  NotingLook look;
  SetUILook(&look);
  for (const bool browserShown : {true, false}) {
    toolbars->ShowToolbar(u"Browser_Toolbar", browserShown);
    frame->RecalcLayout();
    // Cleared before each fade, so that one painting no gradient cannot pass on the height left by
    // the last.
    look.gradientHeight = -1;
    frame->FadeToolbars(true);
    // The two bars differ by a single pixel, 30 against 31, and that is enough to tell which one
    // was used.
    EXPECT_EQ(look.gradientHeight, browserShown ? 30 : 31) << browserShown;
  }
  SetUILook(installed);
}

// Takes a frame through its two stages: opened unseen it has only its own toolbar, and the show
// then makes the script toolbars, moves the busy animation and lays everything out.
TEST_F(FrameLayoutTest, AFrameMadeUnseenBuildsAndStacksItsRowWhenItFirstShows) {
  UseRowToolbarsDouble();
  // No maximised page stands in front to hold the layout back.
  if (CorvelFrame* start = app_->GetFrameManager()->GetActiveFrame()) start->ShowWindow(SW_HIDE);
  const CString path(pl::FromUtf8(Write("unseen.html")));
  auto* frame = dynamic_cast<CZCorvelFrame*>(app_->GetFrameManager()->OpenDocument(path, u"HTML", true, false));
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->ScriptToolbars(), nullptr) << "made unseen";
  // The final size is set now, so that the show further down brings no change of size that could
  // cause the layout instead.
  frame->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
  Throbber* busy = frame->BusyAnimation();
  ASSERT_NE(busy, nullptr);
  EXPECT_EQ(::GetParent(busy->m_hWnd), frame->ToolbarRow().m_hWnd) << "on the frame's own toolbar meanwhile";
  SimpleDockWindow& dock = frame->ToolbarDock();
  const int own = frame->ToolbarRow().CalcFixedLayout(TRUE, TRUE).cy;
  EXPECT_EQ(InFrame(frame, &dock).bottom - InFrame(frame, &dock).top, own);

  // Shown at the same size: only the show lays the row out again.
  frame->ShowWindow(SW_SHOW);
  // Nothing is pumped after the show, so the toolbars have to be made and stacked before
  // ShowWindow returns.
  auto* toolbars = dynamic_cast<RowToolbarsDouble*>(frame->ScriptToolbars());
  ASSERT_NE(toolbars, nullptr);
  for (const RowBarSpec& spec : kRowBars) {
    EXPECT_EQ(::GetParent(toolbars->Find(spec.id)->m_hWnd), dock.m_hWnd) << pl::ToUtf8(spec.id);
    EXPECT_EQ(toolbars->IsToolbarVisible(spec.id), !spec.workspaceState) << pl::ToUtf8(spec.id);
  }
  // The pointer was taken before the show, so this also proves that the same animation window was
  // given a new parent, not made afresh.
  EXPECT_EQ(::GetParent(busy->m_hWnd), toolbars->Find(u"Browser_Toolbar")->m_hWnd) << "moved onto the browser's";
  const RECT row = InFrame(frame, &dock);
  EXPECT_EQ(row.bottom - row.top, own + 20 + 22);
  EXPECT_EQ(InFrame(frame, toolbars->Find(u"Extra_A")).top - row.top, own);
  EXPECT_EQ(InFrame(frame, toolbars->Find(u"Extra_B")).top - row.top, own + 20);
  EXPECT_EQ(InFrame(frame, frame->HeadSplitter()).top, row.bottom + 1) << "the views make room";
}

// The hooks are in place before the program starts, so that its first page
// frame, opened visibly by the frame manager, has them.
class FrameLayoutStartTest : public FrameLayoutTest {
 protected:
  // Runs before the program does; setting the hooks in the test's body would be too late for the
  // frame the program opens as it starts.
  void BeforeStart() override {
    GetFrameInfoBarHooks().makeInfoBar = MakeInfoBarDouble;
    UseRowToolbarsDouble();
  }
};

// Control ids are given out in the order things are made, so they show that order. From the first
// id, the toolbars take offsets 0 to 3, the busy animation 4 and the information bar 5.
TEST_F(FrameLayoutStartTest, AVisiblyOpenedFrameNumbersItsToolbarsFirstThenTheBusyAnimationAndInformationBar) {
  auto* frame = dynamic_cast<CZCorvelFrame*>(app_->GetFrameManager()->GetActiveFrame());
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(frame->IsWindowVisible());
  auto* toolbars = dynamic_cast<RowToolbarsDouble*>(frame->ScriptToolbars());
  ASSERT_NE(toolbars, nullptr) << "made with the frame";
  // Moves on with each check below, so a single number skipped or used twice fails the checks
  // after it.
  UINT id = kFirstScriptToolbarId;
  for (const RowBarSpec& spec : kRowBars)
    EXPECT_EQ(toolbars->Find(spec.id)->GetDlgCtrlID(), static_cast<int>(id++)) << pl::ToUtf8(spec.id);
  ASSERT_NE(frame->BusyAnimation(), nullptr);
  EXPECT_EQ(frame->BusyAnimation()->GetDlgCtrlID(), static_cast<int>(id++));
  EXPECT_EQ(::GetParent(frame->BusyAnimation()->m_hWnd), toolbars->Find(u"Browser_Toolbar")->m_hWnd);
  ASSERT_NE(frame->InfoBar(), nullptr);
  EXPECT_EQ(frame->InfoBar()->GetDlgCtrlID(), static_cast<int>(id));
  for (const RowBarSpec& spec : kRowBars)
    EXPECT_EQ(toolbars->IsToolbarVisible(spec.id), !spec.workspaceState) << pl::ToUtf8(spec.id);
  const RECT row = InFrame(frame, &frame->ToolbarDock());
  // The information bar exists by now but is hidden, so the row is still just the frame's toolbar
  // and the two extras.
  EXPECT_EQ(row.bottom - row.top, frame->ToolbarRow().CalcFixedLayout(TRUE, TRUE).cy + 20 + 22);
}

// A workspace in the state it is given.
class StatedWorkspace : public FrameWorkspace {
 public:
  int CurrentState() const override { return state; }
  int state = kWorkspaceBrowse;
};

// Paints the same frame in two states and reads the header height the look was given. The test
// shows neither toolbar, so the state alone has to decide between 30 and 31.
TEST_F(FrameLayoutTest, ThePanelIsHeadedByTheBrowsersToolbarWhileBrowsingElseByTheObjectsToolbarEvenHidden) {
  UseRowToolbarsDouble();
  CZCorvelFrame* frame = Open("headed.html");
  ASSERT_NE(frame, nullptr);
  StatedWorkspace workspace;
  // The frame finds the workspace by its window. The workspace is a local, so it is unregistered
  // again before the test ends.
  RegisterWorkspaceManager(frame->m_hWnd, &workspace);
  UILook* installed = GetUILook();
  NotingLook look;
  SetUILook(&look);
  struct Case {
    int state;
    int header;
  };
  for (const Case& c : {Case{kWorkspaceBrowse, 30}, Case{kWorkspaceEdit, 31}}) {
    workspace.state = c.state;
    HDC dc = ::GetDC(frame->m_hWnd);
    // Sent, not posted, so the painting is done and noted by the time the next check reads it.
    frame->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ::ReleaseDC(frame->m_hWnd, dc);
    EXPECT_EQ(look.header, c.header) << c.state;
  }
  SetUILook(installed);
  UnregisterWorkspaceManager(frame->m_hWnd);
}

// Hiding one toolbar and laying out just the bars must close the gap in the row while the views
// keep their old place, leaving a gap above them for now.
TEST_F(FrameLayoutTest, ARowOnlyLayoutRestacksTheToolbarsAndLeavesTheViewsWhereTheyAre) {
  UseRowToolbarsDouble();
  CZCorvelFrame* frame = Open("switch.html");
  ASSERT_NE(frame, nullptr);
  auto* toolbars = dynamic_cast<RowToolbarsDouble*>(frame->ScriptToolbars());
  ASSERT_NE(toolbars, nullptr);
  SimpleDockWindow& dock = frame->ToolbarDock();
  const RECT views = InFrame(frame, frame->HeadSplitter());
  const int before = InFrame(frame, &dock).bottom - InFrame(frame, &dock).top;
  // What the workspace does around a toolbar switch.
  toolbars->ShowToolbar(u"Extra_A", false);
  // Nothing is pumped from here on, as a full layout run from the queue would move the views and
  // spoil the comparison.
  frame->LayoutBarsOnly();
  const RECT row = InFrame(frame, &dock);
  EXPECT_EQ(row.left, 3);
  EXPECT_EQ(row.top, 6);
  // Exactly Extra_A's 20 pixels go, and Extra_B moves up into its place right under the frame's
  // toolbar.
  EXPECT_EQ(row.bottom - row.top, before - 20);
  EXPECT_EQ(InFrame(frame, toolbars->Find(u"Extra_B")).top,
            row.top + frame->ToolbarRow().CalcFixedLayout(TRUE, TRUE).cy);
  const RECT viewsAfter = InFrame(frame, frame->HeadSplitter());
  EXPECT_TRUE(::EqualRect(&views, &viewsAfter)) << "the views wait for the full layout";
}

// The message's size comes from the content area but its position is counted from the client's
// corner, so it sits higher than the middle of the content.
TEST_F(FrameLayoutTest, TheMessageIsCentredByTheContentsSizeFromTheClientsCornerAndTakesTheFocus) {
  CZCorvelFrame* frame = Open("message.html");
  ASSERT_NE(frame, nullptr);
  frame->ShowMessage(u"The page is on its way.");
  RECT client;
  frame->GetClientRect(&client);
  const int top = InFrame(frame, &frame->ToolbarDock()).bottom;
  const int bottom = InFrame(frame, &frame->StatusBar()).top + 2;
  const int width = client.right - 5 - 20;  // the content is 2 wider than the margins on each side
  const RECT message = InFrame(frame, &frame->MessageStatic());
  EXPECT_EQ(message.right - message.left, width);
  // Works out to 10 at any width: for a client 790 wide the content is 785, the message 765, and
  // (785 - 765) / 2 = 10.
  EXPECT_EQ(message.left, (client.right - 5 - width) / 2);
  EXPECT_EQ(message.top, (bottom - top - kMessageHeight) / 2) << "from the client's top, not the content's";
  EXPECT_EQ(message.bottom - message.top, kMessageHeight);
  EXPECT_EQ(::GetFocus(), frame->MessageStatic().m_hWnd);
  CString text;
  frame->MessageStatic().GetWindowText(text);
  EXPECT_EQ(text, CString(u"The page is on its way."));
  // Hiding must also empty the text and leave message mode, not merely hide the window.
  frame->HideMessage();
  frame->MessageStatic().GetWindowText(text);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_FALSE(frame->InMessageMode());
}

// Compares one point of the row before the fade with the same point of the fader after its last
// step, once for each direction.
TEST_F(FrameLayoutTest, TheFadeBlendsTheRowsPictureIntoTheBackground) {
  CZCorvelFrame* frame = Open("fade.html");
  ASSERT_NE(frame, nullptr);
  SimpleDockWindow& dock = frame->ToolbarDock();
  RECT row;
  dock.GetClientRect(&row);
  ASSERT_GT(row.right, 100);
  // Draws the window's widget into a picture and reads a pixel of that, so nothing needs to be on
  // a real screen.
  const auto pixelOf = [](HWND window, int x, int y) {
    return QColor(pl::WidgetOf(window)->grab().toImage().pixel(x, y));
  };
  RECT frameRect, dockRect;
  frame->GetWindowRect(&frameRect);
  dock.GetWindowRect(&dockRect);
  // Read before the look is replaced. The point is (50, 2) inside the row, moved into the frame's
  // picture, and the fader is read at its own (50, 2).
  const QColor rowPixel = pixelOf(frame->m_hWnd, dockRect.left - frameRect.left + 50, dockRect.top - frameRect.top + 2);
  UILook* installed = GetUILook();
  NotingLook look;
  // Both face colours are the same, so a background blended from them has one colour wherever it
  // is sampled.
  look.colours.face = look.colours.faceLight = RGB(20, 180, 60);
  SetUILook(&look);
  struct Case {
    bool fadeIn;
    QColor last;
  };
  // Fading in ends on the row's own picture, fading out on the plain background.
  for (const Case& c : {Case{true, rowPixel}, Case{false, QColor(20, 180, 60)}}) {
    FaderWnd fader;
    ASSERT_TRUE(fader.Start(frame, &dock, c.fadeIn, 0));
    fader.Run();
    EXPECT_EQ(pixelOf(fader.m_hWnd, 50, 2), c.last) << c.fadeIn << ": the last step shows the row or the background";
    fader.DestroyWindow();
  }
  SetUILook(installed);
}

// Opens one frame without script toolbars and one with them, and checks the background twice over:
// by what the look was asked to draw and by the pixels that reached the frame.
TEST_F(FrameLayoutTest, TheBackgroundIsTheFrameAndAPanelHeadedByTheToolbarsHeight) {
  UILook* installed = GetUILook();
  NotingLook look;
  SetUILook(&look);
  struct Case {
    bool toolbars;
    int header;
  };
  // With no script toolbars the header is 25 high; otherwise it takes the 31 of the objects
  // toolbar.
  for (const Case& c : {Case{false, 25}, Case{true, 31}}) {
    if (c.toolbars)
      GetFrameToolbarHooks().documentFrameToolbars = [](CFrameWnd* frame, CWnd*,
                                                        UINT&) -> std::unique_ptr<FrameToolbars> {
        frame->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
        return std::make_unique<HeaderToolbars>();
      };
    CZCorvelFrame* frame = Open(c.toolbars ? "headed.html" : "plain.html");
    ASSERT_NE(frame, nullptr);
    RECT client;
    frame->GetClientRect(&client);
    HDC dc = ::GetDC(frame->m_hWnd);
    EXPECT_TRUE(frame->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0));
    EXPECT_NE(look.backgroundDc, dc) << "drawn off-screen";
    // The point lies in the bottom margin, below the panel and the status bar, where nothing but
    // the frame's background is drawn.
    EXPECT_EQ(::GetPixel(dc, 1, client.bottom - 2), NotingLook::kNotedBackground) << "then copied in";
    RECT dock;
    frame->ToolbarDock().GetWindowRect(&dock);
    ::MapWindowPoints(nullptr, frame->m_hWnd, reinterpret_cast<POINT*>(&dock), 2);
    EXPECT_GT(dock.bottom, dock.top);
    // The row is a window of its own, so the frame's background must leave its area out, or the
    // row would be painted over.
    EXPECT_NE(::GetPixel(dc, dock.left + 2, dock.top + 1), NotingLook::kNotedBackground) << "not over the dock";
    ::ReleaseDC(frame->m_hWnd, dc);
    EXPECT_TRUE(::EqualRect(&look.background, &client));
    // The panel leaves 5 free at the left, 6 at the top, 8 at the right and 9 at the bottom.
    const RECT panel{5, 6, client.right - 8, client.bottom - 9};
    EXPECT_TRUE(::EqualRect(&look.panel, &panel));
    EXPECT_EQ(look.header, c.header);
    EXPECT_TRUE(look.plain);
  }
  SetUILook(installed);
}

TEST_F(FrameLayoutTest, TheToolbarRowIsDrawnAcrossItsWidth) {
  CZCorvelFrame* frame = Open("drawn.html");
  ASSERT_NE(frame, nullptr);
  const QImage shot = pl::WidgetOf(frame->m_hWnd)->grab().toImage();
  RECT frameRect;
  frame->GetWindowRect(&frameRect);
  RECT row;
  frame->ToolbarDock().GetWindowRect(&row);
  ASSERT_GT(row.right - row.left, 200);
  // The picture starts at the frame's window corner, so screen positions have the frame's own
  // subtracted.
  ASSERT_GT(row.bottom - row.top, 4);
  // Along its top line, clear of any button, nothing is left undrawn.
  const int y = row.top + 1 - frameRect.top;
  // One sample in 40 pixels is enough to find a stretch that was left black, and two pixels at
  // either end are skipped.
  for (int x = row.left + 2; x < row.right - 2; x += 40)
    EXPECT_NE(QColor(shot.pixel(x - frameRect.left, y)), QColor(Qt::black)) << x - row.left;
}

// A frame hidden behind a maximised one puts its layout off when resized. Both ways of bringing it
// into view must make up for it: activating it, and restoring the one in front.
TEST_F(FrameLayoutTest, AFrameBehindAMaximisedOneLaysItselfOutOnceItShowsOrTheOtherIsRestored) {
  CZCorvelFrame* behind = Open("behind.html");
  CZCorvelFrame* front = Open("front.html");
  ASSERT_NE(behind, nullptr);
  ASSERT_NE(front, nullptr);
  front->Maximise();
  app_->GetFrameManager()->ActivateFrame(front);
  PumpUntilIdle();
  const auto rowsWidth = [&] {
    RECT rows;
    behind->HeadSplitter()->GetWindowRect(&rows);
    return rows.right - rows.left;
  };
  const auto clientWidth = [&] {
    RECT client;
    behind->GetClientRect(&client);
    return client.right;
  };
  struct Case {
    const char* name;
    void (*reveal)(CZCorvelFrame* behind, CZCorvelFrame* front, CorvelFrameManager* manager);
  };
  // The order matters. The first case ends by putting the maximised frame back in front, which the
  // second needs; the second restores that frame, so nothing could follow it.
  const Case cases[] = {
      {"shown",
       [](CZCorvelFrame* b, CZCorvelFrame* f, CorvelFrameManager* m) {
         m->ActivateFrame(b);
         m->ActivateFrame(f);
       }},
      {"restored",
       [](CZCorvelFrame*, CZCorvelFrame* f, CorvelFrameManager*) { f->SendMessage(WM_SYSCOMMAND, SC_RESTORE); }},
  };
  // Goes from 500 to 450, so each case brings a real change of size and a layout to put off.
  int width = 500;
  for (const Case& c : cases) {
    const int before = rowsWidth();
    behind->SetWindowPos(nullptr, 0, 0, width, 400, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    PumpUntilIdle();
    EXPECT_TRUE(behind->HasDeferredLayout()) << c.name;
    EXPECT_EQ(rowsWidth(), before) << c.name << ": nothing moves behind the maximised frame";
    c.reveal(behind, front, app_->GetFrameManager());
    PumpUntilIdle();
    EXPECT_FALSE(behind->HasDeferredLayout()) << c.name;
    // The rows run from 1 to 4 short of the client's right edge, which makes them 5 narrower than
    // the client.
    EXPECT_EQ(rowsWidth(), clientWidth() - 5) << c.name;
    width -= 50;
  }
  EXPECT_FALSE(front->IsMaximised());
}

// Sets the beam before each move, so the arrow can only come from the frame handling the move.
TEST_F(FrameLayoutTest, BetweenTheFramesEdgeAndItsPanelThePointerIsTheArrow) {
  CZCorvelFrame* frame = Open("pointer.html");
  ASSERT_NE(frame, nullptr);
  const HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
  const HCURSOR beam = ::LoadCursorW(nullptr, IDC_IBEAM);
  const RECT panel = frame->FramePanelRect();
  struct Case {
    const char* name;
    POINT point;
    WPARAM buttons;
    bool arrowShown;
  };
  // The panel's bottom is the first line outside it while its left and top are still inside, so
  // these points test both sides of the edge. The last point is in the margin, but a held button
  // leaves the pointer alone.
  const Case cases[] = {
      {"left margin", {panel.left - 1, 100}, 0, true},          {"top margin", {100, panel.top - 1}, 0, true},
      {"bottom margin", {100, panel.bottom}, 0, true},          {"inside the panel", {panel.left, panel.top}, 0, false},
      {"margin with a button held", {2, 2}, MK_LBUTTON, false},
  };
  for (const Case& c : cases) {
    ::SetCursor(beam);
    frame->SendMessage(WM_MOUSEMOVE, c.buttons, MAKELPARAM(c.point.x, c.point.y));
    EXPECT_EQ(::GetCursor(), c.arrowShown ? arrow : beam) << c.name;
  }
}

// Sends the framework's message in its three forms: a given text wins over the id, an id alone
// brings the frame's prompt, and neither clears the pane.
TEST_F(FrameLayoutTest, TheFrameworksMessageStringsReachTheStatusBar) {
  CZCorvelFrame* frame = Open("prompt.html");
  ASSERT_NE(frame, nullptr);
  CZStatusPaneBase* pane = frame->StatusBar().CurrentPane();
  ASSERT_NE(pane, nullptr);
  // This text becomes what the frame answers for the idle prompt's id, which is checked before the
  // cases rely on it.
  frame->SetStatusMessage(u"Waiting for the page", true);
  CString prompt;
  frame->GetMessageString(kIdlePromptId, prompt);
  ASSERT_EQ(prompt, CString(u"Waiting for the page"));
  const CString given(u"Given text");
  struct Case {
    const char* name;
    WPARAM id;
    const CString* text;
    CString shown;
  };
  const Case cases[] = {
      {"given text", kIdlePromptId, &given, given},
      {"the frame's prompt", kIdlePromptId, nullptr, prompt},
      {"neither", 0, nullptr, CString()},
  };
  for (const Case& c : cases) {
    // A text none of the cases expects, so a message that changes nothing fails, the empty case
    // included.
    frame->StatusBar().SetMessageText(u"before");
    EXPECT_EQ(
        frame->SendMessage(WM_SETMESSAGESTRING, c.id, reinterpret_cast<LPARAM>(c.text ? c.text->GetString() : nullptr)),
        0)
        << c.name;
    EXPECT_EQ(pane->ControlText(kPaneLinkText), c.shown) << c.name;
  }
}

// Starts from a frame with nothing left to paint, so the area found dirty afterwards is owed to
// the announced state.
TEST_F(FrameLayoutTest, ANewWorkspaceStateRedrawsTheWholeFrame) {
  CZCorvelFrame* frame = Open("state.html");
  ASSERT_NE(frame, nullptr);
  FrameWorkspace workspace;
  RegisterWorkspaceManager(frame->m_hWnd, &workspace);
  // Going to another frame and back may leave painting to do, so it comes before the pump and the
  // validation that clear it.
  app_->GetFrameManager()->ActivateFrame(app_->GetFrameManager()->GetNextFrame(frame));
  app_->GetFrameManager()->ActivateFrame(frame);
  PumpUntilIdle();
  ::ValidateRect(frame->m_hWnd, nullptr);
  RECT dirty{};
  ASSERT_FALSE(::GetUpdateRect(frame->m_hWnd, &dirty, FALSE));
  // Checked without pumping, since a paint would empty the update area before it could be read.
  workspace.AnnounceState(StateChangeMsg{kWorkspaceEdit, u"state.html", false});
  EXPECT_TRUE(::GetUpdateRect(frame->m_hWnd, &dirty, FALSE));
  RECT client;
  frame->GetClientRect(&client);
  EXPECT_TRUE(::EqualRect(&dirty, &client));
  // The workspace is a local, so the frame's window must let go of it before it is destroyed.
  UnregisterWorkspaceManager(frame->m_hWnd);
}

}  // namespace
