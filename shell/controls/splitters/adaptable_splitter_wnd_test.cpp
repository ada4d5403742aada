// The splitter windows on real frames offscreen: pane places and hit
// codes, bars dragged by mouse and keyboard, shared scroll bars, command
// routing, and the site splitter's column order and modes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/afx/view.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/scroll_bar.h"
#include "platform/win/windows/window_automation.h"
#include "shell/controls/splitters/adaptable_splitter_wnd.h"
#include "shell/controls/splitters/site_splitter.h"

namespace {

// The framework creates the panes from their runtime class, so the tests have no handle on them
// beforehand. The handlers report through these file-wide variables, which outlive a test, so a
// test resets them before it reads them.
constexpr UINT kPaneProbeCommand = 3171;
int paneProbeCommands = 0;
std::vector<int> scrolledPaneIds;

// A pane that does nothing but record what reaches it. DYNCREATE is what lets CreateView make it
// from RUNTIME_CLASS.
class ProbePaneView : public CView {
  DECLARE_DYNCREATE(ProbePaneView)

 public:
  void OnProbeCommand() { ++paneProbeCommands; }
  // Logs the receiving pane's id instead of scrolling, so both the set of panes reached and their
  // order can be compared. Only WM_VSCROLL is mapped here; a horizontal scroll would leave no
  // entry.
  LRESULT OnScrollMessage(WPARAM, LPARAM) {
    scrolledPaneIds.push_back(GetDlgCtrlID());
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(ProbePaneView, CView)
BEGIN_MESSAGE_MAP(ProbePaneView, CView)
ON_COMMAND(kPaneProbeCommand, OnProbeCommand)
ON_MESSAGE(WM_VSCROLL, OnScrollMessage)
END_MESSAGE_MAP()

class SiteSettingsDouble : public SiteSplitterSettings {
 public:
  int mode = 1;
  bool localLeft = false;
  bool primaryLocal = false;
  // -1 is neither a mode nor a width used here, so it shows that RememberFilesColumnWidth has not
  // been called yet.
  int rememberedMode = -1;
  int rememberedWidth = -1;
  int SiteBarMode() const override { return mode; }
  bool LocalViewOnLeft() const override { return localLeft; }
  bool PrimaryViewIsLocal() const override { return primaryLocal; }
  void RememberFilesColumnWidth(int siteBarMode, int width) override {
    rememberedMode = siteBarMode;
    rememberedWidth = width;
  }
};

// rows x columns of probe panes; each row starts at 100 high, each column
// at 150 wide, with minimum 20.
class SplitterHostFrame : public CFrameWnd {
 public:
  SplitterHostFrame(AdaptableSplitterWnd& splitter, int rows, int columns, DWORD style)
      : splitter_(splitter), rows_(rows), columns_(columns), style_(style) {}
  // Refers to a local of the test body, which is already gone when TearDown destroys the frame.
  // Code that runs during destruction must not touch it.
  AdaptableSplitterWnd& splitter_;

 protected:
  // Runs inside the frame's Create. The splitter window has to exist before its panes, which
  // become its children, and the sizes are set last so that every row and column starts from known
  // values. Returning FALSE makes Create fail, which the assertion in Open reports.
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    if (!splitter_.CreateStatic(this, rows_, columns_, style_)) return FALSE;
    for (int row = 0; row < rows_; ++row)
      for (int col = 0; col < columns_; ++col)
        if (!splitter_.CreateView(row, col, RUNTIME_CLASS(ProbePaneView), SIZE{150, 100}, pContext)) return FALSE;
    for (int row = 0; row < rows_; ++row) splitter_.SetRowInfo(row, 100, 20);
    for (int col = 0; col < columns_; ++col) splitter_.SetColumnInfo(col, 150, 20);
    return TRUE;
  }
  // The framework's frame deletes itself here. The fixture owns this one through a unique_ptr, so
  // the empty override prevents a second delete.
  void PostNcDestroy() override {}

 private:
  int rows_, columns_;
  DWORD style_;
};

class AdaptableSplitterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Must come before the application object is made, because Qt picks its platform plugin at
    // that point. The final 1 overrides a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  // A failed ASSERT leaves only this helper, not the calling test. The popup has no border or
  // caption, so the splitter gets the full 506 x 406 that the expected numbers are computed from.
  void Open(AdaptableSplitterWnd& splitter, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE) {
    frame_ = std::make_unique<SplitterHostFrame>(splitter, rows, columns, style);
    ASSERT_TRUE(frame_->Create(nullptr, u"Split", WS_POPUP | WS_VISIBLE, RECT{0, 0, 506, 406}));
    splitter.RecalcLayout();
  }
  void TearDown() override {
    if (frame_ && frame_->m_hWnd) frame_->DestroyWindow();
    // Messages still queued after the destruction are delivered before the temporary CWnd wrappers
    // are dropped.
    PumpUntilIdle();
    CWnd::DeleteTempMap();
  }
  // The pane's rectangle in the splitter's client coordinates. Passing 2 to MapWindowPoints
  // converts the RECT as its two corner points.
  static RECT PanePlace(AdaptableSplitterWnd& splitter, int row, int col) {
    RECT place{};
    splitter.GetPane(row, col)->GetWindowRect(&place);
    ::MapWindowPoints(nullptr, splitter.m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    return place;
  }
  static int RowHeight(AdaptableSplitterWnd& splitter, int row) {
    int current = 0, minimum = 0;
    splitter.GetRowInfo(row, current, minimum);
    return current;
  }
  // Sends the messages straight to the window and leaves the key state table alone. A splitter
  // that also checks whether the button is really down ignores such a press, so the site splitter
  // test sets that state itself.
  static void Drag(CWnd& window, POINT from, POINT to) {
    window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    window.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    window.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  }
  std::unique_ptr<SplitterHostFrame> frame_;
};

TEST_F(AdaptableSplitterTest, PanesSitInsideTheBorderAndRowsShareTheHeight) {
  AdaptableSplitterWnd splitter;
  Open(splitter, 2, 1);
  // 59648 + 16 * 1 + 0: ids advance by 16 per row, whatever the number of columns in use.
  EXPECT_EQ(splitter.IdFromRowCol(1, 0), 59664);
  int row = -1, col = -1;
  EXPECT_TRUE(splitter.IsChildPane(splitter.GetPane(1, 0), &row, &col));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(col, 0);
  // 406 high less a border of 2 on each side: 100, a gap of 7, the rest.
  const struct {
    int ideal, minimum;
    int upper, lower;
  } cases[] = {
      {100, 20, 100, 402 - 107},
      {10, 20, 0, 402 - 7},   // ideal below minimum: hidden, the rest below
      {398, 20, 402 - 5, 0},  // no room for the gap: the rest less gap and border
  };
  for (const auto& c : cases) {
    // Only the ideal size is stored here; the current height that RowHeight reads is worked out by
    // RecalcLayout. Row 1 keeps its ideal of 100 throughout, yet as the last row it takes whatever
    // is left.
    splitter.SetRowInfo(0, c.ideal, c.minimum);
    splitter.RecalcLayout();
    EXPECT_EQ(RowHeight(splitter, 0), c.upper) << c.ideal;
    EXPECT_EQ(RowHeight(splitter, 1), c.lower) << c.ideal;
    EXPECT_EQ(splitter.GetPane(0, 0)->IsWindowVisible() != FALSE, c.upper > 0) << c.ideal;
  }
  splitter.SetRowInfo(0, 100, 20);
  splitter.RecalcLayout();
  const RECT lower = PanePlace(splitter, 1, 0);
  EXPECT_EQ(lower.left, 2);
  EXPECT_EQ(lower.top, 2 + 100 + 7);
  EXPECT_EQ(lower.right, 504);
  EXPECT_EQ(lower.bottom, 404);
}

TEST_F(AdaptableSplitterTest, HitCodesNameBarsAndCrossings) {
  AdaptableSplitterWnd splitter;
  Open(splitter, 2, 2);
  // Column 0 spans 2..152, row 0 spans 2..102; their bars 7 wide after them.
  const struct {
    POINT at;
    int code;
  } cases[] = {{{50, 50}, 0}, {{50, 104}, 101}, {{154, 50}, 201}, {{154, 104}, 301}, {{0, 0}, 0}};
  // The row bar covers y 102..109 and the column bar x 152..159. (154, 104) lies in both and gives
  // the crossing code, 301 + 15 * 0 + 0, rather than either bar's. (0, 0) is on the outer border
  // and hits nothing.
  for (const auto& c : cases) EXPECT_EQ(splitter.HitTest(CPoint(c.at)), c.code) << c.at.x << "," << c.at.y;
}

TEST_F(AdaptableSplitterTest, DraggingABarSetsTheUpperRowAndCanHideIt) {
  AdaptableSplitterWnd splitter;
  Open(splitter, 2, 1);
  // The press is 2 pixels into the bar that starts at 102. The row grows by the distance moved,
  // 100 + 50 = 150, so the grab offset does not enter the result.
  Drag(splitter, {50, 104}, {50, 154});
  EXPECT_FALSE(splitter.IsTracking());
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(RowHeight(splitter, 0), 150);
  // Above the minimum of 20: hidden until dragged open again.
  Drag(splitter, {50, 154}, {50, 12});
  // 150 - 142 would leave 8, below the minimum of 20, so the row closes instead of stopping at 20.
  EXPECT_EQ(RowHeight(splitter, 0), 0);
  EXPECT_FALSE(splitter.GetPane(0, 0)->IsWindowVisible());
  splitter.RecalcLayout();
  EXPECT_EQ(RowHeight(splitter, 0), 0);
  // With the row hidden its bar lies at 2..9, directly inside the border, so it can still be
  // grabbed at 3. Moving by 80 gives a height of 80.
  Drag(splitter, {50, 3}, {50, 83});
  EXPECT_EQ(RowHeight(splitter, 0), 80);
  EXPECT_TRUE(splitter.GetPane(0, 0)->IsWindowVisible());
  // A double click cancels a drag and changes nothing.
  splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 84));
  // Accepting this move would make the row 80 + 116 = 196 high; the unchanged 80 below shows that
  // it was dropped.
  splitter.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 200));
  splitter.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(50, 200));
  EXPECT_FALSE(splitter.IsTracking());
  EXPECT_EQ(RowHeight(splitter, 0), 80);
}

TEST_F(AdaptableSplitterTest, KeyboardTrackingMovesBySixteenOrOnePixel) {
  AdaptableSplitterWnd splitter;
  Open(splitter, 2, 1);
  BYTE keys[256] = {};
  const struct {
    bool control;
    UINT key, finish;
    int height;
  } cases[] = {
      {false, VK_DOWN, VK_RETURN, 116},
      {true, VK_UP, VK_RETURN, 115},
      {false, VK_DOWN, VK_ESCAPE, 115},
      {false, VK_LEFT, VK_RETURN, 115},  // across the bar's axis: nothing
  };
  // The cases build on each other: 100 + 16 = 116, then 1 less with Control held, and the last two
  // must leave 115 as it is. Reordering them changes the expected heights.
  for (const auto& c : cases) {
    ::GetKeyboardState(keys);
    // Control is taken from the key state table, not from a message, so it has to be set before
    // the arrow key is sent.
    keys[VK_CONTROL] = c.control ? 0x80 : 0;
    ::SetKeyboardState(keys);
    // With two rows and one column there is no crossing, so tracking starts on the row bar.
    ASSERT_TRUE(splitter.DoKeyboardSplit());
    EXPECT_TRUE(splitter.IsTracking());
    splitter.SendMessage(WM_KEYDOWN, c.key, 0);
    splitter.SendMessage(WM_KEYDOWN, c.finish, 0);
    EXPECT_FALSE(splitter.IsTracking());
    EXPECT_EQ(RowHeight(splitter, 0), c.height) << c.key << " " << c.control;
  }
  // The key state outlasts this test, so Control is released for whatever runs next.
  keys[VK_CONTROL] = 0;
  ::SetKeyboardState(keys);
  // Tracking stops when another window takes the capture.
  ASSERT_TRUE(splitter.DoKeyboardSplit());
  splitter.SendMessage(WM_CANCELMODE);
  EXPECT_FALSE(splitter.IsTracking());
}

TEST_F(AdaptableSplitterTest, SharedScrollBarsAndCommandsReachThePanes) {
  AdaptableSplitterWnd splitter;
  // One row of two panes needs a single vertical bar, shared by both.
  Open(splitter, 1, 2, WS_CHILD | WS_VISIBLE | WS_VSCROLL);
  EXPECT_EQ(splitter.GetScrollStyle(), static_cast<DWORD>(WS_VSCROLL));
  CWnd* bar = splitter.GetDlgItem(AdaptableSplitterWnd::kFirstVertScrollId);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsWindowVisible());
  scrolledPaneIds.clear();
  // The bar's handle in lParam marks this as coming from the shared bar, so both panes receive it,
  // left to right.
  splitter.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(bar->m_hWnd));
  EXPECT_EQ(scrolledPaneIds, (std::vector<int>{59648, 59649}));
  scrolledPaneIds.clear();
  EXPECT_TRUE(splitter.DoScroll(splitter.GetPane(0, 0), WM_VSCROLL, SB_LINEDOWN, TRUE));
  // The pane that reports the scroll is left out, since it is the one that scrolled; only its
  // neighbour in the row has to follow.
  EXPECT_EQ(scrolledPaneIds, (std::vector<int>{59649}));
  splitter.SetScrollStyle(0);
  EXPECT_FALSE(bar->IsWindowVisible());
  // Commands the splitter leaves go to its frame, and on to the active pane.
  splitter.SetActivePane(0, 1);
  int row = -1, col = -1;
  EXPECT_EQ(splitter.GetActivePane(&row, &col), splitter.GetPane(0, 1));
  EXPECT_EQ(col, 1);
  // Pane (0, 1) is the last one, so the next wraps round to (0, 0).
  splitter.ActivateNext();
  EXPECT_EQ(splitter.GetActivePane(), splitter.GetPane(0, 0));
  paneProbeCommands = 0;
  // A zero lParam is the form of a menu command, with no control behind it. The count of exactly 1
  // shows that the inactive pane did not handle it as well.
  splitter.SendMessage(WM_COMMAND, kPaneProbeCommand, 0);
  EXPECT_EQ(paneProbeCommands, 1);
  EXPECT_FALSE(splitter.SplitRow(50));
  EXPECT_FALSE(splitter.DeleteColumn(1));
}

TEST_F(AdaptableSplitterTest, SiteSplitterOrdersColumnsAndTracksOnlyInItsModes) {
  // Declared before the splitter, which refers to it, and therefore destroyed after it.
  SiteSettingsDouble settings;
  settings.mode = 1;
  settings.localLeft = true;
  CSiteSplitter splitter(settings);
  Open(splitter, 1, 3);
  // Local View on Left outside mode 2: pane column 2 leftmost, 0 rightmost.
  EXPECT_LT(PanePlace(splitter, 0, 2).left, PanePlace(splitter, 0, 1).left);
  EXPECT_LT(PanePlace(splitter, 0, 1).left, PanePlace(splitter, 0, 0).left);
  // Layout position 0 maps to the pane made at column 2. Without the mapped flag GetPane goes by
  // the place of creation.
  EXPECT_EQ(splitter.GetPane(0, 0, true), splitter.GetPane(0, 2));
  EXPECT_EQ(settings.rememberedMode, 1);
  EXPECT_EQ(settings.rememberedWidth, 150);
  // A press whose button is no longer down (and no release waiting) is ignored.
  splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(154, 50));
  EXPECT_FALSE(splitter.IsTracking());
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  // 0x80 is the high bit that marks a key as down. The same press that was ignored above now
  // starts a drag.
  keys[VK_LBUTTON] = 0x80;
  ::SetKeyboardState(keys);
  splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(154, 50));
  EXPECT_TRUE(splitter.IsTracking());
  splitter.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(204, 50));
  splitter.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(204, 50));
  // 150 + 50: the width is reported again once the drop has laid the columns out anew.
  EXPECT_EQ(settings.rememberedWidth, 200);
  const HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
  splitter.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(204, 50));
  EXPECT_NE(::GetCursor(), arrow) << "over a bar in mode 1: the split cursor";
  // Mode 0: no split cursor, no drag.
  settings.mode = 0;
  // Nothing but the setting has changed, so the splitter has to ask for the mode at each message
  // rather than keep a copy. After the drag the bar covers 202..209, which is why x 204 still hits
  // it.
  splitter.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(204, 50));
  EXPECT_EQ(::GetCursor(), arrow);
  splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(204, 50));
  EXPECT_FALSE(splitter.IsTracking());
  EXPECT_FALSE(splitter.DoKeyboardSplit());
  keys[VK_LBUTTON] = 0;
  ::SetKeyboardState(keys);
}

// Creating the splitter must remove the sunken edge from its parent. This needs no frame, so the
// test builds its own host and TearDown finds frame_ empty.
TEST_F(AdaptableSplitterTest, SplitterTakesTheParentsClientEdge) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(WS_EX_CLIENTEDGE, nullptr, u"Host", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
  AdaptableSplitterWnd splitter;
  ASSERT_TRUE(splitter.CreateStatic(&host, 1, 1));
  EXPECT_EQ(host.GetExStyle() & WS_EX_CLIENTEDGE, 0u);
  // Destroys the splitter's window along with its parent while both C++ objects are still alive.
  host.DestroyWindow();
}

}  // namespace
