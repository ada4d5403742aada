// The layer arranging commands on the selected hotspots of an image map:
// their states, the areas' COORDS the image map hands back written as one
// undoable step, and the stacking order of the map's areas.
#include "engine/view/commands/hotspot_arranging.h"

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/selection/image_map_selection.h"
#include "engine/view/view/paint/view_image_maps.h"
#include "engine/view/view/view_test_window.h"

namespace {

constexpr UINT kAlignLeftId = 32334;
constexpr UINT kSameWidthId = 32152;
constexpr UINT kBringToFrontId = 32408;
constexpr UINT kSendToBackId = 32409;
constexpr UINT kUndoId = 57643;

// Moves every selected area to "<side>,<n>" so that the written COORDS
// show what was asked; same size only for two or more areas.
class RecordingImageMap : public ViewImageMap {
 public:
  using ViewImageMap::ViewImageMap;
  // The number follows the order of the selected areas and is built as one character, so it suits
  // up to ten of them. The second area aligned left gets "left,1".
  bool AlignAreas(const ImageMapSelection& selection, const CString& side, std::vector<AreaCoords>* changed) override {
    int n = 0;
    for (Run* area : selection.selectedAreas)
      changed->push_back({area, CString(side.View()) + CString(u",") + CString(std::u16string(1, u'0' + n++))});
    return !changed->empty();
  }
  // Makes the same size command's state depend on the count, which the first test reads with one
  // and with two areas.
  bool CanMakeSameSize(const ImageMapSelection& selection) override { return selection.selectedAreas.size() > 1; }
  bool MakeSameSize(const ImageMapSelection& selection, bool width, std::vector<AreaCoords>* changed) override {
    for (Run* area : selection.selectedAreas) changed->push_back({area, CString(width ? u"wide" : u"tall")});
    return true;
  }
};

// Stands in for the selection data an image carries. Active and stored state are the same object,
// so whichever is asked for shows the hotspots the test selected.
class HotspotState : public SelectionRunData {
 public:
  SelectionState* GetActiveState() const override { return const_cast<ImageMapSelection*>(&state); }
  SelectionState* GetStoredState() const override { return const_cast<ImageMapSelection*>(&state); }
  ImageMapSelection state;
};

class HotspotArrangingTest : public ViewWindowTest {
 protected:
  // The maker must be installed before a page opens, so that the view builds the recording map
  // instead of the real one.
  HotspotArrangingTest() {
    SetImageMapMaker([](::Run* mapRun, const CString& name, int codePage) -> std::unique_ptr<ViewImageMap> {
      return std::make_unique<RecordingImageMap>(mapRun, name, codePage);
    });
  }
  // The maker is set outside this object, so it is reset here to keep later tests from getting the
  // recording map.
  ~HotspotArrangingTest() override { SetImageMapMaker(nullptr); }

  // The coordinates 1, 2 and 3 are no real shapes; they only tell an untouched area from a
  // rewritten one.
  CorvelView* OpenMap() {
    WritePage("t.html",
              "<html><head><title>t</title></head><body><p><img src=\"images/none.gif\" usemap=\"#m\" width=\"100\" "
              "height=\"100\"></p><map name=\"m\"><area id=\"a\" coords=\"1\"><area id=\"b\" coords=\"2\">"
              "<area id=\"c\" coords=\"3\"></map></body></html>");
    return Open("t.html");
  }
  ::Run* Tagged(int tag, const char16_t* id = nullptr) {
    std::vector<::Run*> stack{doc_->GetBodyRun()};
    // Depth first with the last child taken first, so among several runs of a tag the later
    // sibling is found first. Pass an id where that matters, as for the areas.
    while (!stack.empty()) {
      ::Run* run = stack.back();
      stack.pop_back();
      if (run->IsTagged() && run->tag == tag) {
        const char16_t* value = run->GetAttribute(ATTR_ID, nullptr, false);
        if (!id || (value && std::u16string_view(value) == id)) return run;
      }
      if (run->IsContainer())
        for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) stack.push_back(child);
    }
    return nullptr;
  }
  // The image selected whole with the areas selected in its map.
  void SelectHotspots(CorvelView* view, std::initializer_list<const char16_t*> ids) {
    ::Run* image = Tagged(TAG_IMG);
    ASSERT_NE(image, nullptr);
    // The image has to be selected from before to after it, since the commands look for hotspots
    // on the selected object.
    ASSERT_TRUE(view->SelectRunRange(RunRange({image, kOffsetBefore}, {image, kOffsetAfter}, 2)));
    // A new state on each call, so areas selected by an earlier call do not carry over.
    auto* data = new HotspotState;
    data->state.mapRun = Tagged(TAG_MAP);
    for (const char16_t* id : ids) data->state.SetSelected(Tagged(TAG_AREA, id), 1);
    image->SetSelectionData(data);
  }
  // Takes the first letter of each area's id, so every area in the map needs one.
  std::string AreaOrder() {
    std::string order;
    for (::Run* child = Tagged(TAG_MAP)->FirstChildRaw(); child; child = child->NextRaw())
      if (child->IsTagged() && child->tag == TAG_AREA)
        order += static_cast<char>(child->GetAttribute(ATTR_ID, nullptr, false)[0]);
    return order;
  }
};

TEST_F(HotspotArrangingTest, StatesFollowTheSelectedHotspots) {
  CorvelView* view = OpenMap();
  ASSERT_NE(view, nullptr);
  SelectHotspots(view, {u"a"});
  // One hotspot has nothing to align with or match in size, but it can still be moved past the
  // unselected areas.
  EXPECT_FALSE(State(kAlignLeftId).m_bEnabled);
  EXPECT_FALSE(State(kSameWidthId).m_bEnabled);
  EXPECT_TRUE(State(kBringToFrontId).m_bEnabled);
  SelectHotspots(view, {u"a", u"c"});
  EXPECT_TRUE(State(kAlignLeftId).m_bEnabled);
  EXPECT_TRUE(State(kSameWidthId).m_bEnabled);
}

TEST_F(HotspotArrangingTest, AlignedCoordsAreWrittenAsOneUndoableStep) {
  CorvelView* view = OpenMap();
  ASSERT_NE(view, nullptr);
  const std::string before = Body();
  // Area b lies between the two and is left out, so its unchanged coordinates show that the write
  // skips unselected areas.
  SelectHotspots(view, {u"a", u"c"});
  Command(kAlignLeftId);
  const std::string body = Body();
  EXPECT_NE(body.find("id=\"a\" coords=\"left,0\""), std::string::npos) << body;
  EXPECT_NE(body.find("id=\"b\" coords=\"2\""), std::string::npos) << body;
  EXPECT_NE(body.find("id=\"c\" coords=\"left,1\""), std::string::npos) << body;
  // A single undo has to bring back both areas, which fails if each were written as its own step.
  Command(kUndoId);
  EXPECT_EQ(Body(), before);
  SelectHotspots(view, {u"b", u"c"});
  Command(kSameWidthId);
  EXPECT_NE(Body().find("id=\"b\" coords=\"wide\""), std::string::npos) << Body();
}

TEST_F(HotspotArrangingTest, StackingMovesTheSelectedAreasInTheMap) {
  CorvelView* view = OpenMap();
  ASSERT_NE(view, nullptr);
  const struct {
    std::initializer_list<const char16_t*> selected;
    UINT command;
    const char* order;
  } cases[] = {
      {{u"b", u"c"}, kBringToFrontId, "bca"},
      {{u"b"}, kSendToBackId, "cab"},
      {{u"c", u"a"}, kSendToBackId, "bca"},
  };
  // The cases build on each other: a b c becomes b c a, then c a b, then b c a again. The last
  // moves two areas to the back and shows that they keep their order.
  for (const auto& c : cases) {
    SelectHotspots(view, c.selected);
    Command(c.command);
    EXPECT_EQ(AreaOrder(), c.order);
  }
  // Takes back the last case alone, which returns to the order the second one left.
  Command(kUndoId);
  EXPECT_EQ(AreaOrder(), "cab");
}

}  // namespace
