/*
 * Checks the empty defaults of a table cell selection and that its comparison notices a change in
 * a single nested field.
 */
#include "engine/view/view/tables/table_cell_selection.h"

#include <gtest/gtest.h>

namespace {

TEST(TableCellSelectionTest, AFreshSelectionHoldsTwoEmptyPositionsAndAZeroLeadingWord) {
  const TableCellSelection fresh;
  const TableCellPos empty{nullptr, -1, -1};
  EXPECT_EQ(fresh, (TableCellSelection{0, empty, empty}));
  EXPECT_EQ(fresh.leading, 0);
  TableCellSelection moved;
  moved.end.column = 2;
  EXPECT_FALSE(moved == fresh);
}

}  // namespace
