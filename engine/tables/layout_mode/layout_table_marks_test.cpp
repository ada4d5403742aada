/*
 * Checks how markers, cell flags, spacer images and nested tables are read from small pages, and
 * how a marker is written. Each test opens its HTML, picks runs by tag and position in the
 * document, counted from 0, and calls the functions on them directly. Flags are read from the
 * cells' internal attributes, while the inserted marker is looked for in the page's markup.
 */
#include "engine/tables/layout_mode/layout_table_marks.h"

#include <gtest/gtest.h>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

class LayoutTableMarks : public EditTestPage {
 protected:
  // Reads the flag on its own, by the same exact "1" the walk writes.
  bool Flagged(::Run* cell) {
    const char16_t* value = cell->internalAttrs.GetValue(ATTR_LAYOUT_CELL, u"");
    return value && std::u16string_view(value) == u"1";
  }
};

TEST_F(LayoutTableMarks, OnlyAMarkerBeforeTheFirstRowCounts) {
  struct Case {
    const char* table;
    int mask;
    bool found;
  };
  // Besides the place of the comment, the cases fix that the word may stand inside other text,
  // that its case matters and that the mask picks the word.
  const Case cases[] = {
      {"<table><!--TLLayoutTable--><tr><td>a</td></tr></table>", kLayoutTableMarker, true},
      {"<table><tbody><!--TLLayoutTable--><tr><td>a</td></tr></tbody></table>", kLayoutTableMarker, true},
      {"<table><tr><td>a</td></tr><!--TLLayoutTable--></table>", kLayoutTableMarker, false},
      {"<table><!--xxTLLayoutTableyy--><tr><td>a</td></tr></table>", kLayoutTableMarker, true},
      {"<table><!--tllayouttable--><tr><td>a</td></tr></table>", kLayoutTableMarker, false},
      {"<table><!--TLLayoutTable--><tr><td>a</td></tr></table>", kDefaultLayoutTableMarker, false},
      {"<table><!--TLLayoutDefaultTable--><tr><td>a</td></tr></table>", kDefaultLayoutTableMarker, true},
  };
  for (const Case& c : cases) {
    Open(c.table);
    EXPECT_EQ(FindLayoutMarker(FindTag(TAG_TABLE, 0), c.mask) != nullptr, c.found) << c.table;
  }
  // The attribute matches in any case, and the default-table marker also makes a group; the plain
  // marker does not.
  Open("<table qv:layoutgroup=\"TRUE\"><tr><td>a</td></tr></table>");
  EXPECT_TRUE(IsLayoutGroupTable(FindTag(TAG_TABLE, 0)));
  Open("<table><!--TLLayoutDefaultTable--><tr><td>a</td></tr></table>");
  EXPECT_TRUE(IsLayoutGroupTable(FindTag(TAG_TABLE, 0)));
  Open("<table><!--TLLayoutTable--><tr><td>a</td></tr></table>");
  EXPECT_FALSE(IsLayoutGroupTable(FindTag(TAG_TABLE, 0)));
}

TEST_F(LayoutTableMarks, LayoutModeFlagsCellsOfUnmarkedTablesOnly) {
  Open(
      "<table><!--TLLayoutTable--><tr><td>m</td><td></td></tr></table>"
      "<table><tr><td>u</td><td><img src=\"s.gif\" height=\"1\"></td></tr></table>");
  ::Run* marked = FindTag(TAG_TD, 0);
  ::Run* plain = FindTag(TAG_TD, 2);
  ::Run* spacer = FindTag(TAG_TD, 3);
  // Cells 0 and 1 belong to the marked table, 2 and 3 to the plain one. Called for a table
  // directly, the flagging does not skip it for being marked.
  MarkLayoutCells(FindTag(TAG_TABLE, 0));
  EXPECT_TRUE(Flagged(marked));

  RunRange all;
  all.Set(doc_->GetRootRun(), kOffsetInsideStart, doc_->GetRootRun(), kOffsetInsideEnd, 2);
  SetLayoutCellFlags(all, true);
  EXPECT_TRUE(Flagged(plain));
  EXPECT_FALSE(Flagged(spacer));
  // Clearing follows the same rule as setting: the plain cell loses its flag, while the marked
  // table's cell keeps the one it got above.
  SetLayoutCellFlags(all, false);
  EXPECT_FALSE(Flagged(plain));
  EXPECT_TRUE(Flagged(marked));
}

TEST_F(LayoutTableMarks, CollapsibleEmptyCellsNeverGainTheFlag) {
  Open("<table><tr><td></td><td>x</td></tr></table>");
  ::Run* empty = FindTag(TAG_TD, 0);
  // Without this attribute the empty cell would be passed over at the first test in the walk. With
  // it the cell gets further and is refused as collapsible, which is the case wanted here.
  empty->internalAttrs.SetString(ATTR_PARA_COLLAPSIBLE, u"1");
  MarkLayoutCells(FindTag(TAG_TABLE, 0));
  EXPECT_FALSE(Flagged(empty));
  EXPECT_TRUE(Flagged(FindTag(TAG_TD, 1)));
}

TEST_F(LayoutTableMarks, EnsuringALayoutTableWritesTheMarkerOnce) {
  Open("<table><tr><td>x</td></tr></table>");
  ::Run* table = FindTag(TAG_TABLE, 0);
  EXPECT_EQ(EnsureLayoutTable(*doc_, table), S_OK);
  EXPECT_NE(Body().find("<table><!--TLLayoutTable-->"), std::string::npos) << Body();
  EXPECT_TRUE(Flagged(FindTag(TAG_TD, 0)));
  EXPECT_EQ(EnsureLayoutTable(*doc_, table), S_FALSE);
  const std::string body = Body();
  // The first and the last occurrence are at the same position, so the second call added no other
  // marker.
  EXPECT_EQ(body.find("TLLayoutTable"), body.rfind("TLLayoutTable"));
}

TEST_F(LayoutTableMarks, SpacerImagesAndNestedTables) {
  Open(
      "<table><tr><td> <img src=\"s.gif\" height=\"1\"> </td><td><img src=\"s.gif\" height=\"2\"></td>"
      "<td><img src=\"s.gif\" height=\"1\">x</td>"
      "<td> <table id=\"whole\"><tr><td>n</td></tr></table> </td>"
      "<td>t<table align=\"RIGHT\"><tr><td>n</td></tr></table></td>"
      "<td>t<table><tr><td>n</td></tr></table></td></tr></table>");
  // Blanks around the image are ignored, but height 2 or an "x" beside the image disqualifies the
  // cell.
  EXPECT_NE(GetSpacerImage(FindTag(TAG_TD, 0)), nullptr);
  EXPECT_EQ(GetSpacerImage(FindTag(TAG_TD, 1)), nullptr);
  EXPECT_EQ(GetSpacerImage(FindTag(TAG_TD, 2)), nullptr);
  ::Run* cell = nullptr;
  EXPECT_EQ(ClassifyNestedTable(FindTag(TAG_TABLE, 0), &cell), 0);
  EXPECT_EQ(cell, nullptr);
  EXPECT_EQ(ClassifyNestedTable(FindTag(TAG_TABLE, 1), &cell), 1);
  // Cell 3 is the outer cell holding the first nested table; the cells inside nested tables are
  // numbered after it.
  EXPECT_EQ(cell, FindTag(TAG_TD, 3));
  EXPECT_EQ(ClassifyNestedTable(FindTag(TAG_TABLE, 2), &cell), 2);
  EXPECT_EQ(ClassifyNestedTable(FindTag(TAG_TABLE, 3), &cell), 3);
}

TEST_F(LayoutTableMarks, InsetAndSpacerRowHeight) {
  Open("<table><tr><td>a</td></tr></table><table border=\"0\" cellpadding=\"3\"><tr><td>a</td></tr></table>");
  // With both attributes absent, 1 + 1 = 2 and the row is 2 x 2 + 1 = 5 high. In the second table
  // BORDER 0 adds nothing, so the inset is 3 and the height 7.
  EXPECT_EQ(LayoutTableInset(FindTag(TAG_TABLE, 0)), 2);
  EXPECT_EQ(SpacerRowHeightText(FindTag(TAG_TABLE, 0)), CString(u"5"));
  EXPECT_EQ(LayoutTableInset(FindTag(TAG_TABLE, 1)), 3);
  EXPECT_EQ(SpacerRowHeightText(FindTag(TAG_TABLE, 1)), CString(u"7"));
}

}  // namespace
