// The columns and nodes of a tree control element: QV:TREECOLUMN elements
// give the columns, QV:TREENODE elements (nested for depth) the rows, whose
// VALUE holds the cells separated by "|".
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

struct Run;

struct FormTreeColumn {
  int width = 50;
  int align = 0;  // 0 left, 1 center, 2 right
  CString title;
};

struct FormTreeRow {
  Run* node = nullptr;
  int depth = 0;
  std::vector<CString> cells;
  bool selected = false;
  bool expanded = false;
  int icon = -1;  // 0..2, or -1 for none
  int parentRow = -1;
};

// Every QV:TREECOLUMN inside the control, in document order.
std::vector<FormTreeColumn> CollectTreeColumns(Run* tree);
// The cells of a VALUE: a leading "|" gives an empty first cell, a trailing
// one adds none.
std::vector<CString> SplitTreeNodeValue(const CString& value);
// The nodes in document order: direct QV:TREENODE children of the control,
// and of each node one level deeper.
std::vector<FormTreeRow> CollectTreeRows(Run* tree);
// A row shows when every node above it is expanded.
bool TreeRowShows(const std::vector<FormTreeRow>& rows, int index);
