/*
 * Runs both scans over small run trees built by hand. The table scan is started at different
 * levels of one table to show that the answer depends on where the range begins. The whitespace
 * tests check the element attributes as well as the runs left in the tree, since the scanner
 * changes both.
 */
#include "engine/model/history/edit_scope_scans.h"

#include <gtest/gtest.h>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

// Covers the content of the container but not the container itself, so a scan of Inside(body)
// starts below the TBODY.
RunRange Inside(::Run* container) {
  return RunRange(RunPos().Set(container, kOffsetInsideStart), RunPos().Set(container, kOffsetInsideEnd), 2);
}

TEST(ContainsNestedTableCellScanTest, FindsCellsOnlyInsideEnteredTableStructure) {
  TestTree tree;
  ::Run* top = tree.Top();
  ::Run* table = tree.Element(top, TAG_TABLE);
  ::Run* body = tree.Element(table, TAG_TBODY);
  ::Run* row = tree.Element(body, TAG_TR);
  ::Run* cell = tree.Element(row, TAG_TD);
  tree.Text(cell, u"x");
  ContainsNestedTableCellScan scan;
  EXPECT_TRUE(scan.Scan(Inside(body)));   // the TD inside the entered TR
  EXPECT_FALSE(scan.Scan(Inside(top)));   // a whole table is passed over
  EXPECT_FALSE(scan.Scan(Inside(cell)));  // content of one cell
  EXPECT_TRUE(scan.Scan(Inside(table)));  // TBODY entered, then its TR
}

class WhitespaceCollapseTest : public ::testing::Test {
 protected:
  // A missing attribute reads as empty text, so u"" in a check means that nothing was moved.
  CString After(const ::Run* run) const { return CString(run->internalAttrs.GetValue(ATTR_WHITESPACE_AFTER_TAG, u"")); }
  CString Text(const ::Run* run) const {
    CString text;
    run->GetText(text);
    return text;
  }
  TestTree tree_;
};

// The two spaces after the first P move whole. The run after the second P is split first, and only
// its " \n" moves. That makes two moved runs, while "word" stays behind as text.
TEST_F(WhitespaceCollapseTest, BlankRunMovesAndLeadingBlanksAreSplitOff) {
  ::Run* body = tree_.Element(tree_.Top(), TAG_BODY);
  ::Run* div = tree_.Element(body, TAG_DIV);
  ::Run* p = tree_.Element(div, TAG_P);
  tree_.Text(p, u"one");
  tree_.Text(div, u"  ");
  ::Run* q = tree_.Element(div, TAG_P);
  tree_.Text(q, u"two");
  tree_.Text(div, u" \nword");
  tree_.Text(div, u"end");
  WhitespaceCollapseScanner scanner(&tree_.Factory());
  scanner.Scan(Inside(div));
  EXPECT_EQ(After(p), u"  ");
  EXPECT_EQ(p->NextRaw(), q);
  EXPECT_EQ(After(q), u" \n");
  ASSERT_TRUE(q->NextRaw() && q->NextRaw()->kind == RUN_TEXT);
  EXPECT_EQ(Text(q->NextRaw()), u"word");
  EXPECT_EQ(scanner.moved, 2);
}

TEST_F(WhitespaceCollapseTest, NothingMovesInsidePre) {
  ::Run* body = tree_.Element(tree_.Top(), TAG_BODY);
  ::Run* pre = tree_.Element(body, TAG_PRE);
  ::Run* div = tree_.Element(pre, TAG_DIV);
  tree_.Text(div, u"a");
  ::Run* blank = tree_.Text(pre, u"   ");
  tree_.Text(pre, u"b");
  WhitespaceCollapseScanner scanner(&tree_.Factory());
  scanner.Scan(Inside(body));
  // Compares the run pointer and not just its text, so it also shows that the blank run was
  // neither freed nor replaced.
  EXPECT_EQ(div->NextRaw(), blank);
  EXPECT_EQ(After(div), u"");
}

}  // namespace
