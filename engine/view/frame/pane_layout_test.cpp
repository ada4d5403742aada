// The head and design splitter laid out in a real window on the offscreen
// platform: row sizes and the gap for the owner's ideal heights, the bar
// left out while a row is closed, and panes left alone when nothing moved.
#include <gtest/gtest.h>

#include <vector>

#include "engine/view/frame/pane_layout.h"
#include "engine/view/frame/wysiwyg_splitter_wnd.h"
#include "platform/afx/frame_wnd.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/windows/window_automation.h"

namespace {

// A pane that counts how often it is moved or sized.
class MoveCountingPane : public CWnd {
 public:
  // The message still goes on to DefWindowProc, which derives the size and move messages from it.
  LRESULT OnPosChanged(WPARAM wParam, LPARAM lParam) {
    ++moves;
    return DefWindowProc(WM_WINDOWPOSCHANGED, wParam, lParam);
  }
  int moves = 0;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MoveCountingPane, CWnd)
ON_MESSAGE(WM_WINDOWPOSCHANGED, OnPosChanged)
END_MESSAGE_MAP()

// Records which splitter parts are drawn or invalidated.
class BarRecordingSplitter : public WysiwygSplitterWnd {
 public:
  using WysiwygSplitterWnd::RowTracks;
  std::vector<RECT> bars;

 protected:
  // Counts bars alone, and just while there is a gap; borders and other parts are drawn without
  // being recorded.
  void OnDrawSplitter(CDC* pDC, ESplitType nType, const RECT& rect) override {
    if (nType == splitBar && m_cySplitterGap != 0) bars.push_back(rect);
    WysiwygSplitterWnd::OnDrawSplitter(pDC, nType, rect);
  }
};

// The design ideal is larger than the greatest inside height used here, 500, so an open design row
// shows what the sharing left over and not its ideal.
constexpr int kLayoutHeadIdeal = 30;
constexpr int kLayoutDesignIdeal = 640;
constexpr int kLayoutMinimum = 5;
constexpr int kLayoutWidth = 300;

class PaneLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  // The splitter must exist before its panes, which are created as its children. Their ids come
  // from IdFromRowCol because a splitter finds the pane of a cell by its id.
  PaneLayoutTest() {
    frame_ = new CFrameWnd;
    frame_->Create(nullptr, u"page", WS_OVERLAPPEDWINDOW, RECT{0, 0, 800, 900});
    splitter_.CreateStatic(frame_, 2, 1);
    head_.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 1, 1}, &splitter_,
                 static_cast<UINT>(splitter_.IdFromRowCol(0, 0)));
    design_.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 1, 1}, &splitter_,
                   static_cast<UINT>(splitter_.IdFromRowCol(1, 0)));
    splitter_.SetColumnInfo(0, kLayoutWidth, kLayoutMinimum);
    SetIdeals(kLayoutHeadIdeal, kLayoutDesignIdeal);
  }
  // The frame lives on the heap because a CFrameWnd deletes itself once its window is destroyed.
  // Destroying it here also takes down the child windows while the splitter and pane members still
  // exist.
  ~PaneLayoutTest() override {
    frame_->DestroyWindow();
    PumpUntilIdle();
  }

  void SetIdeals(int head, int design) {
    splitter_.SetRowInfo(WysiwygSplitterWnd::kHeadRow, head, kLayoutMinimum);
    splitter_.SetRowInfo(WysiwygSplitterWnd::kDesignRow, design, kLayoutMinimum);
  }
  // Lays out once with an inside height of `inside` (the client less both
  // borders); resizing lays out too, so the size is set beforehand.
  void LayOut(int inside) {
    const int border = WysiwygSplitterWnd::kPaneBorder;
    RECT now{};
    splitter_.GetClientRect(&now);
    if (now.bottom != inside + 2 * border) {
      // The layout run by the resize can set an ideal below its minimum to 0 in the table. Putting
      // the kept ideals back lets the layout under test start from the values the caller set.
      const int keptHead = splitter_.RowTracks()[0].ideal;
      const int keptDesign = splitter_.RowTracks()[1].ideal;
      ::SetWindowPos(splitter_.m_hWnd, nullptr, 0, 0, kLayoutWidth + 2 * border, inside + 2 * border,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      SetIdeals(keptHead, keptDesign);
    }
    // Drops bars drawn during the resize, so the count belongs to the one layout that follows.
    splitter_.bars.clear();
    splitter_.LayoutPanes();
  }
  int Row(int row) const {
    int current = 0;
    int minimum = 0;
    splitter_.GetRowInfo(row, current, minimum);
    return current;
  }
  // Answers the pane's place in its parent's client coordinates, the same ones the layout works
  // in.
  static RECT PlaceOf(CWnd& pane) {
    RECT r{};
    pane.GetWindowRect(&r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ::MapWindowPoints(nullptr, pane.GetParent()->m_hWnd, corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }

  CFrameWnd* frame_;
  BarRecordingSplitter splitter_;
  MoveCountingPane head_;
  MoveCountingPane design_;
};

TEST_F(PaneLayoutTest, RowsGapAndBarFollowTheIdealHeights) {
  struct Case {
    const char* name;
    int headIdeal, designIdeal, inside;
    int head, design, gap;
  };
  // With both rows open, 500 less 30 less the gap of 7 leaves 463. A closed design row gives the
  // head all 500 plus the edge allowance of 2. With both closed, the design row takes the room,
  // since the last track is the one that fills up.
  const Case cases[] = {
      {"both rows with room", kLayoutHeadIdeal, kLayoutDesignIdeal, 500, 30, 463, 7},
      {"design row closed", kLayoutHeadIdeal, 0, 500, 502, 0, 0},
      {"head row closed", 0, kLayoutDesignIdeal, 500, 0, 500, 0},
      {"both closed", 0, 0, 500, 0, 500, 0},
      {"too little left for the design row", kLayoutHeadIdeal, kLayoutDesignIdeal, 40, 35, 0, 7},
      {"too little left for the gap", kLayoutHeadIdeal, kLayoutDesignIdeal, 33, 28, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, as the table still holds the ideals of the case before.
    SetIdeals(c.headIdeal, c.designIdeal);
    LayOut(c.inside);
    EXPECT_EQ(Row(WysiwygSplitterWnd::kHeadRow), c.head);
    EXPECT_EQ(Row(WysiwygSplitterWnd::kDesignRow), c.design);
    EXPECT_EQ(splitter_.m_cySplitterGap, c.gap);
    // In the two cramped cases the design row ends at 0 although its ideal is not 0, so the gap
    // stays 7 and one bar is still expected.
    EXPECT_EQ(splitter_.bars.size(), c.gap ? 1u : 0u) << "a bar only between two open rows";
    int width = 0;
    int minimum = 0;
    splitter_.GetColumnInfo(0, width, minimum);
    EXPECT_EQ(width, kLayoutWidth) << "the one column takes the whole inside width";
  }
}

// Places count from the splitter's client corner, so the border of 2 comes first and the design
// row starts at 2 + 30 + 7 = 39.
TEST_F(PaneLayoutTest, PanesSitInTheirRowsBelowTheBorder) {
  LayOut(500);
  const RECT head = PlaceOf(head_);
  const RECT design = PlaceOf(design_);
  EXPECT_EQ(head.left, 2);
  EXPECT_EQ(head.top, 2);
  EXPECT_EQ(head.bottom - head.top, 30);
  EXPECT_EQ(design.top, 2 + 30 + 7);
  EXPECT_EQ(design.bottom - design.top, 463);
  EXPECT_EQ(design.right - design.left, kLayoutWidth);
}

TEST_F(PaneLayoutTest, AHeadBelowItsMinimumClosesForGoodAndTheGapFollowsOneLayoutLater) {
  // Brings the window to its size first. The next call then has nothing to resize and runs a
  // single layout, which the test needs to see the step in between.
  LayOut(500);
  SetIdeals(3, kLayoutDesignIdeal);
  LayOut(500);
  // The ideal of 3 is under the minimum of 5 and becomes 0, but the gap of 7 is still taken off:
  // 500 - 7 = 493.
  EXPECT_EQ(Row(WysiwygSplitterWnd::kHeadRow), 0);
  EXPECT_EQ(Row(WysiwygSplitterWnd::kDesignRow), 493) << "the gap was decided before the head closed";
  EXPECT_EQ(splitter_.bars.size(), 1u);
  // No ideal is set again here; the 0 left in the table is what closes the gap and gives the
  // design row all 500.
  LayOut(500);
  EXPECT_EQ(Row(WysiwygSplitterWnd::kDesignRow), 500);
  EXPECT_EQ(splitter_.m_cySplitterGap, 0);
  EXPECT_TRUE(splitter_.bars.empty());
}

TEST_F(PaneLayoutTest, ANegativeHeightClosesEveryRow) {
  AdaptableSplitterWnd::Track rows[2] = {{.minimum = kLayoutMinimum, .ideal = kLayoutHeadIdeal, .current = 0},
                                         {.minimum = kLayoutMinimum, .ideal = kLayoutDesignIdeal, .current = 0}};
  // A height of -20 counts as 0, so even the last row, which otherwise takes the rest, gets
  // nothing.
  DistributePaneSizes(rows, 2, -20, 7);
  EXPECT_EQ(rows[0].current, 0);
  EXPECT_EQ(rows[1].current, 0);
}

TEST_F(PaneLayoutTest, ALayoutThatChangesNothingMovesNoWindow) {
  LayOut(500);
  // Moves still pending from the first layout are delivered before the counters go back to zero.
  PumpUntilIdle();
  head_.moves = 0;
  design_.moves = 0;
  splitter_.LayoutPanes();
  splitter_.RecalcLayout();
  EXPECT_EQ(head_.moves, 0);
  EXPECT_EQ(design_.moves, 0);
}

TEST_F(PaneLayoutTest, APaneWithAClientEdgeIsGrownByItsEdge) {
  head_.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
  LayOut(500);
  const RECT head = PlaceOf(head_);
  // The pane's place of 2 moves out by the edge of 2 to 0, and the height grows at both ends, from
  // 30 to 34.
  EXPECT_EQ(head.left, 0);
  EXPECT_EQ(head.top, 0);
  EXPECT_EQ(head.bottom - head.top, 30 + 4);
}

}  // namespace
