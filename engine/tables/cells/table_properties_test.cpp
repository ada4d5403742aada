/*
 * Checks the property page functions against small tables opened in an edit page. Each test
 * applies values and compares the resulting markup, so removed and untouched attributes count as
 * much as written ones. Where a test undoes once and expects the starting markup, it shows that a
 * whole page goes in as a single step.
 */
#include "engine/tables/cells/table_properties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/edit/tables/table_cell_attributes.h"
#include "engine/model/names/tag_ids.h"

namespace {

class TablePropertiesTest : public EditTestPage {
 protected:
  // Run is qualified because the gtest base class has a member of that name. The indexes count TD
  // cells alone, so a TH has to be fetched with FindTag.
  std::vector<::Run*> Cells(std::initializer_list<int> nths) {
    std::vector<::Run*> cells;
    for (int nth : nths) cells.push_back(FindTag(TAG_TD, nth));
    return cells;
  }
};

TEST_F(TablePropertiesTest, TheTablePageWritesEveryFieldCappedAsOneEdit) {
  struct Case {
    const char* table;
    TablePropertyValues values;
    const char* written;
  };
  // The first case caps 2000 percent to 1000 and border 250 to 100, keeps 0012 as typed, and
  // leaves cellpadding because its text is empty. The second removes width, align and bordercolor
  // through empty values and index 0. In the third, align index 5 is out of range and writes
  // nothing, and the nine-digit width is cut to 12345678, then capped to 5000.
  const Case cases[] = {
      {"<table width=\"50%\" border cellpadding=\"3\"><tr><td>a</td></tr></table>",
       {2, u"2000", true, u"", u"0012", u"250", u"#FF0000", u""},
       "<table width=\"1000%\" border=\"100\" cellpadding=\"3\" cellspacing=\"0012\" align=\"center\" "
       "bgcolor=\"#FF0000\">"},
      {"<table width=\"300\" align=\"left\" bordercolor=\"#000000\"><tr><td>a</td></tr></table>",
       {0, u"", false, u"", u"", u"", u"", u""},
       "<table>"},
      {"<table><tr><td>a</td></tr></table>",
       {5, u"123456789", false, u"7", u"", u"", u"", u"#00FF00"},
       "<table width=\"5000\" cellpadding=\"7\" bordercolor=\"#00FF00\">"},
  };
  for (const Case& c : cases) {
    Open(c.table);
    KeepSourceLayout();
    const std::string before = Body();
    ASSERT_EQ(ApplyTableProperties(*doc_, FindTag(TAG_TABLE, 0), c.values), S_OK);
    const std::string after = Body();
    EXPECT_EQ(after.substr(0, after.find('>') + 1), c.written) << c.table;
    // A single Undo must bring back every attribute, which would fail if the writes were split
    // over several steps.
    Undo();
    EXPECT_EQ(Body(), before) << "one edit: " << c.table;
  }
}

TEST_F(TablePropertiesTest, MixedCellValuesReadAsNotMatchingAndUntouchedGroupsAreKept) {
  Open(
      "<table><tr><td valign=\"top\" width=\"80\">a</td><td valign=\"bottom\" width=\"80\">b</td>"
      "<th align=\"justify\">c</th></tr></table>");
  KeepSourceLayout();
  // The two cells differ in valign but share a width of 80, so only the first reads as not
  // matching.
  CommonCellValues common = CollectCommonCellValues(Cells({0, 1}));
  EXPECT_EQ(common.valign, CString(kNotMatching));
  EXPECT_EQ(common.width, CString(u"80"));
  EXPECT_FALSE(common.mixedTags);
  common = CollectCommonCellValues({FindTag(TAG_TD, 0), FindTag(TAG_TH, 0)});
  EXPECT_TRUE(common.mixedTags);

  CellPropertyValues keep;
  keep.valignChanged = true;
  // With kKeepCurrentAlign, valignChanged alone writes nothing, so top and bottom both survive and
  // just the colour is added.
  keep.valign = kKeepCurrentAlign;
  keep.colorChanged = true;
  keep.backgroundColor = u"#0000FF";
  ASSERT_EQ(ApplyCellProperties(*doc_, Cells({0, 1}), keep), S_OK);
  EXPECT_EQ(Body(),
            "<table><tr><td valign=\"top\" width=\"80\" bgcolor=\"#0000FF\">a</td>"
            "<td valign=\"bottom\" width=\"80\" bgcolor=\"#0000FF\">b</td><th align=\"justify\">c</th></tr></table>");
  Undo();

  CellPropertyValues nowrap;
  // Unchecked wrap writes NOWRAP and drops the width of 80 even though widthChanged is false.
  nowrap.wrap = kCellBoxUnchecked;
  nowrap.valignChanged = true;
  nowrap.valign = u"default";
  ASSERT_EQ(ApplyCellProperties(*doc_, Cells({0}), nowrap), S_OK);
  EXPECT_EQ(Body(),
            "<table><tr><td nowrap=\"nowrap\">a</td><td valign=\"bottom\" width=\"80\">b</td>"
            "<th align=\"justify\">c</th></tr></table>");
}

TEST_F(TablePropertiesTest, ColumnWidthsAndRowHeightsAreCappedWhereTheSelectionAllowsThem) {
  struct Case {
    CellPropertyValues values;
    const char* cell;
  };
  CellPropertyValues percent;
  percent.widthChanged = percent.widthAllowed = percent.hasWidth = percent.widthPercent = true;
  percent.width = u"2000";
  // Differs from the percent case in one flag, so the surviving width of 50 shows that
  // widthAllowed blocks the write.
  CellPropertyValues notAllowed = percent;
  notAllowed.widthAllowed = false;
  CellPropertyValues height;
  height.heightChanged = height.heightAllowed = height.hasHeight = true;
  // Cut to 1234 first, then capped to 1000.
  height.height = u"12345";
  CellPropertyValues zeroHeight = height;
  zeroHeight.height = u"0";
  const Case cases[] = {
      {percent, "<td width=\"1000%\" height=\"9\">"},
      {notAllowed, "<td width=\"50\" height=\"9\">"},
      {height, "<td width=\"50\" height=\"1000\">"},
      {zeroHeight, "<td width=\"50\">"},
  };
  for (const Case& c : cases) {
    Open("<table><tr><td width=\"50\" height=\"9\">a</td></tr></table>");
    KeepSourceLayout();
    ASSERT_EQ(ApplyCellProperties(*doc_, Cells({0}), c.values), S_OK);
    const std::string body = Body();
    const size_t at = body.find("<td");
    EXPECT_EQ(body.substr(at, body.find('>', at) - at + 1), c.cell);
  }
}

TEST_F(TablePropertiesTest, TheHeaderBoxTurnsCellsIntoHeaderOrDataCellsWithTheirOtherValues) {
  struct Case {
    int header;
    const char* written;
  };
  // The colour is written before the tag change, so finding bgcolor on a replaced cell shows that
  // attributes move to the new run. In the first two cases just one cell changes its tag; in the
  // mixed case neither does.
  const Case cases[] = {
      {kCellBoxChecked, "<table><tr><th bgcolor=\"#00FF00\">a</th><th bgcolor=\"#00FF00\">b</th></tr></table>"},
      {kCellBoxUnchecked, "<table><tr><td bgcolor=\"#00FF00\">a</td><td bgcolor=\"#00FF00\">b</td></tr></table>"},
      {kCellBoxMixed, "<table><tr><td bgcolor=\"#00FF00\">a</td><th bgcolor=\"#00FF00\">b</th></tr></table>"},
  };
  for (const Case& c : cases) {
    Open("<table><tr><td>a</td><th>b</th></tr></table>");
    KeepSourceLayout();
    const std::string before = Body();
    CellPropertyValues values;
    values.header = c.header;
    values.colorChanged = true;
    values.backgroundColor = u"#00FF00";
    ASSERT_EQ(ApplyCellProperties(*doc_, {FindTag(TAG_TD, 0), FindTag(TAG_TH, 0)}, values), S_OK);
    EXPECT_EQ(Body(), c.written) << c.header;
    Undo();
    EXPECT_EQ(Body(), before) << "one edit: " << c.header;
  }
}

}  // namespace
