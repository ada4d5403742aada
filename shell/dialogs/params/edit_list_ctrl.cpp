/*
 * Lets single cells of a list be edited in place. EditCell lays an edit control over the cell, and
 * EndEdit writes its text back, removes it and tells the parent; losing the focus ends an edit the
 * same way. At most one edit is open, held in edit_ with its row and column. A newly selected row
 * is reported to the parent too.
 */
#include "shell/dialogs/params/edit_list_ctrl.h"

#include "platform/dlg/control_styles.h"
#include "platform/win/windows/window_text.h"

BEGIN_MESSAGE_MAP(CEditListCtrl, CListCtrl)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CEditListCtrl::~CEditListCtrl() {
  if (m_hWnd) DestroyWindow();
}

// Asks for one column after another until the list refuses; the count is then the first index that
// does not exist.
int CEditListCtrl::ColumnCount() const {
  int count = 0;
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  while (SendMessage(LVM_GETCOLUMNW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&column))) ++count;
  return count;
}

RECT CEditListCtrl::CellRect(int row, int column) const {
  RECT r{};
  // The message reads the wanted part of the item from left before filling the rectangle.
  r.left = LVIR_BOUNDS;
  SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
  int left = r.left;
  // With widths 80 and 60 and the row starting at 0, column 1 spans 80 to 140.
  for (int c = 0; c < column; ++c) left += GetColumnWidth(c);
  r.left = left;
  r.right = left + GetColumnWidth(column);
  return r;
}

bool CEditListCtrl::EditCell(int row, int column) {
  if (IsEditingCell(row, column)) return true;
  if (!editingAllowed_ || !m_hWnd || row < 0 || row >= GetItemCount() || column < 0 || column >= ColumnCount()) {
    return false;
  }
  // Stores the earlier cell and tells the parent before this cell is measured and read.
  EndEdit(true);
  const RECT cell = CellRect(row, column);
  const CString text = GetItemText(row, column);
  edit_ = ::CreateWindowExW(0, u"Edit", text, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, cell.left, cell.top,
                            cell.right - cell.left, cell.bottom - cell.top, m_hWnd, nullptr, nullptr, nullptr);
  if (!edit_) return false;
  ::SendMessageW(edit_, WM_SETFONT, SendMessage(WM_GETFONT), FALSE);
  editRow_ = row;
  editColumn_ = column;
  ::SetFocus(edit_);
  ::SendMessageW(edit_, EM_SETSEL, 0, -1);
  return true;
}

void CEditListCtrl::EndEdit(bool keepText) {
  if (!edit_) return;
  const HWND edit = edit_;
  const int row = editRow_;
  const int column = editColumn_;
  // Cleared before the window is destroyed: that takes the focus away, and the EN_KILLFOCUS would
  // otherwise lead back into this method.
  edit_ = nullptr;
  editRow_ = editColumn_ = -1;
  if (keepText) {
    const int length = ::GetWindowTextLengthW(edit);
    CString text;
    LPTSTR buffer = text.GetBuffer(length + 1);
    text.ReleaseBuffer(::GetWindowTextW(edit, buffer, length + 1));
    SetItemText(row, column, text);
  }
  ::DestroyWindow(edit);
  // Sent after the text is stored and the edit gone, and also when the text was dropped.
  if (editEnded_) {
    if (const HWND parent = ::GetParent(m_hWnd)) ::SendMessageW(parent, editEnded_, static_cast<WPARAM>(row), 0);
  }
}

BOOL CEditListCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (edit_ && reinterpret_cast<HWND>(lParam) == edit_ && HIWORD(wParam) == EN_KILLFOCUS) {
    EndEdit(true);
    return TRUE;
  }
  return CListCtrl::OnCommand(wParam, lParam);
}

BOOL CEditListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_NOTIFY && rowChosen_) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
    // Only a change from unselected to selected counts. The message is posted, so the parent acts
    // after the list has finished its own change.
    if (change->hdr.code == LVN_ITEMCHANGED && (change->uNewState & LVIS_SELECTED) &&
        !(change->uOldState & LVIS_SELECTED)) {
      if (const HWND parent = ::GetParent(m_hWnd)) {
        ::PostMessageW(parent, rowChosen_, static_cast<WPARAM>(change->iItem), 0);
      }
    }
  }
  return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

// An edit still open is removed without storing its text or telling the parent.
void CEditListCtrl::OnDestroy() {
  if (edit_) {
    ::DestroyWindow(edit_);
    edit_ = nullptr;
  }
  CListCtrl::OnDestroy();
}
