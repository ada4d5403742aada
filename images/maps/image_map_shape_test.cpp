// The hotspot shapes: what they read from an AREA's SHAPE, COORDS and ALT,
// what they write back, their handles and how they follow the pointer.
#include "images/maps/image_map_shape.h"

#include "engine/model/names/attr_list.h"
#include "images/maps/image_map_circle.h"
#include "images/maps/image_map_poly.h"
#include "images/maps/image_map_rect.h"
#include "images/maps/image_maps_test_support.h"

namespace {

// Tells a missing attribute, "(none)", from one that is present and empty, "". The ALT checks
// depend on that difference.
std::string Written(const AttrList& list, int attrId) {
  const char16_t* value = AttrList::GetStringValue(&list, attrId, nullptr);
  return value ? ToUtf8(CString(value)) : std::string("(none)");
}

// For the cases that need AREA runs from an open page. The geometry cases further down build their
// shapes directly and do without one.
class ImageMapShapeTest : public ImageMapPageTest {};

TEST_F(ImageMapShapeTest, ShapesReadTheirKindAndCoordsAndWriteThemBack) {
  struct Case {
    const char16_t* id;
    bool circle, rect, poly;
    RECT bounds;
    const char* coords;
    const char* shape;
  };
  // Each row pairs with the area of the same id in the page below. The circle's centre 10,20 and
  // radius 5 span 5,15 to 15,25. "default" is no known kind and falls back to a rectangle, the
  // missing fourth number of "short" reads as 0, the unpaired 7 of "p" is dropped, and a circle
  // with two numbers collapses to zeros.
  const Case cases[] = {
      {u"c", true, false, false, RECT{5, 15, 15, 25}, "10,20,5", "circle"},
      {u"d", false, true, false, RECT{4, 6, 8, 9}, "4,6,8,9", "rect"},
      {u"short", false, true, false, RECT{1, 2, 3, 0}, "1,2,3,0", "rect"},
      {u"p", false, false, true, RECT{0, 0, 10, 10}, "0,0,10,0,10,10", "poly"},
      {u"half", true, false, false, RECT{0, 0, 0, 0}, "0,0,0", "circle"},
  };
  // Mixed case, long and short names, and blanks around the commas are deliberate variations: they
  // must read alike and come back in plain form.
  ASSERT_NE(OpenPage("<map name=\"m\">"
                     "<area id=\"c\" shape=\"Circle\" coords=\"10, 20 ,5\">"
                     "<area id=\"d\" shape=\"default\" coords=\"4,6,8,9\">"
                     "<area id=\"short\" coords=\"1,2,3\">"
                     "<area id=\"p\" shape=\"POLYGON\" coords=\"0,0,10,0,10,10,7\">"
                     "<area id=\"half\" shape=\"circ\" coords=\"10,20\"></map>"),
            nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(CString(c.id)));
    std::unique_ptr<CImageMapShape> shape = CreateImageMapShapeFromRun(Tagged(TAG_AREA, c.id));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->IsCircle(), c.circle);
    EXPECT_EQ(shape->IsRect(), c.rect);
    EXPECT_EQ(shape->IsPoly(), c.poly);
    const RECT b = shape->GetBounds();
    EXPECT_EQ(std::vector<LONG>({b.left, b.top, b.right, b.bottom}),
              std::vector<LONG>({c.bounds.left, c.bounds.top, c.bounds.right, c.bounds.bottom}));
    AttrList list;
    list.Init();
    // An attribute id of 0 asks for the whole set, so this also covers the copy of the run's own
    // attributes, checked through the id below.
    shape->WriteAttributes(list, 0);
    EXPECT_EQ(Written(list, ATTR_COORDS), c.coords);
    EXPECT_EQ(Written(list, ATTR_ID), ToUtf8(CString(c.id))) << "the run's other attributes are kept";
    // Case is ignored because WriteAttributes() passes the kind's name through ApplyValueCase(),
    // which may change its letters.
    EXPECT_EQ(CString(AttrList::GetStringValue(&list, ATTR_SHAPE, u"")).CompareNoCase(CString(pl::FromUtf8(c.shape))),
              0);
    list.Free();
  }
  // Kinds run from 0 to 2, so 3 is the first value the factory refuses.
  EXPECT_EQ(CreateImageMapShape(3), nullptr);
}

TEST_F(ImageMapShapeTest, AnEmptyAltShowsTheMarkerAndClearingItRemovesAltAndTitle) {
  ASSERT_NE(OpenPage("<map name=\"m\"><area id=\"e\" alt=\"\" href=\"a b.html\" target=\"_top\" coords=\"1,1,5,5\">"
                     "<area id=\"t\" alt=\"Home\" title=\"Home\" coords=\"1,1,5,5\"></map>"),
            nullptr);
  CString marker;
  // Were the marker to load as an empty text, the comparison below couldn't tell an empty ALT from
  // a missing one.
  ASSERT_TRUE(marker.LoadString(kImageMapEmptyAltText));
  std::unique_ptr<CImageMapShape> empty = CreateImageMapShapeFromRun(Tagged(TAG_AREA, u"e"));
  EXPECT_EQ(empty->alt, marker);
  // The shape holds the link unescaped; writing it escapes the blank again as %20, as the check
  // further down shows.
  EXPECT_EQ(empty->href, CString(u"a b.html"));
  AttrList list;
  list.Init();
  empty->WriteAttributes(list, 0);
  EXPECT_EQ(Written(list, ATTR_ALT), "");
  EXPECT_EQ(Written(list, ATTR_HREF), "a%20b.html");
  EXPECT_EQ(Written(list, ATTR_TARGET), "_top");
  list.Free();

  std::unique_ptr<CImageMapShape> titled = CreateImageMapShapeFromRun(Tagged(TAG_AREA, u"t"));
  // Empties the fields of a shape whose run still has ALT and TITLE. The copied attributes
  // therefore have to be removed, not just left unset.
  titled->alt.Empty();
  titled->target.Empty();
  titled->href.Empty();
  list.Init();
  titled->WriteAttributes(list, 0);
  EXPECT_EQ(Written(list, ATTR_ALT), "(none)");
  EXPECT_EQ(Written(list, ATTR_TITLE), "(none)");
  EXPECT_EQ(Written(list, ATTR_TARGET), "(none)");
  EXPECT_EQ(Written(list, ATTR_HREF), "(none)");
  list.Free();
  titled->alt = u"Start";
  list.Init();
  // With a single attribute asked for, TITLE still follows ALT, while the others stay as copied
  // from the run.
  titled->WriteAttributes(list, ATTR_ALT);
  EXPECT_EQ(Written(list, ATTR_ALT), "Start");
  EXPECT_EQ(Written(list, ATTR_TITLE), "Start");
  EXPECT_EQ(Written(list, ATTR_COORDS), "1,1,5,5") << "only ALT was asked for; COORDS is the run's";
  list.Free();
}

TEST(ImageMapShapeGeometryTest, AHandleTakesPointsFiveLeftOrAboveButNotFiveRightOrBelow) {
  CImageMapRect rect;
  rect.bounds = RECT{20, 20, 60, 50};
  struct Case {
    POINT p;
    int handle;
  };
  // The hit square runs from 5 before the corner to 4 after it. For the corner at 20,20 that is 15
  // to 24 on each axis, so 24,24 hits and 25,20 misses. At the bottom right corner 60,50 the point
  // 60,45 still hits and 65,50 doesn't.
  const Case cases[] = {{{15, 20}, 0}, {{20, 15}, 0},  {{24, 24}, 0}, {{25, 20}, -1}, {{20, 25}, -1},
                        {{60, 45}, 2}, {{65, 50}, -1}, {{56, 50}, 2}, {{15, 50}, 3},  {{60, 15}, 1}};
  for (const Case& c : cases) EXPECT_EQ(rect.HitTestHandle(c.p), c.handle) << c.p.x << "," << c.p.y;
  CImageMapCircle circle;
  circle.bounds = RECT{0, 0, 20, 20};
  // Handles 4 to 7 are the middles of the top, right, bottom and left sides of the circle's
  // square.
  EXPECT_EQ(circle.HitTestHandle(POINT{10, 0}), 4);
  EXPECT_EQ(circle.HitTestHandle(POINT{20, 10}), 5);
  EXPECT_EQ(circle.HitTestHandle(POINT{10, 20}), 6);
  EXPECT_EQ(circle.HitTestHandle(POINT{0, 10}), 7);
  EXPECT_TRUE(circle.HitTest(POINT{10, 10}));
  // From the centre 10,10 this point is about 12.7 away, more than the radius of 10.
  EXPECT_FALSE(circle.HitTest(POINT{1, 1})) << "outside the round shape, inside its square";
}

TEST(ImageMapShapeGeometryTest, ShiftKeepsADrawnRectangleSquareAndACircleIsAlwaysSquare) {
  std::unique_ptr<CImageMapShape> rect = CreateImageMapShapeAtPoint(1, POINT{0, 0});
  rect->BeginDrag(POINT{0, 0});
  // With Shift the longer side counts: 30 across and 10 down becomes 30 by 30.
  rect->DragTo(POINT{30, 10}, true, false);
  rect->EndDrag(POINT{30, 10});
  EXPECT_EQ(rect->GetCoordsText(), CString(u"0,0,30,30"));

  std::unique_ptr<CImageMapShape> free = CreateImageMapShapeAtPoint(1, POINT{40, 40});
  free->BeginDrag(POINT{40, 40});
  // Drawn up and to the left, so the anchor 40,40 ends as the bottom right corner.
  free->DragTo(POINT{10, 30}, false, false);
  free->EndDrag(POINT{10, 30});
  EXPECT_EQ(free->GetCoordsText(), CString(u"10,30,40,40")) << "normalised";

  std::unique_ptr<CImageMapShape> circle = CreateImageMapShapeAtPoint(0, POINT{10, 10});
  circle->BeginDrag(POINT{10, 10});
  // The pointer went 20 across and 40 down. The longer way gives the square 10,10 to 50,50, hence
  // centre 30,30 and radius 20, without Shift.
  circle->DragTo(POINT{30, 50}, false, false);
  circle->EndDrag(POINT{30, 50});
  EXPECT_EQ(circle->GetCoordsText(), CString(u"30,30,20"));
}

TEST(ImageMapShapeGeometryTest, ACircleResizedByAHandleStaysRoundInEvenSteps) {
  CImageMapCircle circle;
  circle.bounds = RECT{10, 10, 30, 30};
  circle.BeginDrag(POINT{30, 20});  // the right handle
  // Five pixels to the right widen the square by 4, an even number that keeps centre and radius
  // whole: 10,8 to 34,32.
  circle.DragTo(POINT{35, 20}, false, false);
  EXPECT_EQ(circle.GetCoordsText(), CString(u"22,20,12")) << "4 of the 5 pixels taken";
  // Six pixels from the press, not one more than the last step, so the side is 20 + 6 = 26.
  circle.DragTo(POINT{36, 20}, false, false);
  circle.EndDrag(POINT{36, 20});
  const RECT b = circle.GetBounds();
  EXPECT_EQ(b.right - b.left, b.bottom - b.top);
  EXPECT_EQ(b.right - b.left, 26);
  // The square now starts at 10,7 with a side of 26. Adding 4 makes the side 30, so the centre is
  // 25,22 and the radius 15.
  EXPECT_TRUE(circle.ResizeBy(0, 0, 4, 0));
  EXPECT_EQ(circle.GetCoordsText(), CString(u"25,22,15")) << "grows from its top left corner";
  EXPECT_FALSE(circle.ResizeBy(0, 0, 0, 0));
}

TEST(ImageMapShapeGeometryTest, APolygonMovesItsTakenVertexAndScales) {
  CImageMapPoly poly;
  poly.InitAtPoint(POINT{0, 0});
  // InitAtPoint() already placed vertex 0, so the first added point has index 1.
  EXPECT_EQ(poly.AddPoint(POINT{10, 0}), 1);
  EXPECT_EQ(poly.AddPoint(POINT{10, 10}), 2);
  // Presses one pixel off the vertex 10,10, within its handle. The drag then adds the pointer's
  // way, 4 and 10, which gives 14,20 and not the pointer's own 15,19.
  poly.BeginDrag(POINT{11, 9});
  EXPECT_EQ(poly.dragPoint, 2);
  poly.DragTo(POINT{15, 19}, false, false);
  EXPECT_EQ(poly.GetCoordsText(), CString(u"0,0,10,0,14,20"));
  // Doubles x and, with a factor of 0, leaves y alone.
  EXPECT_TRUE(poly.ScaleBy(2, 0));
  EXPECT_EQ(poly.GetCoordsText(), CString(u"0,0,20,0,28,20"));
  EXPECT_FALSE(poly.ResizeBy(1, 1, 1, 1));
  EXPECT_FALSE(poly.MoveBy(0, 0));
}

}  // namespace
