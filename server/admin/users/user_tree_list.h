// The tree list of the users pages and the add-user dialog: a kit tree made
// in the place of a placeholder, with columns, a record per row, several
// rows selectable at once, rows that may be disabled (drawn grey) and the
// shared images as the rows' pictures.
#pragma once

#include <vector>

#include "shell/controls/trees/sft_tree.h"
#include "shell/controls/trees/tree_pictures.h"

class UserTreeList : public CSftTree {
 public:
  // Hides the placeholder and takes its place in the tab order; false when
  // the parent has no such placeholder or the window cannot be made.
  bool CreateAt(CWnd* parent, int placeholderId, UINT id);
  // One column per width; with titles the header shows.
  void SetColumns(const std::vector<int>& widths, const std::vector<CString>& titles);
  int ColumnCount() const;

  // Rows are added enabled.
  // picture: a shared image's id.
  int AddRow(const CString& text, int level, LPARAM data, int picture);
  void SetRowEnabled(int row, bool enabled);
  bool IsRowEnabled(int row) const;
  void SetCell(int row, int column, const CString& text);
  CString CellText(int row, int column) const;
  LPARAM RowData(int row) const;
  // The selected rows in row order.
  std::vector<int> SelectedRows() const;
  void ClearRows();

 private:
  static BOOL PaintDisabledCell(LPARAM list, HDC dc, const RECT& cell, int row, const char16_t* text, BOOL selected);

  std::vector<bool> disabled_;
  TreePictures pictures_;
};
