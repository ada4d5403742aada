// Keyboard motions injected as Qt key events into a real view: the column
// kept while going up and down, ranges collapsing, Shift extending past
// the anchor, Ctrl+End on a page still being laid out, layers nudged and
// resized by the arrow keys, and every motion recorded in the history.
#include <algorithm>
#include <string>

#include "engine/view/layers/layer_manager.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/view_test_window.h"
#include "platform/win/system/message_beep.h"

namespace {

class SelectionKeysTest : public ViewWindowTest {
 protected:
  SelectionKeysTest() {
    pl::SetMessageBeepHook([this](UINT) { ++beeps; });
  }
  ~SelectionKeysTest() override { pl::SetMessageBeepHook(nullptr); }

  CorvelView* OpenParagraphs() {
    WritePage("keys.html",
              "<html><head><title>Keys</title></head><body>"
              "<p>The first line of text is here</p><p>A second line follows it</p>"
              "<p>And the third line closes</p></body></html>");
    CorvelView* view = Open("keys.html");
    if (view) double_.RunIdleUntilDone();
    return view;
  }
  ViewSelectionController* Sel(CorvelView* view) { return view->GetViewSelection(); }
  void Press(CorvelView* view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (modifiers == Qt::NoModifier) {
      Key(view, key);
    } else {
      const int modifierKey = modifiers == Qt::ShiftModifier ? Qt::Key_Shift : Qt::Key_Control;
      WithModifier(view, modifierKey, modifiers, [&] { Key(view, key, QString(), modifiers); });
    }
    PumpUntilIdle();
  }
  int beeps = 0;
};

TEST_F(SelectionKeysTest, UpAndDownKeepTheColumnAndTheNextLeftOrRightForgetsIt) {
  CorvelView* view = OpenParagraphs();
  ASSERT_NE(view, nullptr);
  ::Run* first = FindText(doc_->GetBodyRun(), u"The first line");
  ASSERT_TRUE(view->PlaceCaret(RunPos{first, 10}));
  const int top = Sel(view)->startCaret.top;
  counter.opcodes.clear();
  Press(view, Qt::Key_Down);
  const int goal = Sel(view)->goalX;
  EXPECT_NE(goal, -1);
  EXPECT_GT(Sel(view)->startCaret.top, top);
  EXPECT_EQ(Sel(view)->range.start.run, FindText(doc_->GetBodyRun(), u"A second line"));
  Press(view, Qt::Key_Down);
  EXPECT_EQ(Sel(view)->goalX, goal);
  EXPECT_EQ(Sel(view)->range.start.run, FindText(doc_->GetBodyRun(), u"And the third"));
  Press(view, Qt::Key_Up);
  EXPECT_EQ(Sel(view)->goalX, goal);
  Press(view, Qt::Key_Left);
  EXPECT_EQ(Sel(view)->goalX, -1);
  EXPECT_EQ(counter.Count(291), 2);
  EXPECT_EQ(counter.Count(290), 1);
  EXPECT_EQ(counter.Count(292), 1);
  EXPECT_EQ(beeps, 0);
}

TEST_F(SelectionKeysTest, ARangeCollapsesToTheEndTheKeyPointsTo) {
  CorvelView* view = OpenParagraphs();
  ASSERT_NE(view, nullptr);
  ::Run* first = FindText(doc_->GetBodyRun(), u"The first line");
  ASSERT_TRUE(view->SelectRunRange(RunRange(RunPos{first, 4}, RunPos{first, 9}, 2)));
  Press(view, Qt::Key_Left);
  EXPECT_FALSE(Sel(view)->isRange);
  EXPECT_EQ(Sel(view)->range.start, (RunPos{first, 4}));
  ASSERT_TRUE(view->SelectRunRange(RunRange(RunPos{first, 4}, RunPos{first, 9}, 2)));
  Press(view, Qt::Key_Right);
  EXPECT_FALSE(Sel(view)->isRange);
  EXPECT_EQ(Sel(view)->range.start, (RunPos{first, 9}));
  // From a caret the key moves one character.
  Press(view, Qt::Key_Right);
  EXPECT_EQ(Sel(view)->range.start, (RunPos{first, 10}));
}

TEST_F(SelectionKeysTest, ShiftExtendsAndTurnsAroundTheAnchor) {
  CorvelView* view = OpenParagraphs();
  ASSERT_NE(view, nullptr);
  ::Run* first = FindText(doc_->GetBodyRun(), u"The first line");
  ASSERT_TRUE(view->PlaceCaret(RunPos{first, 5}));
  counter.opcodes.clear();
  Press(view, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_TRUE(Sel(view)->isRange);
  EXPECT_EQ(Sel(view)->range.type, 2);
  EXPECT_EQ(Sel(view)->range.start, (RunPos{first, 5}));
  EXPECT_EQ(Sel(view)->range.end, (RunPos{first, 6}));
  Press(view, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_FALSE(Sel(view)->isRange) << "back at the anchor";
  Press(view, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_TRUE(Sel(view)->isRange);
  EXPECT_EQ(Sel(view)->range.type, 1);
  EXPECT_EQ(Sel(view)->range.start, (RunPos{first, 4}));
  EXPECT_EQ(Sel(view)->range.end, (RunPos{first, 5})) << "the anchor is the end";
  EXPECT_EQ(counter.Count(307), 1);
  EXPECT_EQ(counter.Count(306), 2);
}

TEST_F(SelectionKeysTest, CtrlEndBeforeThePageIsLaidOutBeepsAndHomeGoesToTheLineStart) {
  WriteLongPage("long.html", 600);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  ASSERT_FALSE(view->GetBlockList()->complete);
  ::Run* text = FindText(doc_->GetBodyRun(), u"Paragraph 0 ");
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, 6}));
  Press(view, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(Sel(view)->range.start, (RunPos{text, 6}));
  const int caretX = Sel(view)->startCaret.left;
  Press(view, Qt::Key_Home);
  EXPECT_LT(Sel(view)->startCaret.left, caretX);
  const int lineStart = Sel(view)->startCaret.left;
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, 6}));
  Press(view, Qt::Key_End);
  EXPECT_GT(Sel(view)->startCaret.left, caretX);
  Press(view, Qt::Key_Home);
  EXPECT_EQ(Sel(view)->startCaret.left, lineStart);
  EXPECT_FALSE(Sel(view)->isRange);
  EXPECT_EQ(beeps, 1);
}

TEST_F(SelectionKeysTest, ArrowKeysNudgeAndResizeAFlaggedSelectedLayer) {
  WritePage("layer.html",
            "<html><head><title>L</title></head><body><p>Text</p>"
            "<div id=\"a\" style=\"position:absolute; left:40px; top:50px; width:60px; height:30px\">x</div>"
            "</body></html>");
  CorvelView* view = Open("layer.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ::Run* text = FindText(doc_->GetBodyRun(), u"Text");
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, 1}));
  ::Run* layer = text->GetParent()->NextRaw();
  while (layer && !layer->IsTagged()) layer = layer->NextRaw();
  ASSERT_NE(layer, nullptr);
  view->GetLayerManager()->SelectLayer(layer, 1, true);
  Press(view, Qt::Key_Right, Qt::ShiftModifier);
  std::string body = Body();
  EXPECT_NE(body.find("left:50px"), std::string::npos) << body;
  double_.RunIdleUntilDone();
  view->GetLayerManager()->SelectLayer(layer, 1, true);
  Press(view, Qt::Key_Down, Qt::ControlModifier);
  body = Body();
  EXPECT_NE(body.find("height:31px"), std::string::npos) << body;
}

}  // namespace
