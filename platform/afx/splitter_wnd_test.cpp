/*
 * Tests a two-by-two CSplitterWnd in a popup frame on Qt's offscreen platform: pane ids and
 * places, command routing, dragging a bar and closing a row. SetUp creates a fresh frame, whose
 * OnCreateClient fills m_split with four views, and TearDown destroys it. The tests act through
 * SendMessage, which returns once the message is handled, so results can be checked on the next
 * line.
 */
#include "platform/afx/splitter_wnd.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/afx/view.h"
#include "platform/afx/win_app.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_automation.h"

namespace {

constexpr UINT kSplitCommand = 3101;
// Shared by the four panes, so a test must reset it before it counts.
int splitCommands = 0;

class SplitPaneView : public CView {
  DECLARE_DYNCREATE(SplitPaneView)

 public:
  void OnSplitCommand() { ++splitCommands; }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(SplitPaneView, CView)
BEGIN_MESSAGE_MAP(SplitPaneView, CView)
ON_COMMAND(kSplitCommand, OnSplitCommand)
END_MESSAGE_MAP()

class SplitFrame : public CFrameWnd {
  DECLARE_DYNCREATE(SplitFrame)

 public:
  CSplitterWnd m_split;

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    if (!m_split.CreateStatic(this, 2, 2)) return FALSE;
    for (int row = 0; row < 2; ++row) {
      for (int col = 0; col < 2; ++col) {
        if (!m_split.CreateView(row, col, RUNTIME_CLASS(SplitPaneView), SIZE{200, 150}, pContext)) return FALSE;
      }
    }
    return TRUE;
  }
};
IMPLEMENT_DYNCREATE(SplitFrame, CFrameWnd)

class SplitterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt reads this when the application object is created, so it must be set before
    // EnsureGuiApplication.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  void SetUp() override {
    frame_ = new SplitFrame;
    // WS_POPUP alone adds no caption or border, so the client area is the full 506 by 406. The
    // first column takes 200 and the bar 6, which leaves 300 for the last column; the rows
    // likewise leave 406 - 156 = 250.
    ASSERT_TRUE(frame_->Create(nullptr, u"Split", WS_POPUP | WS_VISIBLE, RECT{0, 0, 506, 406}));
  }
  void TearDown() override {
    frame_->DestroyWindow();
    PumpUntilIdle();
    CWnd::DeleteTempMap();
  }
  SplitFrame* frame_ = nullptr;
};

TEST_F(SplitterTest, PanesHaveTheirIdsAndPlaces) {
  CSplitterWnd& split = frame_->m_split;
  EXPECT_EQ(split.GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
  struct Case {
    int row, col, id;
    RECT place;
  } cases[] = {{0, 0, 0xE900, {0, 0, 200, 150}},
               {0, 1, 0xE901, {206, 0, 506, 150}},
               {1, 0, 0xE910, {0, 156, 200, 406}},
               {1, 1, 0xE911, {206, 156, 506, 406}}};
  for (const Case& c : cases) {
    CWnd* pane = split.GetPane(c.row, c.col);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetDlgCtrlID(), c.id);
    EXPECT_EQ(split.IdFromRowCol(c.row, c.col), c.id);
    int row = -1, col = -1;
    EXPECT_TRUE(split.IsChildPane(pane, &row, &col));
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(col, c.col);
    RECT place{};
    pane->GetWindowRect(&place);
    // Window rectangles are in screen coordinates; subtracting the splitter's client origin makes
    // them comparable with the table.
    POINT origin{0, 0};
    split.ClientToScreen(&origin);
    EXPECT_EQ(place.left - origin.x, c.place.left) << c.id;
    EXPECT_EQ(place.top - origin.y, c.place.top) << c.id;
    EXPECT_EQ(place.right - origin.x, c.place.right) << c.id;
    EXPECT_EQ(place.bottom - origin.y, c.place.bottom) << c.id;
  }
  // The active pane gets the frame's commands.
  split.SetActivePane(1, 1);
  int row = -1, col = -1;
  EXPECT_EQ(split.GetActivePane(&row, &col), split.GetPane(1, 1));
  EXPECT_EQ(row, 1);
  // A count of exactly one shows that the command reached a single pane, not all four.
  splitCommands = 0;
  frame_->SendMessage(WM_COMMAND, kSplitCommand, 0);
  EXPECT_EQ(splitCommands, 1);
}

TEST_F(SplitterTest, DraggingABarResizesTheColumns) {
  CSplitterWnd& split = frame_->m_split;
  // x = 202 falls on the column bar between 200 and 206. The release at 262 is 60 further right,
  // so the column grows from 200 to 260: the release point counts, not the last move to 252.
  split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(202, 50));
  split.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(252, 60));
  split.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(262, 60));
  int width = 0, minimum = 0;
  split.GetColumnInfo(0, width, minimum);
  EXPECT_EQ(width, 260);
  split.GetColumnInfo(1, width, minimum);
  EXPECT_EQ(width, 506 - 260 - 6);
  EXPECT_EQ(::GetCapture(), nullptr);
  // A minimum the ideal falls below closes the row.
  split.SetRowInfo(0, 10, 20);
  split.RecalcLayout();
  split.GetRowInfo(0, width, minimum);
  EXPECT_EQ(width, 0);
  EXPECT_FALSE(split.GetPane(0, 0)->IsWindowVisible());
}

}  // namespace
