// The head splitter in a real frame on the offscreen platform: the head
// pane hidden and shown again, a design row too small to give up the head's
// height, and the design pane dragged shut.
#include <gtest/gtest.h>

#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frame/wysiwyg_splitter_wnd.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window_automation.h"

namespace {

class CountingFrame : public CorvelFrame {
 public:
  // Counts reports of true, then passes the call on: RecalcLayout reads the frame's own flag back,
  // so a count without the base call would change what is tested.
  void SetDesignPaneDraggedShut(bool shut) override {
    if (shut) ++shutReports;
    CorvelFrame::SetDesignPaneDraggedShut(shut);
  }
  int shutReports = 0;
};

class WysiwygSplitterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  WysiwygSplitterTest() {
    frame_ = new CountingFrame;
    frame_->Create(nullptr, u"page", WS_OVERLAPPEDWINDOW, RECT{0, 0, 500, 500});
    splitter_.CreateStatic(frame_, 2, 1);
    splitter_.SetColumnInfo(0, 400, 10);
    splitter_.SetRowInfo(WysiwygSplitterWnd::kHeadRow, 100, 20);
    splitter_.SetRowInfo(WysiwygSplitterWnd::kDesignRow, 300, 50);
    // Of a client height of 406 the borders take 2 each and the bar 7, which leaves 395 for both
    // rows, enough for the head's 100 and the design minimum of 50.
    Height(406);  // 100 + bar + 300
  }
  // The frame's window goes first and takes the splitter's child window with it, while the member
  // splitter_ still exists. Pumping then drains what this test posted before the next one starts.
  ~WysiwygSplitterTest() override {
    frame_->DestroyWindow();
    PumpUntilIdle();
  }

  void Height(int height) {
    splitter_.MoveWindow(0, 0, 400, height);
    splitter_.RecalcLayout();
  }
  int Row(int row) const {
    int current = 0;
    int minimum = 0;
    splitter_.GetRowInfo(row, current, minimum);
    return current;
  }

  CountingFrame* frame_;
  WysiwygSplitterWnd splitter_;
};

TEST_F(WysiwygSplitterTest, HiddenAndShownAgainTheHeadPaneReturnsAtItsHeight) {
  EXPECT_EQ(Row(WysiwygSplitterWnd::kHeadRow), 100);
  EXPECT_EQ(splitter_.savedHeadHeight, 100);
  splitter_.ShowHeadPane(false);
  EXPECT_EQ(Row(WysiwygSplitterWnd::kHeadRow), 0);
  EXPECT_FALSE(splitter_.IsHeadPaneShowing());
  EXPECT_EQ(splitter_.savedHeadHeight, 100) << "hiding keeps the remembered height";
  splitter_.ShowHeadPane(true);
  EXPECT_EQ(Row(WysiwygSplitterWnd::kHeadRow), 100);
  EXPECT_TRUE(splitter_.IsHeadPaneShowing());
  // Hiding the head closes the other row, so it must not count as the design pane being dragged
  // shut.
  EXPECT_EQ(frame_->shutReports, 0);
}

// At height 120 the borders leave 116, and a hidden head has no gap. Giving up 100 would leave 16,
// below the minimum of 50, so ShowHeadPane sets the head back to 0.
TEST_F(WysiwygSplitterTest, ADesignRowTooSmallToGiveUpTheHeadsHeightKeepsItHidden) {
  splitter_.ShowHeadPane(false);
  Height(120);
  const int design = Row(WysiwygSplitterWnd::kDesignRow);
  ASSERT_LT(design - 100, 50) << "giving up 100 would leave less than the design row's minimum";
  splitter_.ShowHeadPane(true);
  EXPECT_EQ(Row(WysiwygSplitterWnd::kHeadRow), 0);
  EXPECT_EQ(Row(WysiwygSplitterWnd::kDesignRow), design);
}

TEST_F(WysiwygSplitterTest, TheBarDraggedByMouseToTheBottomTellsTheFrameOnce) {
  // The bar lies between the head row (2 + 100) and the design row.
  splitter_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 105));
  // The bar spans y 102 to 109, so the press at 105 took hold of it. At 400 of 406 next to nothing
  // is left below, far under the design minimum of 50.
  splitter_.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 400));
  splitter_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 400));
  EXPECT_EQ(Row(WysiwygSplitterWnd::kDesignRow), 0) << "below its minimum the design row closes";
  EXPECT_EQ(frame_->shutReports, 1);
  EXPECT_TRUE(frame_->IsDesignPaneDraggedShut());
  // A new size forces another layout. With lastDesignHeight at 0 and the frame's flag set,
  // RecalcLayout has two grounds not to report again.
  splitter_.MoveWindow(0, 0, 400, 380);
  splitter_.RecalcLayout();
  EXPECT_EQ(frame_->shutReports, 1) << "not again while the design row stays shut";
}

TEST_F(WysiwygSplitterTest, DraggingTheDesignPaneShutTellsTheFrameOnce) {
  // As the bar is dragged down to the bottom.
  splitter_.SetRowInfo(WysiwygSplitterWnd::kHeadRow, 400, 20);
  // lastDesignHeight is still above 0 from the fixture's layout, so this pass sees the step from
  // open to shut.
  splitter_.RecalcLayout();
  EXPECT_EQ(Row(WysiwygSplitterWnd::kDesignRow), 0);
  EXPECT_TRUE(frame_->IsDesignPaneDraggedShut());
  EXPECT_EQ(frame_->shutReports, 1);
  splitter_.RecalcLayout();
  splitter_.RecalcLayout();
  EXPECT_EQ(frame_->shutReports, 1) << "not again while the design row stays shut";
  EXPECT_EQ(splitter_.savedHeadHeight, 100) << "a head row with the design shut is not remembered";
}

}  // namespace
