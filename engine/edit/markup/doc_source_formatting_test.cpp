/*
 * Formats the markup of a table between two paragraphs and checks that the layout of the table
 * changes while the text around it stays put. The run tree is captured before and after, so that
 * undo and redo can each be compared with an exact state. A second case checks that a caret is
 * refused and leaves the history's step number alone.
 */
#include "engine/edit/markup/doc_source_formatting.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/names/tag_ids.h"

namespace {

using SourceFormattingTest = EditTestPage;

TEST_F(SourceFormattingTest, TheSelectedMarkupIsLaidOutAsOneUndoableStep) {
  Open("<p>before</p><table><tr><td>a</td><td>b</td></tr></table><p>after</p>");
  ::Run* table = FindTag(TAG_TABLE, 0);
  ASSERT_NE(table, nullptr);
  const std::string unformatted = Body();
  const std::string tree = Tree();
  RunRange range;
  range.SetRunSpan(table, table);
  ASSERT_TRUE(ApplySourceFormatting(*doc_, range));
  const std::string formatted = Body();
  EXPECT_NE(formatted, unformatted);
  // Only the table's markup changes: the paragraphs around it stay as read.
  EXPECT_EQ(formatted.rfind("<p>before</p>", 0), 0U) << formatted;
  // Two spaces after a line break show that the row was indented, not merely moved to a new line.
  EXPECT_NE(formatted.find("\n  <tr>"), std::string::npos) << formatted;
  EXPECT_TRUE(formatted.ends_with("</table><p>after</p>") || formatted.ends_with("</table>\n<p>after</p>"))
      << formatted;
  const std::string after = Tree();
  Undo();
  EXPECT_EQ(Tree(), tree);
  Redo();
  EXPECT_EQ(Tree(), after);
}

TEST_F(SourceFormattingTest, ACaretRecordsNothing) {
  Open("<table><tr><td>a</td></tr></table>");
  // A refused call must return before it opens an edit.
  const int steps = doc_->GetHistory().StepNumber();
  EXPECT_FALSE(ApplySourceFormatting(*doc_, RunRange(At(u"a", 0), At(u"a", 0), 1)));
  EXPECT_EQ(doc_->GetHistory().StepNumber(), steps);
}

}  // namespace
