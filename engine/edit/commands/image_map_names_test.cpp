/*
 * Runs small pages opened from HTML text through the choice of free map names and ids, the link
 * between an image and its map, the scaling of area coordinates and the renaming of maps in a
 * fragment about to be pasted. The naming tests call the free functions directly, while the tests
 * for image size, areas and attribute lists go through SelectionCommand. Where a command is tested
 * for undo, the page tree is taken before it, after it, after Undo and after Redo, and the step
 * counter must have moved by exactly one. Two fixtures derive from the first to add an attribute
 * list and loose runs.
 */
#include "engine/edit/commands/image_map_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/edit/commands/image_map_links.h"
#include "engine/edit/commands/marked_cells_test_support.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/runs/run_factory.h"

namespace {

class ImageMapNamesTest : public EditTestPage {
 protected:
  // Start and end both lie on the one run, so the commands under test see that run as the selected
  // range.
  RunRange Span(::Run* run) {
    RunRange range;
    range.SetRunSpan(run, run);
    return range;
  }
  CString Attr(::Run* run, int attrId) {
    CString value;
    run->GetAttributeInto(attrId, u"", value, false);
    return value;
  }
  // The tests compare this number before and after a command, so they do not depend on how many
  // steps opening the page took.
  int Steps() { return doc_->GetHistory().StepNumber(); }
};

TEST_F(ImageMapNamesTest, UniqueMapNamesCountUpFromTwo) {
  struct Case {
    const char* maps;
    const char16_t* prefix;
    const char16_t* expected;
  };
  // On the second page Map is taken and "map2" blocks Map2 because case is ignored, so the count
  // goes on to Map3. With the prefix "logo" the number follows the whole of "logoMap", and a page
  // map called plain Map does not stand in its way.
  const std::vector<Case> cases = {
      {"", u"", u"Map"},
      {"<map name=\"Map\"></map><map name=\"map2\"></map>", u"", u"Map3"},
      {"<map name=\"logoMap\"></map>", u"logo", u"logoMap2"},
      {"<map name=\"Map\"></map>", u"logo", u"logoMap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maps);
    Open(std::string("<p>x</p>") + c.maps);
    EXPECT_EQ(MakeUniqueMapName(*doc_, c.prefix, nullptr), CString(c.expected));
  }
}

TEST_F(ImageMapNamesTest, FindsMapsByNameIgnoringCaseAndTheHash) {
  Open("<p><img src=\"a.gif\" usemap=\"#Map\"></p><map name=\"first\"></map><map name=\"Map\"></map>");
  // FindTag counts from 0, so index 1 is the second MAP; "#map" reaches it with the hash dropped
  // and the case ignored.
  EXPECT_EQ(FindMapByName(*doc_, u"#map"), FindTag(TAG_MAP, 1));
  EXPECT_EQ(FindMapByName(*doc_, u"FIRST"), FindTag(TAG_MAP, 0));
  EXPECT_EQ(FindMapByName(*doc_, u"none"), nullptr);
  EXPECT_EQ(FindMapByName(*doc_, u""), nullptr);

  EXPECT_FALSE(IsMapNameFree(*doc_, u"map", nullptr));
  EXPECT_TRUE(IsMapNameFree(*doc_, u"other", nullptr));
  // No map carries the empty name, yet it is not free either, so a caller cannot end up using it
  // as a name.
  EXPECT_FALSE(IsMapNameFree(*doc_, u"", nullptr));
  // The image being replaced uses Map: its map does not count as taken.
  const RunRange replaced = Span(FindTag(TAG_P, 0));
  // The excluded range is the paragraph with the image, not the map, which lies outside it. The
  // map's name is given up because the image that uses it goes away.
  EXPECT_TRUE(IsMapNameFree(*doc_, u"Map", &replaced));
  EXPECT_EQ(MakeUniqueMapName(*doc_, u"", &replaced), CString(u"Map"));
}

TEST_F(ImageMapNamesTest, IdsAreFreeByExactCaseButMadeUniqueIgnoringIt) {
  Open("<p id=\"Box\">x</p><p id=\"box2\">y</p>");
  EXPECT_FALSE(IsIdFree(*doc_, u"Box", nullptr));
  // The exact comparison sees "box" and "Box" as two ids.
  EXPECT_TRUE(IsIdFree(*doc_, u"box", nullptr));
  EXPECT_FALSE(IsIdFree(*doc_, u"", nullptr));
  const RunRange first = Span(FindTag(TAG_P, 0));
  EXPECT_TRUE(IsIdFree(*doc_, u"Box", &first));
  // Here case is ignored: "box" meets "Box" and "box2" is on the page, so "box3" is the first one
  // left. With the first paragraph excluded below, "Box" no longer counts and the plain base is
  // returned at once, although "box2" is still there.
  EXPECT_EQ(MakeUniqueId(*doc_, u"box", nullptr), CString(u"box3"));
  EXPECT_EQ(MakeUniqueId(*doc_, u"box", &first), CString(u"box"));
}

TEST_F(ImageMapNamesTest, LinkingAnImageToAMapSetsUsemapAndNoBorder) {
  Open("<p><img src=\"a.gif\"><img src=\"b.gif\" border=\"2\"></p>");
  // The name goes in without a hash and is stored with one. The first image has no BORDER and gets
  // 0; the second keeps the 2 it was written with.
  LinkImageToMap(*doc_, FindTag(TAG_IMG, 0), u"logoMap");
  LinkImageToMap(*doc_, FindTag(TAG_IMG, 1), u"Map");
  EXPECT_EQ(Attr(FindTag(TAG_IMG, 0), ATTR_USEMAP), CString(u"#logoMap"));
  EXPECT_EQ(Attr(FindTag(TAG_IMG, 0), ATTR_BORDER), CString(u"0"));
  EXPECT_EQ(Attr(FindTag(TAG_IMG, 1), ATTR_BORDER), CString(u"2"));
}

TEST_F(ImageMapNamesTest, AreaCoordinatesScaleByAxis) {
  struct Case {
    const char16_t* coords;
    const char16_t* shape;
    double x;
    double y;
    const char16_t* expected;
  };
  // A factor of 0 leaves its axis alone: with 2 and 0 the rectangle's x values double and its y
  // values stay. A circle's radius takes the smaller factor, 8 * 0.25 = 2, or the one that is not
  // 0, 8 * 0.5 = 4. Coordinates that do not parse come back unchanged, and spaces after the commas
  // are dropped.
  const std::vector<Case> cases = {
      {u"10,20,30,40", u"rect", 0.5, 0.5, u"5,10,15,20"},   {u"10, 20, 30, 40", u"rect", 2, 0, u"20,20,60,40"},
      {u"10,20,8", u"circle", 0.5, 0.25, u"5,5,2"},         {u"10,20,8", u"circle", 0, 0.5, u"10,10,4"},
      {u"1,3,5,7,9,11", u"poly", 0.5, 0.5, u"1,2,3,4,5,6"}, {u"10,abc", u"rect", 0.5, 0.5, u"10,abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(CString(c.coords).View()));
    EXPECT_EQ(ScaleAreaCoords(c.coords, c.shape, c.x, c.y), CString(c.expected));
  }
}

TEST_F(ImageMapNamesTest, HalvingAnImageHalvesItsMapAreasInOneStep) {
  Open(
      "<p><img src=\"a.gif\" width=\"200\" height=\"100\" usemap=\"#Map\"></p>"
      "<map name=\"Map\"><area shape=\"rect\" coords=\"20,10,100,60\" href=\"a.html\"></map>");
  KeepSourceLayout();
  const std::string before = Tree();
  const int steps = Steps();
  SelectionCommand command(*doc_);
  ::Run* image = FindTag(TAG_IMG, 0);
  // 200 to 100 and 100 to 50 give the factor 0.5 on both axes, so the area 20,10,100,60 must
  // become 10,5,50,30.
  ASSERT_EQ(command.SetImageSize(Span(image), image, u"100", u"50"), 1);
  EXPECT_EQ(Attr(FindTag(TAG_IMG, 0), ATTR_WIDTH), CString(u"100"));
  EXPECT_EQ(Attr(FindTag(TAG_IMG, 0), ATTR_HEIGHT), CString(u"50"));
  EXPECT_EQ(Attr(FindTag(TAG_AREA, 0), ATTR_COORDS), CString(u"10,5,50,30"));
  // The image's two attributes and the area of another element are changed in the same step, so
  // one Undo must bring all of them back.
  EXPECT_EQ(Steps(), steps + 1);
  const std::string after = Tree();
  Undo();
  EXPECT_EQ(Tree(), before);
  Redo();
  EXPECT_EQ(Tree(), after);
}

TEST_F(ImageMapNamesTest, ImageSizeRequests) {
  struct Case {
    const char16_t* width;
    const char16_t* height;
    int answer;
    const char* image;
    const char* coords;
  };
  // The area starts as 20,10,100,60. In the first case the height goes from 100 to 200, so y
  // values 10 and 60 double to 20 and 120 while x values 20 and 100 stay.
  const std::vector<Case> cases = {
      // "dontset" leaves WIDTH; only HEIGHT and the y coordinates change.
      {u"dontset", u"200", 1, "<img src=\"a.gif\" width=\"200\" height=\"200\" usemap=\"#Map\">", "20,20,100,120"},
      // A percentage is no pixel count: the map stays.
      {u"50%", u"dontset", 1, "<img src=\"a.gif\" width=\"50%\" height=\"100\" usemap=\"#Map\">", "20,10,100,60"},
      // An empty text removes the attribute.
      {u"", u"dontset", 1, "<img src=\"a.gif\" height=\"100\" usemap=\"#Map\">", "20,10,100,60"},
      // The same size (case aside) changes nothing.
      {u"200", u"DONTSET", 0, "<img src=\"a.gif\" width=\"200\" height=\"100\" usemap=\"#Map\">", "20,10,100,60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    // The page is opened anew for each case, so every request starts from 200 by 100 and from the
    // same coordinates.
    Open(
        "<p><img src=\"a.gif\" width=\"200\" height=\"100\" usemap=\"#Map\"></p>"
        "<map name=\"Map\"><area shape=\"rect\" coords=\"20,10,100,60\"></map>");
    KeepSourceLayout();
    SelectionCommand command(*doc_);
    ::Run* image = FindTag(TAG_IMG, 0);
    EXPECT_EQ(command.SetImageSize(Span(image), image, c.width, c.height), c.answer);
    const std::string body = Body();
    // The whole tag is searched for, so a wrong attribute, one left over or a changed order fails
    // too.
    EXPECT_NE(body.find(c.image), std::string::npos) << body;
    EXPECT_EQ(pl::ToUtf8(Attr(FindTag(TAG_AREA, 0), ATTR_COORDS).View()), c.coords);
  }
}

}  // namespace

namespace {

class AddImageMapAreaTest : public ImageMapNamesTest {
 protected:
  // The list is returned with its values set and the test that asked for it calls Free on it.
  AttrList AreaAttributes() {
    AttrList list;
    list.Init();
    list.SetStringValue(ATTR_SHAPE, u"rect");
    list.SetStringValue(ATTR_COORDS, u"1,2,3,4");
    return list;
  }
};

TEST_F(AddImageMapAreaTest, TheFirstAreaMakesTheMapBesideTheImageOrAtTheEndOfBody) {
  struct Case {
    const char* body;
    bool inTable;
  };
  // In a paragraph the new map becomes a sibling of the image. In a table cell it is put directly
  // under BODY instead, outside the table.
  for (const Case& c : {Case{"<p><img src=\"a.gif\" name=\"logo\"></p><p>end</p>", false},
                        Case{"<table><tr><td><img src=\"a.gif\" name=\"logo\"></td></tr></table><p>end</p>", true}}) {
    SCOPED_TRACE(c.body);
    Open(c.body);
    KeepSourceLayout();
    const std::string before = Tree();
    const int steps = Steps();
    SelectionCommand command(*doc_);
    // The range goes in unset, which asks for a new map, and comes back starting at the map that
    // was made.
    RunRange mapRange;
    AttrList area = AreaAttributes();
    ASSERT_EQ(command.AddImageMapArea(Span(FindTag(TAG_IMG, 0)), mapRange, area), 1);
    // The list can go right after the command, since the checks below read the coordinates from
    // the page.
    area.Free();
    ::Run* map = FindTag(TAG_MAP, 0);
    // The checks below read through this pointer, so a page without a map must end the test here.
    ASSERT_NE(map, nullptr);
    // The image's NAME "logo" is the prefix: "logo" + "Map".
    EXPECT_EQ(Attr(map, ATTR_NAME), CString(u"logoMap"));
    EXPECT_EQ(mapRange.start.run, map);
    ::Run* image = FindTag(TAG_IMG, 0);
    EXPECT_EQ(Attr(image, ATTR_USEMAP), CString(u"#logoMap"));
    EXPECT_EQ(Attr(image, ATTR_BORDER), CString(u"0"));
    ASSERT_NE(FindTag(TAG_AREA, 0), nullptr);
    EXPECT_EQ(FindTag(TAG_AREA, 0)->parent, map);
    EXPECT_EQ(Attr(FindTag(TAG_AREA, 0), ATTR_COORDS), CString(u"1,2,3,4"));
    if (c.inTable)
      EXPECT_EQ(map->parent, doc_->GetBodyRun());
    else
      EXPECT_EQ(map->parent, image->parent);
    // The new map, its area and the image's USEMAP and BORDER all belong to one step.
    EXPECT_EQ(Steps(), steps + 1);
    const std::string after = Tree();
    Undo();
    EXPECT_EQ(Tree(), before);
    Redo();
    EXPECT_EQ(Tree(), after);
  }
}

TEST_F(AddImageMapAreaTest, AFurtherAreaGoesWhereTheMapRangeIs) {
  Open("<p><img src=\"a.gif\" usemap=\"#Map\"></p><map name=\"Map\"><area shape=\"circle\" coords=\"5,5,5\"></map>");
  SelectionCommand command(*doc_);
  RunRange mapRange;
  ::Run* map = FindTag(TAG_MAP, 0);
  // The position just inside the start of the map puts the new area before the circle, so the new
  // one is found at index 0 and the old one moves to index 1.
  mapRange.Set(map, kOffsetInsideStart, map, kOffsetInsideStart, 2);
  AttrList area = AreaAttributes();
  ASSERT_EQ(command.AddImageMapArea(Span(FindTag(TAG_IMG, 0)), mapRange, area), 1);
  area.Free();
  // The image already has a map, so no second one may appear.
  EXPECT_EQ(FindTag(TAG_MAP, 1), nullptr);
  EXPECT_EQ(FindTag(TAG_AREA, 1)->parent, map);
  EXPECT_EQ(Attr(FindTag(TAG_AREA, 0), ATTR_COORDS), CString(u"1,2,3,4"));
  EXPECT_EQ(Attr(FindTag(TAG_AREA, 1), ATTR_COORDS), CString(u"5,5,5"));
}

}  // namespace

namespace {

class PastedMapsTest : public ImageMapNamesTest {
 protected:
  ::Run* Make(bool element, int tag, std::initializer_list<std::pair<int, const char16_t*>> values) {
    AttrList list;
    list.Init();
    for (const auto& [id, text] : values) list.SetStringValue(id, text);
    // An element run can hold children, as a MAP needs to; an empty tag run suits an IMG. The list
    // serves the factory call and is freed before returning.
    RunFactory& factory = doc_->GetRunFactory();
    ::Run* run =
        element ? factory.CreateElement(tag, &list, nullptr) : factory.CreateEmptyTag(tag, &list, nullptr, false);
    list.Free();
    return run;
  }
};

TEST_F(PastedMapsTest, AClashingPastedMapIsRenamedAndItsImagesFollow) {
  Open("<p id=\"m\"><img src=\"a.gif\" usemap=\"#Map\"></p><map name=\"Map\" id=\"m2\"></map>");
  RunFactory& factory = doc_->GetRunFactory();
  ::Run* fragment = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  ::Run* image = Make(false, TAG_IMG, {{ATTR_SRC, u"b.gif"}, {ATTR_USEMAP, u"#map"}});
  ::Run* other = Make(false, TAG_IMG, {{ATTR_SRC, u"c.gif"}, {ATTR_USEMAP, u"#Other"}});
  ::Run* map = Make(true, TAG_MAP, {{ATTR_NAME, u"Map"}, {ATTR_ID, u"m2"}});
  ::Run* free = Make(true, TAG_MAP, {{ATTR_NAME, u"Other"}, {ATTR_ID, u"o"}});
  for (::Run* run : {image, other, map, free}) fragment->AppendChild(run);

  RenamePastedMaps(*doc_, fragment, nullptr);
  EXPECT_EQ(Attr(map, ATTR_NAME), CString(u"MapMap"));
  // "m2" is taken on the page, so 2 is appended to the whole id: "m22", not "m3". The name, in
  // contrast, grows by its prefix, "Map" + "Map".
  EXPECT_EQ(Attr(map, ATTR_ID), CString(u"m22"));
  // The image wrote "#map" in lower case and still follows the renamed map.
  EXPECT_EQ(Attr(image, ATTR_USEMAP), CString(u"#MapMap"));
  EXPECT_EQ(Attr(free, ATTR_NAME), CString(u"Other"));
  EXPECT_EQ(Attr(free, ATTR_ID), CString(u"o"));
  EXPECT_EQ(Attr(other, ATTR_USEMAP), CString(u"#Other"));

  // Pasted over the image that uses the page's Map, the name is free.
  map->SetAttribute(ATTR_NAME, u"Map", nullptr);
  const RunRange replaced = Span(FindTag(TAG_P, 0));
  RenamePastedMaps(*doc_, fragment, &replaced);
  EXPECT_EQ(Attr(map, ATTR_NAME), CString(u"Map"));
  // The fragment was not put into the page, so the test gives it back itself, after the last look
  // at its runs.
  factory.Free(fragment);
}

}  // namespace

namespace {

TEST_F(ImageMapNamesTest, AttributeListsReplaceThoseOfTheMarkedObjectsInOneStep) {
  Open("<table><tr><td align=\"left\">a</td><td>b</td></tr></table>");
  KeepSourceLayout();
  ::Run* table = FindTag(TAG_TABLE, 0);
  // One row with both cells; given no marks, MarkedCells marks them both, so the command finds two
  // objects. CellSelectionData deletes the grid it is given.
  std::vector<std::vector<::Run*>> grid = {{FindTag(TAG_TD, 0), FindTag(TAG_TD, 1)}};
  table->SetSelectionData(new CellSelectionData(new MarkedCells(std::move(grid))));
  AttrList lists[2];
  for (AttrList& list : lists) list.Init();
  // Lists and cells are paired by order: WIDTH goes to the first cell and HEIGHT to the second.
  lists[0].SetStringValue(ATTR_WIDTH, u"10");
  lists[1].SetStringValue(ATTR_HEIGHT, u"20");
  SelectionCommand command(*doc_);
  const std::string before = Tree();
  // Taken before the refused call, so the check for one step further down also shows that the
  // refusal recorded none.
  const int steps = Steps();
  // Fewer lists than objects change nothing.
  EXPECT_EQ(command.SetObjectAttributeLists(Span(table), lists, 1, EditDescriptor(EditTestPage::kTestOpcode)), 0);
  EXPECT_EQ(Tree(), before);
  ASSERT_EQ(command.SetObjectAttributeLists(Span(table), lists, 2, EditDescriptor(EditTestPage::kTestOpcode)), 1);
  for (AttrList& list : lists) list.Free();
  // ALIGN is gone from the first cell: a list replaces the old attributes and is not merged with
  // them.
  EXPECT_EQ(Body(), "<table><tr><td width=\"10\">a</td><td height=\"20\">b</td></tr></table>");
  EXPECT_EQ(Steps(), steps + 1);
  const std::string after = Tree();
  Undo();
  EXPECT_EQ(Tree(), before);
  Redo();
  EXPECT_EQ(Tree(), after);
}

}  // namespace
