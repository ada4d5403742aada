/*
 * Wraps a kit tree whose rows, cells, records and selection are reached through window messages.
 * CreateAt has to succeed first, since the other calls work on the window it makes; SetColumns
 * then lays out the columns and gives each one the painter for grey rows. Whether a row is
 * disabled is kept here in disabled_, indexed by row, and the painter asks IsRowEnabled about the
 * row it is handed.
 */
#include "server/admin/users/user_tree_list.h"

#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/ui_font_table.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/gdi/sys_colors.h"

bool UserTreeList::CreateAt(CWnd* parent, int placeholderId, UINT id) {
  const HWND placeholder = ::GetDlgItem(parent->m_hWnd, placeholderId);
  if (!placeholder) return false;
  // Taken in screen coordinates, then mapped as two points (the corners) into the parent's client
  // area, which is what a child window's position is measured in.
  RECT area{};
  ::GetWindowRect(placeholder, &area);
  ::MapWindowPoints(nullptr, parent->m_hWnd, reinterpret_cast<POINT*>(&area), 2);
  ::ShowWindow(placeholder, SW_HIDE);
  if (!Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | kTreeKitMultipleSelection, area, parent,
              id))
    return false;
  ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  ::SetWindowPos(m_hWnd, placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (CFont* font = UIFontTable::Instance().GetFont(0, 0))
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), TRUE);
  // With no application palette the stock default one is sent instead, so the tree gets a palette
  // handle either way.
  CPalette* palette = GetAppPalette();
  const HGDIOBJ treePalette = palette ? palette->m_hObject : ::GetStockObject(DEFAULT_PALETTE);
  SendMessage(kTreeKitSetPalette, 0, reinterpret_cast<LPARAM>(treePalette));
  if (const TreeKitImages* pictures = pictures_.Get())
    SendMessage(kTreeKitSetImages, 0, reinterpret_cast<LPARAM>(pictures));
  return true;
}

void UserTreeList::SetColumns(const std::vector<int>& widths, const std::vector<CString>& titles) {
  std::vector<int> copy = widths;
  SendMessage(kTreeKitColumns, copy.size(), reinterpret_cast<LPARAM>(copy.data()));
  for (size_t column = 0; column < titles.size(); ++column)
    SendMessage(kTreeKitSetColumnTitle, column, reinterpret_cast<LPARAM>(titles[column].GetString()));
  const TreeKitCellPainter greyRows{&UserTreeList::PaintDisabledCell, reinterpret_cast<LPARAM>(this)};
  for (size_t column = 0; column < widths.size(); ++column)
    SendMessage(kTreeKitSetCellPainter, column, reinterpret_cast<LPARAM>(&greyRows));
}

int UserTreeList::ColumnCount() const { return static_cast<int>(::SendMessageW(m_hWnd, kTreeKitColumns, 0, 0)); }

int UserTreeList::AddRow(const CString& text, int level, LPARAM data, int picture) {
  const int row = InsertItem(text.GetString());
  SetLevel(row, level);
  SendMessage(kTreeKitSetRecord, static_cast<WPARAM>(row), data);
  SetImage(row, picture);
  // A parent has to be added before its children: the row's level is what lets its parent be found
  // here and opened.
  if (level > 0) Expand(GetParentIndex(row), TRUE);
  // Inserting shifts the later rows down, so their flags shift too. With flags {false, true}, a
  // row added at 1 gives {false, false, true}: the disabled row is now 2. A row past the end needs
  // no entry.
  if (row >= 0 && static_cast<size_t>(row) < disabled_.size()) disabled_.insert(disabled_.begin() + row, false);
  return row;
}

void UserTreeList::SetRowEnabled(int row, bool enabled) {
  if (row < 0 || row >= GetCount()) return;
  // The flags grow only as far as the highest row ever set; the rows skipped over are filled in as
  // enabled.
  if (static_cast<size_t>(row) >= disabled_.size()) disabled_.resize(static_cast<size_t>(row) + 1, false);
  disabled_[static_cast<size_t>(row)] = !enabled;
  Invalidate();
}

bool UserTreeList::IsRowEnabled(int row) const {
  if (row < 0 || row >= GetCount()) return false;
  // A row beyond the stored flags has never been disabled, so it counts as enabled.
  return static_cast<size_t>(row) >= disabled_.size() || !disabled_[static_cast<size_t>(row)];
}

// A disabled row's text in the system's grey; a selected one keeps the
// selection's colours, so that it stays readable on the highlight.
BOOL UserTreeList::PaintDisabledCell(LPARAM list, HDC dc, const RECT& cell, int row, const char16_t* text,
                                     BOOL selected) {
  const auto* self = reinterpret_cast<const UserTreeList*>(list);
  // FALSE leaves the cell undrawn here, for the tree's own painting; TRUE below reports it as
  // drawn.
  if (selected || self->IsRowEnabled(row)) return FALSE;
  const COLORREF kept = ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
  RECT area = cell;
  ::DrawTextW(dc, text, -1, &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  ::SetTextColor(dc, kept);
  return TRUE;
}

void UserTreeList::SetCell(int row, int column, const CString& text) {
  // The current column is a setting of the tree that text calls then use. It goes back to 0
  // afterwards, so that calls naming no column reach the first one.
  SendMessage(kTreeKitSetCurrentColumn, static_cast<WPARAM>(column));
  SetItemText(row, text.GetString());
  SendMessage(kTreeKitSetCurrentColumn, 0);
}

CString UserTreeList::CellText(int row, int column) const {
  const HWND tree = m_hWnd;
  ::SendMessageW(tree, kTreeKitSetCurrentColumn, static_cast<WPARAM>(column), 0);
  const int length = static_cast<int>(::SendMessageW(tree, kTreeKitGetTextLength, static_cast<WPARAM>(row), 0));
  CString text;
  // An empty cell skips the buffer and gives an empty string, but still passes through the column
  // reset below.
  if (length > 0) {
    ::SendMessageW(tree, kTreeKitGetText, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(text.GetBuffer(length + 1)));
    text.ReleaseBuffer(length);
  }
  ::SendMessageW(tree, kTreeKitSetCurrentColumn, 0, 0);
  return text;
}

LPARAM UserTreeList::RowData(int row) const {
  return ::SendMessageW(m_hWnd, kTreeKitGetRecord, static_cast<WPARAM>(row), 0);
}

std::vector<int> UserTreeList::SelectedRows() const {
  std::vector<int> rows;
  for (int row = 0; row < GetCount(); ++row)
    if (IsSelected(row)) rows.push_back(row);
  return rows;
}

void UserTreeList::ClearRows() {
  SelectItem(-1, FALSE);
  DeleteItem(-1);
  // The flags go with the rows they were indexed by.
  disabled_.clear();
}
