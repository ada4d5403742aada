// The tree list of the users pages and the add-user dialog: a kit tree made
// in the place of a placeholder, with columns, a record per row and several
// rows selectable at once.
#pragma once

#include <vector>

#include "shell/controls/trees/sft_tree.h"

class UserTreeList : public CSftTree {
 public:
  // Hides the placeholder and takes its place in the tab order; false when
  // the parent has no such placeholder or the window cannot be made.
  bool CreateAt(CWnd* parent, int placeholderId, UINT id);
  // One column per width; with titles the header shows.
  void SetColumns(const std::vector<int>& widths, const std::vector<CString>& titles);
  int ColumnCount() const;

  int AddRow(const CString& text, int level, LPARAM data, int picture);
  void SetCell(int row, int column, const CString& text);
  CString CellText(int row, int column) const;
  LPARAM RowData(int row) const;
  // The selected rows in row order.
  std::vector<int> SelectedRows() const;
  void ClearRows();
};
