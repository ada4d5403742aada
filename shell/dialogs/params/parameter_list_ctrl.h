// A grid of named columns whose rows the user edits in place, exchanged
// row by row as plain text so scripts can read and write them: the cells
// joined by ":QV_SEPARATOR:", each space in a cell written "QV_SPACECHAR",
// nothing else escaped (scripts rely on exactly this form).
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "shell/controls/edits/edit_list_ctrl.h"

class ParameterListCtrl : public CEditListCtrl {
 public:
  static constexpr char16_t kSeparator[] = u":QV_SEPARATOR:";
  static constexpr char16_t kSpace[] = u"QV_SPACECHAR";

  // Comma-separated column names and widths (the widths are counted; the
  // columns share the width equally).
  ParameterListCtrl(const CString& columns, const CString& widths);

  CString GetRowValue(int row) const;
  // Appends the cells of a row text.
  static void SplitRowValue(const CString& text, CStringArray& cells);
  // Sets the row's cells (missing ones empty); a row just past the last is
  // appended and its first cell opened for editing.
  void SetRowValue(int row, const CString& text);
  // Opens a cell for editing; false for a cell outside the table.
  bool EditCell(int row, int column);

  int ColumnNameCount() const { return columnCount; }
  int WidthCount() const { return widthCount; }

 protected:
  int OnCreate(LPCREATESTRUCT create) override;
  void OnSize(UINT type, int cx, int cy) override;

 private:
  void SetCellIfDifferent(int row, int column, const CString& text);

  CString columnSpec;
  CString widthSpec;
  CStringArray columnNames;
  CStringArray columnWidths;
  int columnCount = 0;
  int widthCount = 0;
  bool inSize = false;

  DECLARE_MESSAGE_MAP()
};
