// The moves a script asks for on a real view: arrows extending or jumping
// by word, Home and End to the line's or the document's ends (recorded as
// themselves), a page down; and a view that is not an editing view left
// alone.
#include "engine/view/selection/script_key_moves.h"

#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/view_test_window.h"

namespace {

class ScriptKeyMovesTest : public ViewWindowTest {};

TEST_F(ScriptKeyMovesTest, EachMoveIsTheSelectionsOwnKeyMotion) {
  WriteLongPage("moves.html", 120);
  CorvelView* view = Open("moves.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ::Run* first = FindText(doc_->GetBodyRun(), u"Paragraph 0 ");
  ::Run* last = FindText(doc_->GetBodyRun(), u"Paragraph 119 ");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  ViewSelectionController& selection = *view->GetViewSelection();
  CString lastText;
  last->GetText(lastText);

  ASSERT_TRUE(view->PlaceCaret(RunPos{last, lastText.GetLength()}));
  const RECT pageEnd = selection.startCaret;
  ASSERT_TRUE(view->PlaceCaret(RunPos{first, 0}));
  const int lineTop = selection.startCaret.top;
  const int lineLeft = selection.startCaret.left;
  for (int i = 0; i < 3; ++i) ScriptArrowKey(view, 0x27, 1, true, false);
  EXPECT_EQ(selection.range.start, (RunPos{first, 0}));
  EXPECT_EQ(selection.range.end, (RunPos{first, 3}));
  ScriptArrowKey(view, 0x27, 1, false, false);
  // A range collapses to its end first.
  EXPECT_TRUE(selection.IsCaret());
  EXPECT_EQ(selection.range.start, (RunPos{first, 3}));
  ScriptArrowKey(view, 0x27, 1, false, true);
  EXPECT_EQ(selection.range.start, (RunPos{first, 10}));  // after "Paragraph "
  ScriptArrowKey(view, 0x25, 1, false, true);
  EXPECT_EQ(selection.range.start, (RunPos{first, 0}));
  ScriptEndKey(view, false, false);
  EXPECT_EQ(selection.startCaret.top, lineTop);
  const int lineEnd = selection.startCaret.left;
  EXPECT_GT(lineEnd, lineLeft + 100);
  counter.opcodes.clear();
  ScriptHomeKey(view, true, false);
  // Recorded as the script call that repeats it, whatever key code came.
  EXPECT_EQ(counter.Count(301), 1);
  EXPECT_TRUE(selection.isRange);
  EXPECT_EQ(selection.startCaret.left, lineLeft);
  EXPECT_EQ(selection.endCaret.left, lineEnd);

  ASSERT_TRUE(view->PlaceCaret(RunPos{first, 0}));
  ScriptPageKey(view, 0x22, 1, false, false);
  EXPECT_TRUE(selection.IsCaret());
  EXPECT_GT(selection.startCaret.top, lineTop + 200);
  // Page Up goes to the top of the view first, then a page above it.
  for (int i = 0; i < 2; ++i) ScriptPageKey(view, 0x21, 1, false, false);
  EXPECT_EQ(selection.startCaret.top, lineTop);

  counter.opcodes.clear();
  ScriptEndKey(view, true, true);
  EXPECT_EQ(counter.Count(302), 1);
  // The page's last place, at or below its last paragraph's end.
  EXPECT_GE(selection.endCaret.top, pageEnd.top);
  EXPECT_LE(selection.endCaret.top, pageEnd.bottom + 20);
  ScriptHomeKey(view, false, true);
  EXPECT_EQ(selection.startCaret.top, lineTop);
  EXPECT_EQ(selection.startCaret.left, lineLeft);

  // Not an editing view: nothing moves and nothing fails.
  ScriptArrowKey(nullptr, 0x27, 1, false, false);
  ScriptPageKey(nullptr, 0x22, 1, false, false);
  ScriptEndKey(nullptr, false, true);
  EXPECT_EQ(selection.startCaret.left, lineLeft);
}

}  // namespace
