// The selected layers arranged in a real view and checked in the page: the
// stacking written for the primary layer, alignment to its edges, its width
// given to the others, and a group move; each one undoable edit.
#include <string>
#include <vector>

#include "engine/view/layers/layer_test_support.h"

namespace {

// The tests count recorded edits by these opcodes: a count of 1 after several layers changed shows
// that they changed in one edit, and 0 that nothing was recorded.
constexpr int kArrangeOpcode = 48;
constexpr int kAlignOpcode = 46;
constexpr int kSameWidthOpcode = 145;
constexpr int kMoveSelectionOpcode = 50;

class LayerArrangingTest : public LayerViewTest {
 protected:
  // Layers "a", "b" and more as absolutely placed DIVs of the style.
  CorvelView* OpenStyled(const std::vector<std::string>& styles) {
    std::string body;
    char id = 'a';
    // The ids follow the order of the styles: the first style makes "a", the second "b", and so
    // on, which the tests count on when they name a layer.
    for (const std::string& style : styles)
      body += std::string("<div id=\"") + id++ + "\" style=\"position:absolute; " + style + "\">x</div>";
    return OpenBody(body);
  }
  // The run's STYLE without blanks.
  std::string StyleOf(const std::u16string& id) const {
    // The run is used unchecked, so the id must be on the page; a run with no STYLE gives an empty
    // text.
    const char16_t* style = RunOf(id)->GetAttribute(ATTR_STYLE, nullptr, false);
    std::string text = style ? pl::ToUtf8(std::u16string_view(style)) : "";
    // Expected parts must be written without blanks too, as "left:10px", however the edit spaces
    // what it writes.
    std::erase(text, ' ');
    return text;
  }
  // A plain substring search. The unit closes a length, so "left:10px" is not found in
  // "left:100px", but "z-index:4" would also be found in "z-index:40".
  bool StyleHas(const std::u16string& id, const std::string& part) const {
    return StyleOf(id).find(part) != std::string::npos;
  }
  // The layers selected in the order given: the last is the primary one.
  void Select(std::initializer_list<std::u16string> ids) {
    // The first id goes through SelectLayer and the later ones are added to it. Tests that call
    // this twice need that first call to replace the old selection.
    bool first = true;
    for (const std::u16string& id : ids) {
      if (first)
        Layers()->SelectLayer(RunOf(id), 1, true);
      else
        Layers()->AddLayerToSelection(RunOf(id));
      first = false;
    }
  }
  // Lets idle work finish and then the messages, so that a further edit in the same test starts
  // from a page that has caught up with the undo.
  void Settle() {
    double_.RunIdleUntilDone();
    PumpUntilIdle();
  }
};

TEST_F(LayerArrangingTest, StackingWritesOnlyWhenASiblingIsFurther) {
  struct Case {
    const char16_t* primary;
    bool front;
    std::vector<std::string> styles;
    std::string written;  // empty: nothing
  };
  const std::string box = "left:10px; top:10px; width:20px; height:20px; ";
  // In order: "c" at 3 is already in front, so nothing is written; "a" at 1 goes above the
  // highest, 3 + 1 = 4; "a" at 1 goes behind the lowest, 0 - 1 = -1; equal values of 2 count as no
  // sibling further, so nothing is written.
  for (const Case& c : {Case{u"c", true, {box + "z-index:1", box + "z-index:2", box + "z-index:3"}, ""},
                        Case{u"a", true, {box + "z-index:1", box + "z-index:2", box + "z-index:3"}, "z-index:4"},
                        Case{u"a", false, {box + "z-index:1", box + "z-index:0"}, "z-index:-1"},
                        Case{u"a", true, {box + "z-index:2", box + "z-index:2"}, ""}}) {
    ASSERT_NE(OpenStyled(c.styles), nullptr);
    // Each case counts its own edits only.
    counter.opcodes.clear();
    const std::string before = StyleOf(c.primary);
    Select({c.primary});
    if (c.front)
      Layers()->BringToFront();
    else
      Layers()->SendToBack();
    if (c.written.empty()) {
      EXPECT_EQ(StyleOf(c.primary), before);
      EXPECT_EQ(counter.Count(kArrangeOpcode), 0);
    } else {
      EXPECT_TRUE(StyleHas(c.primary, c.written)) << StyleOf(c.primary);
      EXPECT_EQ(counter.Count(kArrangeOpcode), 1);
      // One undo must bring back the whole STYLE text, not just the old z-index.
      ASSERT_TRUE(SUCCEEDED(doc_->Undo(RunRange(), 0)));
      EXPECT_EQ(StyleOf(c.primary), before);
    }
    // The next case opens a page with the same ids, so this one has to be gone first.
    CloseAll();
  }
}

TEST_F(LayerArrangingTest, AMarkupLayersStackingTextsTurnAboveAndBelow) {
  ASSERT_NE(OpenBody("<layer id=\"a\" left=\"10\" top=\"10\" width=\"20\" height=\"20\" below=\"b\"></layer>"
                     "<layer id=\"b\" name=\"b\" left=\"50\" top=\"10\" width=\"20\" height=\"20\"></layer>"),
            nullptr);
  ::Run* a = RunOf(u"a");
  // A missing attribute reads as "-", which keeps it apart from an empty one. The lambda holds the
  // run found at the start, so that run has to stay in place through the edits below.
  const auto attribute = [a](int attr) {
    const char16_t* value = a->GetAttribute(attr, nullptr, false);
    return value ? pl::ToUtf8(std::u16string_view(value)) : std::string("-");
  };
  // The text "a" stands for above and is not the layer's id: the sibling's name "b" moves from
  // BELOW to ABOVE. The text "b" then moves the same name back.
  Layers()->SetZIndex(a, CString(u"a"));
  EXPECT_EQ(attribute(ATTR_ABOVE), "b");
  EXPECT_EQ(attribute(ATTR_BELOW), "-");
  Layers()->SetZIndex(RunOf(u"a"), CString(u"b"));
  EXPECT_EQ(attribute(ATTR_BELOW), "b");
  EXPECT_EQ(attribute(ATTR_ABOVE), "-");
  // A number replaces the reference to a sibling, so BELOW goes when Z-INDEX is written.
  Layers()->SetZIndex(RunOf(u"a"), CString(u"7"));
  EXPECT_EQ(attribute(ATTR_Z_INDEX), "7");
  EXPECT_EQ(attribute(ATTR_BELOW), "-");
  Layers()->SetZIndex(RunOf(u"a"), CString());
  EXPECT_EQ(attribute(ATTR_Z_INDEX), "-");
  CVLMLayerList siblings;
  // The last argument says whether the layer itself is counted: "a" and "b" give 2, and without
  // "b" only "a" is left.
  EXPECT_EQ(Layers()->CollectSiblings(RunOf(u"b"), &siblings, true), 2);
  EXPECT_EQ(Layers()->CollectSiblings(RunOf(u"b"), &siblings, false), 1);
  EXPECT_EQ(siblings.front()->run, RunOf(u"a"));
}

TEST_F(LayerArrangingTest, AligningMovesTheOthersToThePrimarysEdgeInOneEdit) {
  ASSERT_NE(OpenStyled({"left:10px; top:20px; width:50px; height:30px", "left:100px; top:80px; width:40px; height:60px",
                        "left:200px; top:150px; width:30px; height:20px"}),
            nullptr);
  Select({u"a"});
  Layers()->AlignLeft();
  EXPECT_EQ(counter.Count(kAlignOpcode), 0) << "one layer aligns nothing";
  // "b" comes last and so is the primary layer, although "c" follows it in the page.
  Select({u"a", u"c", u"b"});
  const std::string primary = StyleOf(u"b");
  Layers()->AlignLeft();
  EXPECT_EQ(counter.Count(kAlignOpcode), 1);
  // Only the left edge may change, so the tops are checked along with it.
  EXPECT_TRUE(StyleHas(u"a", "left:100px") && StyleHas(u"a", "top:20px")) << StyleOf(u"a");
  EXPECT_TRUE(StyleHas(u"c", "left:100px") && StyleHas(u"c", "top:150px")) << StyleOf(u"c");
  EXPECT_EQ(StyleOf(u"b"), primary);
  // A single undo has to restore both moved layers.
  ASSERT_TRUE(SUCCEEDED(doc_->Undo(RunRange(), 0)));
  EXPECT_TRUE(StyleHas(u"a", "left:10px")) << StyleOf(u"a");
  EXPECT_TRUE(StyleHas(u"c", "left:200px")) << StyleOf(u"c");
  Settle();
  // The bottom edge: the others' bottoms at 140, their tops moved.
  Select({u"a", u"c", u"b"});
  // The primary's bottom is 80 + 60 = 140, so "a", 30 high, gets top 140 - 30 = 110 and "c", 20
  // high, gets 140 - 20 = 120.
  Layers()->AlignBottom();
  EXPECT_TRUE(StyleHas(u"a", "top:110px")) << StyleOf(u"a");
  EXPECT_TRUE(StyleHas(u"c", "top:120px")) << StyleOf(u"c");
}

TEST_F(LayerArrangingTest, SameWidthMovesOnlyTheOthersRightEdges) {
  ASSERT_NE(
      OpenStyled({"left:10px; top:20px; width:50px; height:30px", "left:100px; top:80px; width:80px; height:60px"}),
      nullptr);
  // "a" is the primary here, so its width of 50 goes to "b", whose right edge moves from 180 to
  // 150 while its left stays at 100.
  Select({u"b", u"a"});
  Layers()->MakeSameWidth();
  EXPECT_EQ(counter.Count(kSameWidthOpcode), 1);
  EXPECT_TRUE(StyleHas(u"b", "left:100px") && StyleHas(u"b", "width:50px")) << StyleOf(u"b");
  EXPECT_TRUE(StyleHas(u"a", "width:50px") && StyleHas(u"a", "left:10px")) << StyleOf(u"a");
  ASSERT_TRUE(SUCCEEDED(doc_->Undo(RunRange(), 0)));
  EXPECT_TRUE(StyleHas(u"b", "width:80px")) << StyleOf(u"b");
}

TEST_F(LayerArrangingTest, AGroupMoveShiftsEverySelectedLayerInOneEdit) {
  ASSERT_NE(OpenStyled({"left:10px; top:20px; width:50px; height:30px", "left:100px; top:80px; width:80px; height:60px",
                        "left:300px; top:80px; width:20px; height:20px"}),
            nullptr);
  // "c" is left out of the selection to show that the move passes it by.
  Select({u"a", u"b"});
  // As the drag of several layers ends in the view.
  view_->MoveLayer(RunOf(u"b"), POINT{0, 0}, POINT{5, -3}, POINT{5, -3}, true);
  // The move names only "b", yet "a" follows by the same 5 and -3 because it is selected: 10 + 5 =
  // 15 and 20 - 3 = 17.
  EXPECT_EQ(counter.Count(kMoveSelectionOpcode), 1);
  EXPECT_TRUE(StyleHas(u"a", "left:15px") && StyleHas(u"a", "top:17px")) << StyleOf(u"a");
  EXPECT_TRUE(StyleHas(u"b", "left:105px") && StyleHas(u"b", "top:77px")) << StyleOf(u"b");
  EXPECT_TRUE(StyleHas(u"c", "left:300px")) << StyleOf(u"c");
  ASSERT_TRUE(SUCCEEDED(doc_->Undo(RunRange(), 0)));
  EXPECT_TRUE(StyleHas(u"a", "left:10px") && StyleHas(u"b", "left:100px")) << StyleOf(u"a") << StyleOf(u"b");
}

}  // namespace
