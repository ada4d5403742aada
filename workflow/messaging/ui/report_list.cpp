/*
 * Wraps the list-view messages a dialog needs, so that it can work with rows, cells and plain
 * strings. A list is made over a hidden placeholder of the dialog, then filled row by row, and
 * afterwards read for its selection and focus. No state is kept here: the list window holds
 * everything, and rows are named by their index, which loses its meaning once the rows are
 * cleared.
 */
#include "workflow/messaging/ui/report_list.h"

#include "platform/commctrl/list_view.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_pos.h"

// The placeholder gives the new list its position and, by standing right before it in the window
// order, its place in the tab order. The font is copied because a window created by hand does not
// take the dialog's.
HWND CreateReportListOver(HWND dialog, int placeholderId, int listId, const std::vector<ReportListColumn>& columns,
                          DWORD extraStyle) {
  const HWND placeholder = ::GetDlgItem(dialog, placeholderId);
  RECT area{};
  ::GetWindowRect(placeholder, &area);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
  ::ShowWindow(placeholder, SW_HIDE);
  const DWORD style =
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | extraStyle;
  const HWND list = ::CreateWindowExW(0, WC_LISTVIEWW, u"", style, area.left, area.top, area.right - area.left,
                                      area.bottom - area.top, dialog,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(listId)), nullptr, nullptr);
  ::SetWindowPos(list, placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ::SendMessageW(list, WM_SETFONT, ::SendMessageW(dialog, WM_GETFONT, 0, 0), TRUE);
  for (size_t i = 0; i < columns.size(); ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<LPWSTR>(columns[i].heading.GetString());
    column.cx = columns[i].width;
    ::SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  return list;
}

int AppendReportRow(HWND list, const std::vector<CString>& texts, int picture) {
  // The count before the insertion is the index of the new last row: with 3 rows present the new
  // one becomes row 3.
  const int count = ReportRowCount(list);
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM | (picture >= 0 ? LVIF_IMAGE : 0);
  item.iImage = picture;
  item.iItem = count;
  item.pszText = const_cast<LPWSTR>(texts.empty() ? u"" : texts[0].GetString());
  item.lParam = count;
  const int row = static_cast<int>(::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  // An insertion can only set column 0, so the other cells are filled afterwards.
  for (size_t column = 1; column < texts.size(); ++column)
    SetReportCellText(list, row, static_cast<int>(column), texts[column]);
  return row;
}

void SetReportCellText(HWND list, int row, int column, const CString& text) {
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = const_cast<LPWSTR>(text.GetString());
  ::SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
}

CString ReportCellText(HWND list, int row, int column) {
  char16_t buffer[1024] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = buffer;
  // The size includes the terminator, so at most 1023 characters come back.
  item.cchTextMax = 1024;
  ::SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  return CString(buffer);
}

int ReportRowCount(HWND list) { return static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

void ClearReportRows(HWND list) { ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0); }

std::vector<int> SelectedReportRows(HWND list) {
  std::vector<int> rows;
  // The search starts after the given row, so -1 begins at the top. With rows 1 and 3 selected it
  // goes -1, 1, 3, -1, and the result is in ascending order.
  for (int row = -1;;) {
    row = static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED));
    if (row < 0) return rows;
    rows.push_back(row);
  }
}

int FocusedReportRow(HWND list) {
  return static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

void SelectReportRow(HWND list, int row, bool selected) {
  LVITEMW item{};
  // The mask confines the change to these two bits; with selected false the row loses both the
  // selection and the focus.
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = selected ? LVIS_SELECTED | LVIS_FOCUSED : 0;
  ::SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}
