// The display of a map's hotspots: selecting with the pointer, drawing with
// the three tools, moving and resizing with the arrow keys, aligning and
// sizing alike, and what it hands back for the document.
#include "images/maps/image_map_display.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/items/view_item_interaction.h"
#include "engine/layout/objects/view_item_graphic_state.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"
#include "engine/view/services/view_services_double.h"
#include "platform/win/input/window_input.h"

namespace {

// An edit whose flags do not keep a map's selection.
constexpr int kRowspanOpcode = 140;

// Areas go into one MAP, and a display built afterwards reads them with the fixture's state as its
// active one. Displays are locals of the tests, so they are gone before the state they point to.
class ImageMapDisplayTest : public ::testing::Test {
 protected:
  ::Run* Area(const char16_t* shape, const char16_t* coords) {
    ::Run* area = tree.EmptyTag(map, TAG_AREA);
    area->SetAttribute(ATTR_SHAPE, shape, nullptr);
    area->SetAttribute(ATTR_COORDS, coords, nullptr);
    return area;
  }
  // Call this after the areas are added, since the constructor reads the MAP.
  std::unique_ptr<CImageMapDisplay> Display() {
    auto display = std::make_unique<CImageMapDisplay>(map, CString(u"m"), 0);
    display->AttachState(&state, true);
    return display;
  }
  static std::vector<CString> Coords(const CImageMapDisplay& display) {
    std::vector<CString> coords;
    for (int i = 0; i < display.ShapeCount(); ++i) coords.push_back(display.Shape(i)->GetCoordsText());
    return coords;
  }
  // Press and release fall on the same point, so nothing is dragged. The result is that of the
  // press, not of the release.
  static bool Click(CImageMapDisplay& display, POINT p, bool shift) {
    const bool taken = display.BeginDrag(p, shift);
    display.EndDrag(p);
    return taken;
  }

  ViewServicesDouble services;
  // Must stay declared before map, whose initialiser builds the MAP element in this tree.
  TestTree tree;
  ::Run* map = tree.Element(tree.Top(), TAG_MAP);
  ViewItemGraphicState state;
};

TEST_F(ImageMapDisplayTest, ShiftClickTogglesAnAreaAndAPlainClickSelectsOneAlone) {
  ::Run* a = Area(u"rect", u"0,0,20,20");
  ::Run* b = Area(u"rect", u"30,0,50,20");
  std::unique_ptr<CImageMapDisplay> display = Display();
  EXPECT_TRUE(display->AreAllSelected() == false);
  EXPECT_TRUE(Click(*display, POINT{5, 5}, false));
  EXPECT_EQ(state.selectedAreas, std::vector<::Run*>({a}));
  EXPECT_TRUE(Click(*display, POINT{35, 5}, true));
  // The list keeps the order of selection, which the sizing later depends on.
  EXPECT_EQ(state.selectedAreas, std::vector<::Run*>({a, b}));
  EXPECT_TRUE(display->AreAllSelected());
  EXPECT_TRUE(Click(*display, POINT{5, 5}, true)) << "Shift on a selected area deselects it";
  EXPECT_EQ(state.selectedAreas, std::vector<::Run*>({b}));
  EXPECT_TRUE(Click(*display, POINT{5, 5}, false));
  EXPECT_EQ(state.selectedAreas, std::vector<::Run*>({a})) << "a plain click selects one alone";
  // The point lies outside both rectangles, and the selection made before must survive the miss.
  EXPECT_FALSE(Click(*display, POINT{100, 100}, false)) << "a miss takes nothing";
  EXPECT_EQ(state.selectedAreas, std::vector<::Run*>({a}));
  EXPECT_EQ(state.mapRun, map);
}

TEST_F(ImageMapDisplayTest, DraggingSelectedAreasMovesThemAsOneStep) {
  Area(u"rect", u"0,0,20,20");
  Area(u"circle", u"40,10,5");
  std::unique_ptr<CImageMapDisplay> display = Display();
  display->SelectAll(true);
  // The press lands inside the rectangle, which is already selected, so the whole selection is
  // dragged and not this area alone.
  ASSERT_TRUE(display->BeginDrag(POINT{5, 5}, false));
  EXPECT_EQ(display->DragMode(), kHotspotDragMove);
  EXPECT_TRUE(display->Drag(POINT{7, 8}, false, false));
  EXPECT_FALSE(display->Drag(POINT{7, 8}, false, false)) << "the same point changes nothing";
  // The steps add up: (2,3) from the first and (2,2) from this one move everything by (4,5). The
  // rectangle becomes 4,5,24,25 and the circle's centre goes from 40,10 to 44,15 with its radius
  // unchanged.
  EXPECT_TRUE(display->Drag(POINT{9, 10}, false, false));
  EXPECT_TRUE(display->EndDrag(POINT{9, 10}));
  EXPECT_EQ(display->LastDragKind(), kHotspotDragMove);
  EXPECT_EQ(Coords(*display), std::vector<CString>({u"4,5,24,25", u"44,15,5"}));
  EXPECT_EQ(display->GetPendingEdit()->GetOpcode(), 55);
  std::vector<ImageMapAreaEdit> edits;
  ASSERT_TRUE(display->CollectAreaEdits(&edits, ATTR_COORDS));
  ASSERT_EQ(edits.size(), 2u);
  // The circle was added second and comes first in the edits.
  EXPECT_EQ(CString(AttrList::GetStringValue(&edits[0].attributes, ATTR_COORDS, u"")), CString(u"44,15,5"))
      << "last to first";
  // The attribute lists are released by hand once they have been checked.
  for (ImageMapAreaEdit& edit : edits) edit.attributes.Free();
}

TEST_F(ImageMapDisplayTest, ArrowKeysMoveOrResizeTheSelectedAreas) {
  struct Case {
    int key;
    bool resize, large;
    std::vector<CString> coords;
    int opcode;
  };
  // With a step of 1 the large flag gives 10 pixels and its absence 1. Resizing moves the right or
  // bottom edge and leaves the left and top, so 0,0,20,20 becomes 0,0,30,20. The third rectangle
  // is not selected and must stay put in each row. The opcode is 56 for a resize and 55 for a
  // move.
  const Case cases[] = {
      {VK_RIGHT, true, true, {u"0,0,30,20", u"30,0,60,20", u"100,0,110,10"}, 56},
      {VK_DOWN, true, false, {u"0,0,20,21", u"30,0,50,21", u"100,0,110,10"}, 56},
      {VK_LEFT, false, false, {u"-1,0,19,20", u"29,0,49,20", u"100,0,110,10"}, 55},
      {VK_UP, false, true, {u"0,-10,20,10", u"30,-10,50,10", u"100,0,110,10"}, 55},
  };
  ::Run* a = Area(u"rect", u"0,0,20,20");
  ::Run* b = Area(u"rect", u"30,0,50,20");
  Area(u"rect", u"100,0,110,10");
  for (const Case& c : cases) {
    // A fresh display per row starts from the original coordinates again, because the arrow keys
    // change the shapes and not the AREA attributes.
    std::unique_ptr<CImageMapDisplay> display = Display();
    state.SetSelected(a, 1);
    state.SetSelected(b, 1);
    ASSERT_TRUE(display->OnArrowKey(c.key, 1, c.resize, c.large));
    EXPECT_EQ(Coords(*display), c.coords);
    EXPECT_EQ(display->GetPendingEdit()->GetOpcode(), c.opcode);
  }
  std::unique_ptr<CImageMapDisplay> display = Display();
  EXPECT_FALSE(display->OnArrowKey(VK_HOME, 1, false, false));
  // Clearing the selection leaves a valid arrow key with nothing to act on.
  state.Clear();
  EXPECT_FALSE(display->OnArrowKey(VK_RIGHT, 1, false, false)) << "nothing selected";
}

TEST_F(ImageMapDisplayTest, TheToolsDrawNewAreasAndOnlyAPolygonSurvivesWithoutAMove) {
  std::unique_ptr<CImageMapDisplay> display = Display();
  // The services' tracking mode picks the tool: 5 draws a rectangle, 6 a circle and 7 a polygon.
  services.trackingMode = 5;
  ASSERT_TRUE(display->BeginDrag(POINT{10, 10}, false));
  EXPECT_FALSE(display->EndDrag(POINT{10, 10})) << "an empty rectangle is dropped";
  services.trackingMode = 6;
  ASSERT_TRUE(display->BeginDrag(POINT{10, 10}, false));
  EXPECT_FALSE(display->EndDrag(POINT{10, 10})) << "an empty circle is dropped";
  EXPECT_EQ(display->ShapeCount(), 0);
  services.trackingMode = 7;
  // One press already gives a polygon its first vertex, so it has something to keep where the
  // other two have no extent.
  ASSERT_TRUE(display->BeginDrag(POINT{10, 10}, false));
  EXPECT_TRUE(display->EndDrag(POINT{10, 10})) << "a polygon of one vertex stays";
  EXPECT_EQ(display->LastDragKind(), kHotspotDragNew);
  services.trackingMode = 5;
  ASSERT_TRUE(display->BeginDrag(POINT{0, 0}, false));
  // Shift makes the rectangle a square on the longer side: the pointer is at 30,10 and the result
  // is 30 by 30.
  display->Drag(POINT{30, 10}, true, false);
  EXPECT_TRUE(display->EndDrag(POINT{30, 10}));
  // New shapes are appended, so the polygon drawn earlier keeps index 0.
  EXPECT_EQ(Coords(*display), std::vector<CString>({u"10,10", u"0,0,30,30"}));
  std::vector<ImageMapAreaEdit> edits;
  // Just the area of the latest gesture is handed back, not the polygon drawn before it. Its null
  // area marks it as new, and it carries a placeholder HREF besides its shape and coordinates.
  ASSERT_TRUE(display->CollectAreaEdits(&edits, 0));
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0].area, nullptr);
  EXPECT_EQ(CString(AttrList::GetStringValue(&edits[0].attributes, ATTR_COORDS, u"")), CString(u"0,0,30,30"));
  EXPECT_EQ(CString(AttrList::GetStringValue(&edits[0].attributes, ATTR_HREF, u"")), CString(u"#"));
  EXPECT_EQ(CString(AttrList::GetStringValue(&edits[0].attributes, ATTR_SHAPE, u"")).CompareNoCase(u"rect"), 0);
  edits[0].attributes.Free();
  RunRange at;
  ASSERT_TRUE(display->GetInsertRange(&at));
  // The MAP has no AREA runs and none is selected, so the new one goes in at the MAP itself.
  EXPECT_EQ(at.start.run, map);
  services.trackingMode = 9;
  EXPECT_FALSE(display->BeginDrag(POINT{0, 0}, false)) << "no tool of the map's";
}

TEST_F(ImageMapDisplayTest, ThePolygonToolAddsAVertexToTheSelectedPolygon) {
  ::Run* poly = Area(u"poly", u"0,0,20,0,20,20");
  std::unique_ptr<CImageMapDisplay> display = Display();
  state.SetSelected(poly, 1);
  services.trackingMode = 7;
  // With a polygon selected, a press away from its vertices appends a fourth one at 0,20 and drags
  // it, so the mode is reshape and not new.
  ASSERT_TRUE(display->BeginDrag(POINT{0, 20}, false));
  EXPECT_EQ(display->DragMode(), kHotspotDragReshape);
  // The added vertex follows the pointer by (2,4) and ends at 2,24, while the three old ones stay.
  display->Drag(POINT{2, 24}, false, false);
  EXPECT_TRUE(display->EndDrag(POINT{2, 24}));
  EXPECT_EQ(Coords(*display), std::vector<CString>({u"0,0,20,0,20,20,2,24"}));
  EXPECT_EQ(display->GetPendingEdit()->GetOpcode(), 56);
  RunRange at;
  ASSERT_TRUE(display->GetInsertRange(&at));
  EXPECT_EQ(at.start.run, poly) << "after the last selected area";
}

TEST_F(ImageMapDisplayTest, AHandleOfASelectedAreaReshapesItThroughAWorkingCopy) {
  ::Run* a = Area(u"rect", u"10,10,40,30");
  std::unique_ptr<CImageMapDisplay> display = Display();
  state.SetSelected(a, 1);
  // The three points are a corner handle, the inside of the area and a spot outside it. The last
  // gives 0, no cursor of the map's own.
  EXPECT_EQ(display->GetCursor(POINT{40, 30}), kImageMapHandleCursor);
  EXPECT_EQ(display->GetCursor(POINT{20, 20}), kCursorArrow);
  EXPECT_EQ(display->GetCursor(POINT{90, 90}), 0);
  ASSERT_TRUE(display->BeginDrag(POINT{40, 30}, false));
  EXPECT_EQ(display->DragMode(), kHotspotDragReshape);
  // The corner is pulled by (10,5). The working copy takes the change first, and the release
  // carries it over to the area as 10,10,50,35.
  display->Drag(POINT{50, 35}, false, false);
  EXPECT_EQ(Coords(*display), std::vector<CString>({u"10,10,40,30"})) << "the area waits for the release";
  EXPECT_TRUE(display->EndDrag(POINT{50, 35}));
  EXPECT_EQ(Coords(*display), std::vector<CString>({u"10,10,50,35"}));
  EXPECT_EQ(display->GetPendingEdit()->GetOpcode(), 56);
  std::vector<ImageMapAreaEdit> edits;
  ASSERT_TRUE(display->CollectAreaEdits(&edits, ATTR_COORDS));
  EXPECT_EQ(edits[0].area, a);
  for (ImageMapAreaEdit& edit : edits) edit.attributes.Free();
}

TEST_F(ImageMapDisplayTest, AreasInsideLocksAreSkipped) {
  Area(u"rect", u"0,0,10,10");
  // The rectangle between the two lock tags gets no shape, and reading resumes after the end tag.
  // A shape's index is therefore not its AREA's position in the MAP.
  tree.EmptyTag(map, TAG_QV_BEGINLOCK);
  Area(u"rect", u"20,0,30,10");
  tree.EmptyTag(map, TAG_QV_ENDLOCK);
  Area(u"circle", u"50,50,5");
  std::unique_ptr<CImageMapDisplay> display = Display();
  EXPECT_EQ(Coords(*display), std::vector<CString>({u"0,0,10,10", u"50,50,5"}));
}

TEST_F(ImageMapDisplayTest, AligningAndSizingTakeTheReferenceArea) {
  ::Run* a = Area(u"rect", u"10,10,30,20");
  ::Run* b = Area(u"rect", u"5,40,45,60");
  ::Run* p = Area(u"poly", u"60,0,70,0,70,10");
  std::unique_ptr<CImageMapDisplay> display = Display();
  state.SetSelected(a, 1);
  state.SetSelected(b, 1);
  state.SetSelected(p, 1);
  std::vector<ViewImageMap::AreaCoords> changed;
  // The left edges are 10, 5 and 60, so b is the reference. The other two move by -5 and -55, and
  // b, being unchanged, is not among the two reported.
  ASSERT_TRUE(display->AlignAreas(state, u"left", &changed));
  EXPECT_EQ(Coords(*display), std::vector<CString>({u"5,10,25,20", u"5,40,45,60", u"5,0,15,0,15,10"}));
  EXPECT_EQ(changed.size(), 2u);
  // An unknown side is refused before anything moves and leaves the list as it was, hence the
  // clear before the next call.
  EXPECT_FALSE(display->AlignAreas(state, u"middle", &changed));
  EXPECT_TRUE(display->CanMakeSameSize(state));
  changed.clear();
  // Deselecting and selecting b again puts it at the end of the selection, where the polygon
  // stood, and so makes it the reference for the size.
  state.SetSelected(b, 0);
  state.SetSelected(b, 1);
  // The width of b is 40 and that of a is 20, so the right edge of a goes from 25 to 45.
  ASSERT_TRUE(display->MakeSameSize(state, true, &changed));
  EXPECT_EQ(Coords(*display), std::vector<CString>({u"5,10,45,20", u"5,40,45,60", u"5,0,15,0,15,10"}))
      << "the last selected area is the reference; a polygon keeps its size";
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].area, a);
}

TEST_F(ImageMapDisplayTest, AnEditOfTheMapDropsTheSelectionUnlessItKeepsIt) {
  ::Run* a = Area(u"rect", u"0,0,10,10");
  std::unique_ptr<CImageMapDisplay> display = Display();
  state.SetSelected(a, 1);
  RunRange inside;
  // The range covers a single AREA, which is enough to count as touching the map.
  inside.SetRunSpan(a, a);
  EXPECT_TRUE(display->OnDocumentEdit(inside, 55));
  EXPECT_TRUE(state.HasSelection()) << "moves keep the selection";
  // The result is true in both cases: it says that the map was touched, not that the selection was
  // dropped.
  EXPECT_TRUE(display->OnDocumentEdit(inside, kRowspanOpcode));
  EXPECT_FALSE(state.HasSelection());
  // The state outlives the display here, so the destructor has to clear its pointer back.
  display.reset();
  EXPECT_EQ(state.display, nullptr) << "the state is let go with the display";
}

}  // namespace
