/*
 * Checks the three public operations on cell attributes against small HTML tables: combining the
 * values of selected cells, reading spans, and setting an attribute on marked cells. The combining
 * test calls the function on runs found by tag and inspects the list. The span and marking tests
 * are driven by tables of cases, each opening a fresh page. The marking test also makes the change
 * inside an open edit, so that it can compare the resulting HTML and then undo it.
 */
#include "engine/edit/tables/table_cell_attributes.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

class CellAttributesTest : public EditTestPage {
 protected:
  // A missing attribute reads as "(none)", which keeps it distinct from one that is present but
  // empty.
  std::string Value(const AttrList& list, int attrId) {
    const char16_t* value = AttrList::GetStringValue(&list, attrId, nullptr);
    return value ? pl::ToUtf8(std::u16string_view(value)) : "(none)";
  }
};

// The row supplies align and bgcolor to cells that have none, so the expectations cover inherited
// values as well as the cells' own. The second half pairs a TD with a TH to exercise the mixed tag
// result.
TEST_F(CellAttributesTest, SelectedCellsCombineIntoCommonValuesOrNotMatching) {
  Open(
      "<table><tr align=center bgcolor=red><td width=50 align=left class=c>a</td>"
      "<td width=80 align=right class=c>b</td><th valign=top>c</th></tr></table>");
  ::Run* row = FindTag(TAG_TR, 0);
  AttrList combined;
  combined.Init();
  int tag = 0;
  // Starts at true so that the later EXPECT_FALSE proves the call wrote the result.
  bool mixed = true;
  ASSERT_EQ(GetCommonCellAttributes({{FindTag(TAG_TD, 0), row}, {FindTag(TAG_TD, 1), row}}, combined, &tag, &mixed), 1);
  // The larger of 50 and 80, not a disagreement.
  EXPECT_EQ(Value(combined, ATTR_WIDTH), "80");
  EXPECT_EQ(Value(combined, ATTR_ALIGN), "NOT MATCHING");
  EXPECT_EQ(Value(combined, ATTR_CLASS), "c");
  EXPECT_EQ(Value(combined, ATTR_BGCOLOR), "red");  // from the row
  // Neither cell nor the row has valign, and two missing values agree.
  EXPECT_EQ(Value(combined, ATTR_VALIGN), "(none)");
  EXPECT_EQ(tag, TAG_TD);
  EXPECT_FALSE(mixed);
  combined.Free();

  // The list is freed and initialised again, because the function expects to fill an empty one.
  combined.Init();
  ASSERT_EQ(GetCommonCellAttributes({{FindTag(TAG_TD, 0), row}, {FindTag(TAG_TH, 0), row}}, combined, &tag, &mixed), 1);
  // The TH has no width, and a missing width does not displace the 50 already found.
  EXPECT_EQ(Value(combined, ATTR_WIDTH), "50");
  EXPECT_EQ(Value(combined, ATTR_VALIGN), "NOT MATCHING");
  // The TH has no class while the TD has "c"; outside WIDTH, a value against none is a
  // disagreement.
  EXPECT_EQ(Value(combined, ATTR_CLASS), "NOT MATCHING");
  // The TD has its own left, while the TH takes center from the row.
  EXPECT_EQ(Value(combined, ATTR_ALIGN), "NOT MATCHING");
  EXPECT_EQ(tag, TAG_TD);
  EXPECT_TRUE(mixed);
  combined.Free();

  combined.Init();
  // A row alone is not enough: without a first cell the result is 0.
  EXPECT_EQ(GetCommonCellAttributes({{nullptr, row}}, combined, &tag, &mixed), 0);
  combined.Free();
}

TEST_F(CellAttributesTest, SpansAreReadWithinTheirCaps) {
  struct Case {
    const char* cell;
    unsigned rowSpan, colSpan;
  };
  // Zero, negative and missing spans come out as 1, and large ones stop at 100 columns or 32767
  // rows. 2147483648 is one more than a signed 32-bit integer can hold and must still end at the
  // cap instead of wrapping to a negative number.
  const Case cases[] = {
      {"<td colspan=250 rowspan=0>x</td>", 1, 100},
      {"<td rowspan=-1 colspan=2>x</td>", 1, 2},
      {"<td rowspan=99999 colspan=2147483648>x</td>", 32767, 100},
      {"<td>x</td>", 1, 1},
  };
  for (const Case& c : cases) {
    Open(std::string("<table><tr>") + c.cell + "</tr></table>");
    unsigned rowSpan = 0, colSpan = 0;
    ReadCellSpans(FindTag(TAG_TD, 0), &rowSpan, &colSpan);
    EXPECT_EQ(rowSpan, c.rowSpan) << c.cell;
    EXPECT_EQ(colSpan, c.colSpan) << c.cell;
  }
}

// Each case names the marked cells by their order among the TDs of the page, applies one value,
// and gives the whole body expected afterwards.
TEST_F(CellAttributesTest, AWhollyMarkedRowCarriesTheAttributeOnItsRow) {
  struct Case {
    const char* name;
    const char* table;
    std::vector<int> markedCells;
    int attrId;
    const char16_t* value;
    const char* after;
  };
  // In the expected text an attribute written by the edit has quotes, while untouched source keeps
  // its unquoted form. This shows what was rewritten: in the last case the TR still reads
  // bgcolor=red, and only the unmarked third cell gains bgcolor="red".
  const Case cases[] = {
      {"bgcolor of a whole row",
       "<table><tr><td bgcolor=red>a</td><td>b</td><td>c</td></tr></table>",
       {0, 1, 2},
       ATTR_BGCOLOR,
       u"blue",
       "<table><tr bgcolor=\"blue\"><td>a</td><td>b</td><td>c</td></tr></table>"},
      {"width of a whole row stays on the cells",
       "<table><tr><td>a</td><td>b</td><td>c</td></tr></table>",
       {0, 1, 2},
       ATTR_WIDTH,
       u"120",
       "<table><tr><td width=\"120\">a</td><td width=\"120\">b</td><td width=\"120\">c</td></tr></table>"},
      {"width passes over a spanning cell",
       "<table><tr><td colspan=2 width=9>a</td><td>b</td></tr></table>",
       {0, 1},
       ATTR_WIDTH,
       u"120",
       "<table><tr><td colspan=2 width=9>a</td><td width=\"120\">b</td></tr></table>"},
      {"emptying width reaches a spanning cell",
       "<table><tr><td colspan=2 width=9>a</td><td>b</td></tr></table>",
       {0},
       ATTR_WIDTH,
       u"",
       "<table><tr><td colspan=2>a</td><td>b</td></tr></table>"},
      {"emptying part of a coloured row",
       "<table><tr bgcolor=red><td>a</td><td>b</td><td>c</td></tr></table>",
       {0, 1},
       ATTR_BGCOLOR,
       u"",
       "<table><tr bgcolor=red><td>a</td><td>b</td><td bgcolor=\"red\">c</td></tr></table>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.table);
    KeepSourceLayout();
    ::Run* table = FindTag(TAG_TABLE, 0);
    TableGridModel grid;
    grid.Init(&doc_->GetRunFactory(), false);
    ASSERT_EQ(grid.BuildFromTable(table), 1);
    std::set<const ::Run*> marked;
    // The grid and the marks refer to the same runs, so both have to be collected from the page as
    // currently open.
    for (int nth : c.markedCells) marked.insert(FindTag(TAG_TD, nth));
    const std::string before = Tree();
    RunRange span;
    span.SetRunSpan(table, table);
    // RunAttributeWriter changes runs directly, so the calls must fall between BeginEdit and
    // EndEdit for Undo to restore them as one step.
    ASSERT_EQ(doc_->BeginEdit(span, EditDescriptor(111)), S_OK);
    doc_->MarkRangeChanged(span);
    RunAttributeWriter writer;
    SetAttributeOnMarkedCells(grid, marked, c.attrId, c.value, writer);
    doc_->EndEdit();
    EXPECT_EQ(Body(), c.after);
    Undo();
    // Compares the tree itself and not just the HTML, so the undo must bring back the original
    // structure.
    EXPECT_EQ(Tree(), before);
  }
}

}  // namespace
