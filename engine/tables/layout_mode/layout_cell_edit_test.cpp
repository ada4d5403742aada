/*
 * Exercises the wrapper that layout-mode table edits run in. The tests hand RunLayoutEdit small
 * steps that open and commit their own range edits, then compare the body text and the undo count
 * with those taken beforehand. A failing step has to leave both alone, and a succeeding one has to
 * add one undo entry under the given opcode. The last test applies the same checks to deleting a
 * nested table.
 */
#include "engine/tables/layout_mode/layout_cell_edit.h"

#include <gtest/gtest.h>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/history/edit_history.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

class LayoutCellEdit : public EditTestPage {
 protected:
  int Steps() { return doc_->GetHistory().UndoCount(); }
  int NewestOpcode() {
    EditDescriptor d(0);
    doc_->GetHistory().GetUndoDescriptor(&d);
    return d.GetOpcode();
  }
  // A change of one cell's attribute, as a surgery step makes it.
  bool WidenCell(::Run* cell) {
    // The span is the cell alone, so this edit sits inside whatever edit the caller has open. A
    // failed begin returns before the attribute is touched.
    RunRange span;
    span.SetRunSpan(cell, cell);
    if (FAILED(doc_->BeginRangeEdit(span))) return false;
    cell->SetAttribute(ATTR_WIDTH, u"120", nullptr);
    return SUCCEEDED(doc_->CommitRangeEdit(span, 1, 0));
  }
};

TEST_F(LayoutCellEdit, AStepThatFailsPartWayLeavesThePageAsItWasAndCountsAsHandled) {
  Open("<table><tr><td>a</td><td>b</td></tr></table>");
  const std::string written = Body();
  const int before = Steps();
  ::Run* table = FindTag(TAG_TABLE, 0);
  // The widening really happens before the step reports false, so the test proves a finished
  // change is taken back, not merely that nothing was started.
  const LayoutEditOutcome outcome = RunLayoutEdit(
      *doc_, table, kOpcodeResizeLayoutCell, [&] { return WidenCell(FindTag(TAG_TD, 0)) && false; }, table);
  EXPECT_EQ(outcome, LayoutEditOutcome::kFailed);
  // Failure still counts as handled, unlike kNotApplicable, which lets the view go on to its
  // ordinary delete.
  EXPECT_TRUE(IsHandled(outcome));
  EXPECT_EQ(Body(), written);
  EXPECT_EQ(Steps(), before);
}

TEST_F(LayoutCellEdit, EveryOperationIsOneRecordedEditThatUndoesByteForByte) {
  // The line breaks and indentation are there so that undo has to restore white space between the
  // rows too.
  Open("<table>\n  <tr><td>a</td><td>b</td></tr>\n</table>");
  const std::string written = Body();
  const int before = Steps();
  ::Run* table = FindTag(TAG_TABLE, 0);
  const LayoutEditOutcome outcome = RunLayoutEdit(
      *doc_, table, kOpcodeResizeLayoutCell,
      [&] { return WidenCell(FindTag(TAG_TD, 0)) && WidenCell(FindTag(TAG_TD, 1)); }, table);
  EXPECT_EQ(outcome, LayoutEditOutcome::kDone);
  // Two cells each commit a range edit, yet both end up in the one entry.
  EXPECT_EQ(Steps(), before + 1);
  EXPECT_EQ(NewestOpcode(), kOpcodeResizeLayoutCell);
  // Neither widening writes this mark; it comes with the layout edit, and the undo below must
  // remove it again.
  EXPECT_NE(Body().find("TLLayoutTable"), std::string::npos) << Body();
  EXPECT_NE(Body().find("<td width=\"120\">b</td>"), std::string::npos) << Body();
  Undo();
  EXPECT_EQ(Body(), written);
}

TEST_F(LayoutCellEdit, AnAlignedNestedTableIsDeletedAsOneEdit) {
  Open("<table><!--TLLayoutTable--><tr><td>x<table align=\"left\"><tr><td>n</td></tr></table>y</td></tr></table>");
  const std::string written = Body();
  const int before = Steps();
  EXPECT_EQ(DeleteFreeStandingLayoutTable(*doc_, FindTag(TAG_TABLE, 1)), LayoutEditOutcome::kDone);
  EXPECT_EQ(Steps(), before + 1);
  EXPECT_EQ(NewestOpcode(), kOpcodeDeleteLayoutTable);
  EXPECT_EQ(FindTag(TAG_TABLE, 1), nullptr);
  // The text on either side of the deleted table closes up within the cell.
  EXPECT_NE(Body().find("<td>xy</td>"), std::string::npos) << Body();
  Undo();
  EXPECT_EQ(Body(), written);

  // A table that is its cell's whole content is a box of the grid.
  Open("<table><tr><td><table><tr><td>n</td></tr></table></td></tr></table>");
  EXPECT_EQ(DeleteFreeStandingLayoutTable(*doc_, FindTag(TAG_TABLE, 1)), LayoutEditOutcome::kNotApplicable);
  EXPECT_NE(FindTag(TAG_TABLE, 1), nullptr);
}

}  // namespace
