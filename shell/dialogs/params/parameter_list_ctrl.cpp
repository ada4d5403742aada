/*
 * Moves rows between a report list and single strings. The constructor splits the column spec into
 * names and a count before any window exists; creation then inserts the columns, and each resize
 * divides the new width among them. Reading a row joins its cells with the separator, while
 * writing one splits the text again and updates or appends a row, so both directions must keep the
 * same tokens.
 */
#include "shell/dialogs/params/parameter_list_ctrl.h"

#include "foundation/drawing/ui_font_table.h"
#include "platform/gdi/afxgdi.h"
#include "shell/dialogs/params/split_comma_list.h"

BEGIN_MESSAGE_MAP(ParameterListCtrl, CEditListCtrl)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

ParameterListCtrl::ParameterListCtrl(const CString& columns, const CString& widths)
    : columnSpec(columns), widthSpec(widths) {
  SplitCommaList(columnSpec, columnNames);
  // An empty text would split into one empty item, so the test keeps the width count at 0.
  if (!widthSpec.IsEmpty()) SplitCommaList(widthSpec, columnWidths);
  columnCount = static_cast<int>(columnNames.GetSize());
  widthCount = static_cast<int>(columnWidths.GetSize());
}

int ParameterListCtrl::OnCreate(LPCREATESTRUCT create) {
  const int result = CEditListCtrl::OnCreate(create);
  if (result == -1) return result;
  if (CFont* font = UIFontTable::Instance().GetFont(0, 0)) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), TRUE);
  }
  const int width = columnCount > 0 ? create->cx / columnCount : 0;
  for (int i = 0; i < columnCount; ++i) InsertColumn(i, columnNames[i], LVCFMT_LEFT, width);
  return result;
}

void ParameterListCtrl::OnSize(UINT type, int cx, int cy) {
  // Changing column widths can show or hide a scroll bar and so send WM_SIZE again from inside
  // this handler; the flag drops that nested call.
  if (inSize) return;
  inSize = true;
  CEditListCtrl::OnSize(type, cx, cy);
  if (columnCount > 0) {
    const int width = cx / columnCount;
    for (int i = 0; i < columnCount - 1; ++i) SetColumnWidth(i, width);
    // The last column takes the rounding remainder: 100 over three columns gives 33, 33 and 34.
    SetColumnWidth(columnCount - 1, cx - (columnCount - 1) * width);
  }
  inSize = false;
}

CString ParameterListCtrl::GetRowValue(int row) const {
  CString value;
  for (int column = 0; column < columnCount; ++column) {
    if (column > 0) value += kSeparator;
    CString cell = GetItemText(row, column);
    cell.Replace(u" ", kSpace);
    value += cell;
  }
  return value;
}

void ParameterListCtrl::SplitRowValue(const CString& text, CStringArray& cells) {
  const CString separator(kSeparator);
  const int length = text.GetLength();
  int position = 0;
  // The <= allows one more pass when a separator ends the text, adding the empty last cell; an
  // empty text likewise gives one empty cell. Setting position to length + 1 ends the loop.
  while (position <= length) {
    const int found = text.Find(separator, position);
    CString cell;
    if (found >= 0) {
      cell = text.Mid(position, found - position);
      position = found + separator.GetLength();
    } else {
      cell = text.Mid(position);
      position = length + 1;
    }
    cell.Replace(kSpace, u" ");
    cells.Add(cell);
  }
}

bool ParameterListCtrl::EditCell(int row, int column) {
  if (!m_hWnd || row < 0 || row >= GetItemCount() || column < 0 || column >= ColumnCount()) return false;
  if (IsEditingCell(row, column)) return true;
  return BeginEdit(row, column, TRUE, TRUE) && IsEditingCell(row, column);
}

void ParameterListCtrl::SetCellIfDifferent(int row, int column, const CString& text) {
  if (GetItemText(row, column) != text) SetItemText(row, column, text);
}

void ParameterListCtrl::SetRowValue(int row, const CString& text) {
  if (columnCount == 0 || row < 0) return;
  CStringArray cells;
  // Short rows are padded so that each column has a cell to read; cells beyond the last column are
  // ignored.
  SplitRowValue(text, cells);
  while (cells.GetSize() < columnCount) cells.Add(CString());
  if (row < GetItemCount()) {
    SetCellIfDifferent(row, 0, cells[0]);
  } else {
    // The returned index replaces the requested one, so the edit and the remaining cells go to the
    // row actually made.
    row = InsertRow(row, cells[0]);
    if (row < 0) return;
    if (!IsEditingCell(row, 0)) BeginEdit(row, 0, TRUE, FALSE);
  }
  for (int column = 1; column < columnCount; ++column) SetCellIfDifferent(row, column, cells[column]);
}
