/*
 * Exercises dragging, resizing, handle painting, hit testing and corner snapping without a window,
 * by replacing hooks in the global rect transform services. The drawRectangle hook appends what is
 * drawn to a shared list, and the tests read that list by index or replay its inverted entries to
 * see what would remain on the screen. The hooks capture nothing, so whatever they share with a
 * test is static. Teardown restores default services, so hooks set by one test do not reach the
 * next.
 */
#include "engine/model/selection/rect_transformer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/model/selection/rect_transform_services.h"
#include "engine/model/selection/resize_rect.h"
#include "engine/model/selection/snap_drag_point.h"

namespace {

struct Drawn {
  RECT r;
  DrawPen pen;
  DrawBrush brush;
  int rop2;
};

// The order of the edges counts: a rectangle running from its anchor to a corner above and to the
// left differs from its normalised form.
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Records what is drawn and holds the keys the test presses.
class RectGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drawn.clear();
    shiftDown = false;
    RectTransformServices& s = GetRectTransformServices();
    s.drawRectangle = [](HDC, const RECT& r, const DrawPen& pen, const DrawBrush& brush, int rop2) {
      drawn.push_back({r, pen, brush, rop2});
    };
    s.isKeyDown = [](int key) { return key == kVirtualKeyShift && shiftDown; };
  }
  void TearDown() override { GetRectTransformServices() = RectTransformServices(); }

  // Inverted rectangles still on the screen: drawing one twice removes it.
  static std::vector<RECT> ShownFeedback() {
    std::vector<RECT> shown;
    for (const Drawn& d : drawn) {
      if (d.rop2 != kRop2Not) continue;
      // The match is on exact coordinates. Drawing A, A, B leaves B, while an erase that is one
      // pixel off leaves both rectangles in the list and fails the test.
      auto it = std::find_if(shown.begin(), shown.end(), [&](const RECT& r) { return Same(r, d.r); });
      if (it == shown.end()) {
        shown.push_back(d.r);
      } else {
        shown.erase(it);
      }
    }
    return shown;
  }

  // Static members outlive the fixture object, which is why SetUp has to reset both.
  static inline std::vector<Drawn> drawn;
  static inline bool shiftDown = false;
  // Made up and not null; the hooks only receive it and never use it.
  HDC dc = reinterpret_cast<HDC>(0x1);
};

TEST_F(RectGeometryTest, ScalerHitsWithTolerance) {
  RectScaler scaler(RECT{100, 100, 300, 200});
  // Handle 5 covers 296..303 by 196..203.
  EXPECT_EQ(scaler.HitTest(scaler.GetBox(), POINT{300, 200}), 5);
  EXPECT_EQ(scaler.HitTest(scaler.GetBox(), POINT{305, 205}), 5);          // 2 pixels outside: second pass
  EXPECT_EQ(scaler.HitTest(scaler.GetBox(), POINT{307, 200}), kNoHandle);  // 4 pixels outside
  EXPECT_EQ(scaler.HitTest(scaler.GetBox(), POINT{200, 100}), 1);          // integer centre of the top side
  EXPECT_EQ(scaler.HitTest(scaler.GetBox(), POINT{100, 150}), 6);
  EXPECT_EQ(scaler.CursorAt(POINT{100, 100}), kCursorSizeNWSE);
  EXPECT_EQ(scaler.CursorAt(POINT{300, 100}), kCursorSizeNESW);
  EXPECT_EQ(scaler.CursorAt(POINT{200, 200}), kCursorSizeNS);
  EXPECT_EQ(scaler.CursorAt(POINT{300, 150}), kCursorSizeWE);
  EXPECT_EQ(scaler.CursorAt(POINT{200, 150}), 0);

  RectScaler three(RECT{100, 100, 300, 200}, true);
  EXPECT_EQ(three.HitTest(three.GetBox(), POINT{100, 100}), kNoHandle);
  EXPECT_EQ(three.HitTest(three.GetBox(), POINT{200, 100}), kNoHandle);
  EXPECT_EQ(three.HitTest(three.GetBox(), POINT{300, 150}), 7);
  three.DrawHandles(dc, three.GetBox(), 0xFF);
  EXPECT_EQ(drawn.size(), 3u);  // the top and left handles are not drawn
  drawn.clear();
  scaler.DrawSelection(dc, scaler.GetBox(), 0xFF);
  // One outline and eight handles. The outline is drawn first and handle 4 before handle 5, so
  // index 2 is handle 5: the grown box ends at (302, 202), and 4 pixels each way give 298..306 by
  // 198..206.
  ASSERT_EQ(drawn.size(), 9u);
  EXPECT_TRUE(Same(drawn[2].r, RECT{298, 198, 306, 206}));  // handle 5 on the box grown by 2
}

TEST_F(RectGeometryTest, ShiftKeepsTheProportions) {
  RectScaler scaler(RECT{0, 0, 200, 100});
  ASSERT_TRUE(scaler.BeginDrag(dc, POINT{200, 100}));
  // Pressed after the drag has begun: the key counts while the mouse moves, not only at the grab.
  shiftDown = true;
  EXPECT_TRUE(scaler.DragTo(dc, POINT{300, 20}));
  const RECT result = scaler.ResultRect(300, 20);
  // The box starts with height / width = 100 / 200 = 0.5, so a width of 300 gives a height of 150
  // and the pointer's y of 20 is ignored.
  EXPECT_TRUE(Same(result, RECT{0, 0, 300, 150}));
  scaler.EndDrag(dc);
  EXPECT_TRUE(ShownFeedback().empty());
}

TEST_F(RectGeometryTest, MiddleHandlesChangeOneDimension) {
  RectScaler scaler(RECT{10, 10, 110, 60});
  ASSERT_TRUE(scaler.BeginDrag(dc, POINT{60, 60}));  // handle 4
  EXPECT_TRUE(Same(scaler.ResultRect(500, 90), RECT{10, 10, 110, 90}));
  EXPECT_TRUE(scaler.DragTo(dc, POINT{500, 90}));
  EXPECT_FALSE(scaler.DragTo(dc, POINT{-40, 90}));  // the corner did not move
  // The call that returned false must not draw either: one more inversion of the same rectangle
  // would leave this list empty.
  ASSERT_EQ(ShownFeedback().size(), 1u);
  EXPECT_TRUE(Same(ShownFeedback()[0], RECT{10, 10, 110, 90}));
  scaler.EndDrag(dc);
  EXPECT_TRUE(ShownFeedback().empty());

  // A handle grabbed at x = 0 keeps its x all the same.
  RectScaler atEdge(RECT{-50, 0, 50, 40});
  ASSERT_TRUE(atEdge.BeginDrag(dc, POINT{0, 0}));  // handle 1
  // The anchor (50, 40) comes first and the moving top-left corner second, so left exceeds right.
  // Only y follows the pointer; x stays at -50.
  EXPECT_TRUE(Same(atEdge.ResultRect(30, -20), RECT{50, 40, -50, -20}));

  RectScaler left(RECT{10, 10, 110, 60});
  ASSERT_TRUE(left.BeginDrag(dc, POINT{10, 35}));  // handle 6
  EXPECT_TRUE(Same(left.ResultRect(0, 99), RECT{110, 60, 0, 10}));
  EXPECT_FALSE(left.BeginDrag(dc, POINT{60, 35}));
}

TEST_F(RectGeometryTest, MoverThresholdAndFeedback) {
  RectMover mover(RECT{0, 0, 50, 20});
  EXPECT_FALSE(mover.CanResize());
  ASSERT_TRUE(mover.BeginDrag(dc, POINT{10, 10}));
  EXPECT_FALSE(mover.HasMoved(POINT{15, 5}));  // 5 pixels
  EXPECT_TRUE(mover.HasMoved(POINT{16, 10}));  // 6 pixels
  EXPECT_TRUE(mover.HasMoved(POINT{10, 10}));  // stays moved
  EXPECT_TRUE(mover.DragTo(dc, POINT{30, 15}));
  EXPECT_FALSE(mover.DragTo(dc, POINT{30, 15}));
  EXPECT_TRUE(mover.DragTo(dc, POINT{40, 15}));
  ASSERT_EQ(ShownFeedback().size(), 1u);
  // The pointer went from (10, 10) to (40, 15), so the box shifts by (30, 5) and keeps its size.
  // The rectangle drawn for (30, 15) has been erased.
  EXPECT_TRUE(Same(ShownFeedback()[0], RECT{30, 5, 80, 25}));
  EXPECT_TRUE(Same(mover.ResultRect(40, 15), RECT{30, 5, 80, 25}));
  mover.EndDrag(dc);
  EXPECT_TRUE(ShownFeedback().empty());

  // A press and release without a move must leave the box itself as feedback, not the empty
  // rectangle the field starts with.
  RectMover still(RECT{0, 0, 50, 20});
  still.BeginDrag(dc, POINT{1, 1});
  still.EndDrag(dc);
  EXPECT_TRUE(Same(still.Feedback(), RECT{0, 0, 50, 20}));
}

// Each of the first two boxes is exactly 8 in one dimension and large in the other, so either one
// alone must suppress the handles; 9 by 9 is the smallest box that gets them.
TEST_F(RectGeometryTest, SmallBoxesGetNoHandles) {
  RectMover mover(RECT{0, 0, 8, 30});
  mover.DrawHandles(dc, RECT{0, 0, 8, 30}, 0);
  ResizeRect plain;
  plain.DrawHandles(dc, RECT{0, 0, 30, 8}, 0);
  EXPECT_TRUE(drawn.empty());
  plain.DrawHandles(dc, RECT{0, 0, 9, 9}, 0xFF);
  EXPECT_EQ(drawn.size(), 3u);
  drawn.clear();
  mover.DrawSelection(dc, RECT{0, 0, 40, 40}, 0);
  ASSERT_EQ(drawn.size(), 5u);
  EXPECT_TRUE(Same(drawn[0].r, RECT{1, 1, 39, 39}));
  EXPECT_TRUE(Same(drawn[1].r, RECT{36, 36, 44, 44}));  // handle 5 around its point
}

TEST_F(RectGeometryTest, ResizeRectHandlesSitInsideTheBox) {
  const RECT box{0, 0, 100, 50};
  ResizeRect plain;
  EXPECT_TRUE(Same(plain.HandleRect(5, box), RECT{92, 42, 100, 50}));
  EXPECT_TRUE(Same(plain.HandleRect(4, box), RECT{46, 42, 54, 50}));
  EXPECT_TRUE(Same(plain.HandleRect(7, box), RECT{92, 21, 100, 29}));
  EXPECT_EQ(plain.HitTest(box, POINT{102, 52}), 5);  // within 3 of the handle
  EXPECT_EQ(plain.HitTest(box, POINT{0, 0}), -1);    // no top-left handle
  ResizeRectKQ kq;
  EXPECT_TRUE(Same(kq.HandleRect(0, box), RECT{0, 0, 4, 4}));
  EXPECT_EQ(kq.HitTest(box, POINT{0, 0}), 0);
  // Handle 6 covers x 0..3, and the margin of 3 makes -3 the leftmost x that still hits.
  EXPECT_EQ(kq.HitTest(box, POINT{-3, 25}), 6);
  kq.DrawSelection(dc, box, 0xFF, true);
  EXPECT_EQ(drawn.size(), 4u);
  drawn.clear();
  kq.DrawSelection(dc, box, 0xFF, false);
  EXPECT_EQ(drawn.size(), 9u);
}

TEST_F(RectGeometryTest, DottedFrameBars) {
  static std::vector<RECT> bars;
  GetRectTransformServices().patternBlt = [](HDC, const RECT& r, DWORD rop) {
    EXPECT_EQ(rop, kRopDestinationAndPattern);
    bars.push_back(r);
  };
  DrawDottedFrame(dc, RECT{10, 10, 20, 30});
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_TRUE(Same(bars[0], RECT{10, 10, 20, 11}));
  EXPECT_TRUE(Same(bars[3], RECT{19, 10, 20, 30}));
  EXPECT_EQ(drawn.size(), 1u);
}

TEST_F(RectGeometryTest, SnapDragPoint) {
  static EdgeMovements seen;
  static POINT tableCorner;
  RectTransformServices& s = GetRectTransformServices();
  s.snappingAllowed = [](CorvelView*) { return true; };
  // Rounds x down to a multiple of 10 and leaves y alone, so a change in y must come from another
  // step.
  s.snapToGridAndGuides = [](CorvelView*, LayoutTable*, POINT& p) { p.x = p.x / 10 * 10; };
  s.snapPointToTableCells = [](LayoutTable*, LONG x, LONG y, POINT&) { tableCorner = POINT{x, y}; };
  POINT corner{100, 100};
  const RECT box{0, 0, 100, 100};
  LayoutTable* table = reinterpret_cast<LayoutTable*>(0x2);
  // Without object snapping the corner is the snapped point.
  SnapDragPoint(box, POINT{137, 150}, corner, nullptr, table, false, false, 0, 10, 10, nullptr);
  EXPECT_EQ(corner.x, 130);
  EXPECT_EQ(corner.y, 150);
  EXPECT_EQ(tableCorner.x, 100);  // opposite handle 0: bottom-right
  EXPECT_EQ(tableCorner.y, 100);

  s.objectSnappingOn = [](CorvelView*) { return true; };
  s.adjustEdgeMovements = [](CorvelView*, EdgeMovements& m, const RECT&, bool) {
    seen = m;
    m.right += 2;  // aligned with another object's edge
  };
  corner = POINT{100, 100};
  SnapDragPoint(box, POINT{151, 120}, corner, nullptr, nullptr, true, false, 5, 10, 10, nullptr);
  // The hook sees movements taken from the snapped point: x 151 becomes 150, 50 beyond the right
  // edge. It then adds 2, which gives the corner at 152.
  EXPECT_EQ(seen.right, 50);
  EXPECT_EQ(seen.bottom, 20);
  EXPECT_EQ(seen.left, 0);
  EXPECT_EQ(corner.x, 152);
  EXPECT_EQ(corner.y, 120);

  // Handle 0 keeps the minimum size.
  corner = POINT{0, 0};
  SnapDragPoint(box, POINT{97, 95}, corner, nullptr, nullptr, true, false, 0, 10, 10, nullptr);
  // Moves into the box are negative. The grid hook leaves y at 95, but a minimum height of 10
  // stops the top edge at 90, and that limit already holds when the edge hook runs.
  EXPECT_EQ(seen.left, -90);
  EXPECT_EQ(seen.top, -90);
  EXPECT_EQ(corner.x, 90);
  EXPECT_EQ(corner.y, 90);
}

}  // namespace
