/*
 * Turns a report list into an editable grid by laying one shared edit box and one shared button
 * over the current cell. Mouse, keyboard and tabbing lead to BeginEdit, which places the box and
 * records the current cell; EndEdit hides it, lets the parent change or refuse the text, and
 * stores the result. The box does not follow the list, so scrolling, resizing and row changes end
 * the edit first. Controls supplied by the owner are kept per column, indexed by row, and must
 * shift with the rows. The owner hears of events through message numbers it sets, zero meaning
 * silence.
 */
#include "shell/controls/edits/edit_list_ctrl.h"

#include <algorithm>
#include <utility>

#include "platform/afx/window_dc.h"
#include "platform/dlg/control_styles.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/cursor.h"
#include "platform/win/paint/rect.h"
#include "platform/win/windows/window_class_name.h"

namespace {

// The high bit says the key is down; the low bit is only its toggle state.
bool EditListKeyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

// Matches the combo box window itself. The edit field inside a combo box has another class and
// does not count.
bool IsComboBoxWindow(HWND hwnd) {
  char16_t name[32] = {};
  return hwnd && ::GetClassNameW(hwnd, name, 32) > 0 && CString(name).CompareNoCase(u"ComboBox") == 0;
}

}  // namespace

// Tab and Escape are caught before dialog navigation can use them, so leaving the button continues
// the walk through the cells.
BOOL InternalButton::PreTranslateMessage(MSG* msg) {
  if (list && msg->message == WM_KEYDOWN) {
    if (msg->wParam == VK_TAB) {
      list->TabToCell(!EditListKeyHeld(VK_SHIFT));
      return TRUE;
    }
    if (msg->wParam == VK_ESCAPE) {
      list->EndEdit(FALSE, TRUE);
      return TRUE;
    }
  }
  return CButtonBitmapMaskedInternal::PreTranslateMessage(msg);
}

BEGIN_MESSAGE_MAP(CEditListCtrl, CListCtrl)
ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClick)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDoubleClick)
ON_CONTROL(EN_KILLFOCUS, CEditListCtrl::kEditId, OnEditKillFocus)
ON_CONTROL(BN_CLICKED, CEditListCtrl::kButtonId, OnCellButton)
ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivate)
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_SETCURSOR()
ON_WM_MOUSEMOVE()
ON_WM_SETFOCUS()
ON_WM_MOUSEWHEEL()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CEditListCtrl::CEditListCtrl() { cellButton.list = this; }

CEditListCtrl::~CEditListCtrl() {
  // Destroyed here, while the members that OnDestroy resets still exist.
  if (m_hWnd) DestroyWindow();
}

int CEditListCtrl::InsertColumn(int column, LPCTSTR heading, int format, int width, int subItem) {
  // The edit box and button are made with the first column, because they need the list's window as
  // parent and its font, which child windows do not inherit.
  if (!childrenCreated && m_hWnd) {
    const auto font = static_cast<WPARAM>(SendMessage(WM_GETFONT));
    if (edit.Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, RECT{0, 0, 0, 0}, this, kEditId)) {
      edit.SendMessage(WM_SETFONT, font, FALSE);
    }
    // Created far off to the side at 15 by 15; BeginEdit later moves it but keeps this size.
    if (cellButton.Create(u"", WS_CHILD | BS_OWNERDRAW, RECT{10000, 0, 10015, 15}, this, kButtonId)) {
      cellButton.SendMessage(WM_SETFONT, font, FALSE);
      cellButton.SetBorderType(1);
      cellButton.SetImages(kButtonPicture, kButtonPressedPicture, 0, RGB(255, 0, 0));
    }
    childrenCreated = TRUE;
  }
  // Cells at or beyond this count are refused by BeginEdit, so columns have to be added through
  // this method.
  ++columnCount;
  return CListCtrl::InsertColumn(column, heading, format, width, subItem);
}

int CEditListCtrl::InsertRow(int index, LPCTSTR text) { return InsertRowWithImage(index, text, 0); }

int CEditListCtrl::InsertRowWithImage(int index, LPCTSTR text, int image) {
  // The pending edit is tied to a row index, so it is stored before indexes shift.
  EndEdit(TRUE, TRUE);
  const int row = InsertItem(index, text, image);
  // Cell controls stay with their rows.
  if (row >= 0) {
    for (auto& controls : cellControls) {
      // With controls in rows 0, 1 and 2, a new row 1 leaves them in rows 0, 2 and 3. A column
      // whose list ends before the new row needs no gap.
      if (row < static_cast<int>(controls.size())) controls.insert(controls.begin() + row, nullptr);
    }
  }
  return row;
}

BOOL CEditListCtrl::InsertEmptyRowAndEdit(int index) {
  // An index equal to the row count appends. The -1 of "no current row" is refused.
  if (index < 0 || index > GetItemCount()) return FALSE;
  EndEdit(TRUE, TRUE);
  const int row = InsertRow(index, u"");
  if (row < 0) return FALSE;
  BeginEdit(row, 0, TRUE, FALSE);
  return TRUE;
}

void CEditListCtrl::SetColumnFlags(int column, BOOL readOnly, BOOL hasButton) {
  if (column < 0 || column >= kMaxColumns) return;
  readOnlyColumns[column] = readOnly;
  buttonColumns[column] = hasButton;
  // Otherwise the list's own label editor could open over the same first-column cell.
  if (column == 0 && m_hWnd) ModifyStyle(LVS_EDITLABELS, 0);
}

void CEditListCtrl::SetNotifyMessages(UINT selection, UINT commit) {
  selectionMessage = selection;
  commitMessage = commit;
}

void CEditListCtrl::GetNotifyMessages(UINT* selection, UINT* commit) const {
  if (selection) *selection = selectionMessage;
  if (commit) *commit = commitMessage;
}

void CEditListCtrl::SetAllNotifyMessages(UINT selection, UINT commit, UINT doubleClick, UINT button, UINT divider) {
  selectionMessage = selection;
  commitMessage = commit;
  doubleClickMessage = doubleClick;
  buttonMessage = button;
  dividerMessage = divider;
}

void CEditListCtrl::SetEditOnSelect(BOOL on) {
  editOnSelect = on;
  if (!on) {
    EndEdit(TRUE, TRUE);
  } else if (currentRow >= 0) {
    // Switching editing on reopens the current cell at once; switching it off stores what was
    // typed.
    BeginEdit(currentRow, currentColumn, TRUE, TRUE);
  }
}

void CEditListCtrl::MoveToCell(int row, int column) {
  if (row >= 0 && row < GetItemCount() && column >= 0 && column < columnCount) BeginEdit(row, column, TRUE, TRUE);
}

// Only the pointer is kept: the list moves and hides the control but never deletes it, so the
// owner must keep it alive as long as it is registered.
void CEditListCtrl::SetCellControl(int row, int column, CWnd* control) {
  if (row < 0 || column < 0 || column >= kMaxColumns) return;
  auto& controls = cellControls[column];
  // The list of slots grows on demand with empty ones: row 4 makes it 5 long.
  if (static_cast<int>(controls.size()) <= row) controls.resize(static_cast<size_t>(row) + 1, nullptr);
  controls[static_cast<size_t>(row)] = control;
  RepositionCellControls();
}

CWnd* CEditListCtrl::GetCellControl(int row, int column) const {
  if (row < 0 || column < 0 || column >= kMaxColumns) return nullptr;
  const auto& controls = cellControls[column];
  return row < static_cast<int>(controls.size()) ? controls[static_cast<size_t>(row)] : nullptr;
}

// With the row scrolled to start at -30 and widths of 100 and 80, column 1 runs from 70 to 150.
void CEditListCtrl::CellEdges(int row, int column, int& left, int& right) const {
  RECT bounds{};
  GetItemRect(row, &bounds, LVIR_BOUNDS);
  // The row's bounds start where the horizontal scroll put the first column.
  int x = bounds.left;
  for (int c = 0; c < column; ++c) x += GetColumnWidth(c);
  left = x;
  right = x + GetColumnWidth(column);
}

void CEditListCtrl::RepositionCellControls() {
  if (!m_hWnd) return;
  const int rows = GetItemCount();
  for (int column = 0; column < kMaxColumns; ++column) {
    const auto& controls = cellControls[column];
    // Slots may reach past the last row, because a control can be registered before its row
    // exists.
    for (int row = 0; row < static_cast<int>(controls.size()) && row < rows; ++row) {
      CWnd* control = controls[static_cast<size_t>(row)];
      if (!control || !control->GetSafeHwnd()) continue;
      RECT bounds{};
      if (!GetItemRect(row, &bounds, LVIR_BOUNDS)) continue;
      int left = 0, right = 0;
      CellEdges(row, column, left, right);
      // Four row heights, since the window height of a drop-down combo box includes its list.
      control->MoveWindow(left, bounds.top, right - left, 4 * (bounds.bottom - bounds.top), TRUE);
    }
  }
}

void CEditListCtrl::PostToOwner(UINT message, int row, int column) {
  if (!message) return;
  // Posted, not sent, so the owner reacts after the list has finished its own change.
  if (CWnd* owner = GetParent()) owner->PostMessage(message, static_cast<WPARAM>(row), static_cast<LPARAM>(column));
}

void CEditListCtrl::HideChild(CWnd& child) {
  if (!child.GetSafeHwnd()) return;
  const HWND focus = ::GetFocus();
  // Focus goes to the list first; a hidden window would otherwise keep the keyboard.
  if (focus == child.m_hWnd || ::IsChild(child.m_hWnd, focus)) SetFocus();
  child.ShowWindow(SW_HIDE);
}

// Returns TRUE when there was nothing to end, otherwise whether a changed text was stored. An
// unchanged, cancelled or refused text therefore gives 0. The button can be left showing, which
// OnEditKillFocus uses when focus moves onto it.
BOOL CEditListCtrl::EndEdit(BOOL commit, BOOL hideButton) {
  if (hideButton) HideChild(cellButton);
  if (currentRow < 0 || !editing) return TRUE;
  // Cleared before the box is hidden: hiding moves the focus, the kill-focus handler calls this
  // method again, and that inner call must stop at the check above.
  editing = FALSE;
  HideChild(edit);
  CString text;
  edit.GetWindowText(text);
  const int row = currentRow;
  const int column = currentColumn;
  bool vetoed = false;
  if (notifyEndEdit) {
    // Room for the owner to change the text in place.
    std::vector<char16_t> buffer(static_cast<size_t>(std::max(text.GetLength() + 1, 1024)), u'\0');
    std::copy_n(static_cast<LPCTSTR>(text), text.GetLength(), buffer.begin());
    NMLVDISPINFOW info{};
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    info.hdr.code = LVN_ENDLABELEDITW;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = column;
    // A null text tells the owner that the edit was cancelled, as in the list view's own
    // end-of-edit notice.
    info.item.pszText = commit ? buffer.data() : nullptr;
    info.item.cchTextMax = static_cast<int>(buffer.size());
    // Without a parent there is nobody to refuse, so the answer counts as yes.
    const LRESULT answer =
        GetParent() ? GetParent()->SendMessage(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info)) : 1;
    if (commit) {
      vetoed = answer == 0;
      // The owner may have edited the buffer or pointed to another string; a null pointer leaves
      // the typed text in force.
      if (info.item.pszText) text = info.item.pszText;
    }
  }
  BOOL result = 0;
  // Committing the same text again writes nothing and sends no commit message.
  if (commit && !vetoed && text != GetItemText(row, column)) {
    result = SetItemText(row, column, text);
    if (commitMessage && GetParent()) {
      // Sent, not posted: the owner has dealt with the change before the edit counts as finished.
      GetParent()->SendMessage(commitMessage, static_cast<WPARAM>(row), static_cast<LPARAM>(column));
    }
  }
  RedrawItems(row, row);
  UpdateWindow();
  return result;
}

void CEditListCtrl::DeleteRow(int row, BOOL restartEdit) {
  EndEdit(TRUE, TRUE);
  if (!DeleteItem(row)) return;
  for (auto& controls : cellControls) {
    if (row < static_cast<int>(controls.size())) {
      if (CWnd* control = controls[static_cast<size_t>(row)]; control && control->GetSafeHwnd()) {
        // The control belongs to the owner and outlives the row, so it is only hidden before its
        // slot goes.
        control->ShowWindow(SW_HIDE);
      }
      controls.erase(controls.begin() + row);
    }
  }
  const int rows = GetItemCount();
  if (rows > 0) {
    // The row that moved up takes over, or the new last one: deleting row 4 of 5 gives min(4, 3) =
    // 3.
    const int next = std::min(row, rows - 1);
    if (restartEdit) {
      // The focus mark went with the deleted row: it goes to the next one.
      const int column = std::max(currentColumn, 0);
      currentRow = -1;
      BeginEdit(next, column, TRUE, FALSE);
    } else {
      // The owner gets no selection message on this path.
      currentRow = next;
    }
  } else {
    currentRow = currentColumn = -1;
    HideChild(edit);
    HideChild(cellButton);
  }
  RepositionCellControls();
}

void CEditListCtrl::OnSetFocusList() {
  // Only a list without a current row picks row 0 on gaining focus; later visits keep the cell
  // they had.
  if (reentryGuard || currentRow >= 0 || GetItemCount() == 0) return;
  reentryGuard = TRUE;
  SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  reentryGuard = FALSE;
  currentRow = 0;
  currentColumn = 0;
  PostToOwner(selectionMessage, currentRow, currentColumn);
}

// The two parts have different units, pixels across and a row index down. The value serves only to
// tell whether a scroll moved anything.
CPoint CEditListCtrl::ScrollOrigin() const {
  RECT bounds{};
  if (GetItemCount() > 0) GetItemRect(0, &bounds, LVIR_BOUNDS);
  return CPoint(bounds.left, GetTopIndex());
}

// Makes a cell current and opens the edit box over it where allowed. A read-only column still
// becomes current, is reported and gives TRUE, just without a box. Pass endCurrent as FALSE only
// after the old edit has been ended.
BOOL CEditListCtrl::BeginEdit(int row, int column, BOOL ensureVisible, BOOL endCurrent) {
  if (row < 0) return FALSE;
  if (endCurrent) EndEdit(TRUE, TRUE);
  HideChild(cellButton);
  if (ensureVisible) {
    const int top = GetTopIndex();
    EnsureVisible(row, FALSE);
    // Bringing the row into view may scroll the list, and the owner's controls do not scroll with
    // it.
    if (GetTopIndex() != top) RepositionCellControls();
  }
  // With editing off, only the current cell changes and the list's own selection is left alone.
  if (!editOnSelect) {
    currentRow = row;
    currentColumn = column;
    PostToOwner(selectionMessage, row, column);
    return TRUE;
  }
  const int rows = GetItemCount();
  for (int other = 0; other < rows; ++other) {
    // In a multiple-selection list an edit must leave its row as the sole selected one.
    if (other != row && GetItemState(other, LVIS_SELECTED)) SetItemState(other, 0, LVIS_SELECTED);
  }
  SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  const bool readOnly = column >= 0 && column < kMaxColumns && readOnlyColumns[column];
  if (!readOnly && column >= 0 && column < columnCount && edit.GetSafeHwnd()) {
    edit.SetWindowText(GetItemText(row, column));
    RECT bounds{};
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    int left = 0, right = 0;
    CellEdges(row, column, left, right);
    // The first column starts at the label, leaving the item's image uncovered; the others are
    // inset by 4 pixels.
    if (column == 0) {
      RECT label{};
      GetItemRect(row, &label, LVIR_LABEL);
      left = label.left;
    } else {
      left += 4;
    }
    const int height = bounds.bottom - bounds.top;
    if (column < kMaxColumns && buttonColumns[column] && cellButton.GetSafeHwnd()) {
      RECT button{};
      cellButton.GetWindowRect(&button);
      const int buttonWidth = button.right - button.left;
      const int buttonHeight = button.bottom - button.top;
      // The button takes its width from the cell's right end. For a cell from 100 to 180 and a
      // 15-wide button, the button starts at 165 and the box covers 104 to 165. In a 21-high row
      // the button sits 3 pixels down.
      right -= buttonWidth;
      cellButton.SetWindowPos(nullptr, right, bounds.top + (height - buttonHeight) / 2, 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      cellButton.ShowWindow(SW_SHOW);
    }
    // A column narrower than its button would give a negative width.
    edit.MoveWindow(left, bounds.top, std::max(0, right - left), height, TRUE);
    edit.ShowWindow(SW_SHOW);
    edit.SetFocus();
    // Everything is selected, so typing replaces the old text.
    edit.SetSel(0, -1);
    editing = TRUE;
  }
  if (currentRow != row) {
    reentryGuard = TRUE;
    // The old index may lie past the end after rows were removed, hence the upper check.
    if (currentRow >= 0 && currentRow < rows) SetItemState(currentRow, 0, LVIS_FOCUSED);
    SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    reentryGuard = FALSE;
  }
  // Set this late because EndEdit above still needs the old cell to know where its text belongs.
  currentRow = row;
  currentColumn = column;
  PostToOwner(selectionMessage, row, column);
  return TRUE;
}

void CEditListCtrl::NotifyDividerMoved(int value) {
  if (dividerMessage && GetParent()) GetParent()->SendMessage(dividerMessage, static_cast<WPARAM>(value), 0);
}

// When focus goes to the cell button, the button must stay visible or its click would have nothing
// to land on.
void CEditListCtrl::OnEditKillFocus() { EndEdit(TRUE, ::GetFocus() != cellButton.GetSafeHwnd()); }

int CEditListCtrl::FirstEditableColumn() const {
  for (int column = 0; column < columnCount && column < kMaxColumns; ++column) {
    if (!readOnlyColumns[column]) return column;
  }
  // If every column is read-only, the first one is returned, and BeginEdit then opens no box.
  return 0;
}

void CEditListCtrl::TabToCell(BOOL forward) {
  // The button is a stop of its own: a forward Tab goes from the box to the button, and the next
  // Tab goes on to another cell.
  if (forward && cellButton.GetSafeHwnd() && cellButton.IsWindowVisible() && ::GetFocus() != cellButton.m_hWnd) {
    cellButton.SetFocus();
    return;
  }
  EndEdit(TRUE, TRUE);
  const int rows = GetItemCount();
  if (rows == 0 || columnCount == 0) return;
  int row = currentRow < 0 ? 0 : currentRow;
  // With no current cell the walk starts just outside row 0, so that the first step lands on
  // column 0 going forward or on the last column going back.
  int column = currentRow < 0 ? (forward ? -1 : columnCount) : currentColumn;
  // Each cell once at most: a table of read-only columns ends where it began.
  for (int step = 0; step <= rows * columnCount; ++step) {
    if (forward) {
      if (++column >= columnCount) {
        column = 0;
        if (++row >= rows) {
          // Tabbing past the last cell adds a row, unless the last row still reads "new" in its
          // first cell; then the walk wraps to the top.
          if (appendRows && GetItemText(rows - 1, 0) != u"new") {
            row = InsertRow(rows, u"");
            if (row < 0) return;
          } else {
            row = 0;
          }
        }
      }
    } else if (--column < 0) {
      column = columnCount - 1;
      if (--row < 0) row = rows - 1;
    }
    if (column < kMaxColumns && readOnlyColumns[column]) continue;
    // A cell with the owner's control gives it the focus and opens no edit box. The current cell
    // is set here because BeginEdit is not called.
    if (CWnd* control = GetCellControl(row, column); control && control->GetSafeHwnd()) {
      currentRow = row;
      currentColumn = column;
      control->SetFocus();
      PostToOwner(selectionMessage, row, column);
      return;
    }
    BeginEdit(row, column, TRUE, TRUE);
    return;
  }
}

// Moves either the current cell or, with moveSelection on, the selected row's contents by one
// step. TRUE means the key is used up, even if no move was possible; FALSE lets a focused combo
// box have its arrow key.
BOOL CEditListCtrl::MoveRow(int step) {
  if (IsComboBoxWindow(::GetFocus())) return FALSE;
  const int rows = GetItemCount();
  if (!moveSelection) {
    const int row = currentRow + step;
    if (currentRow >= 0 && row >= 0 && row < rows) BeginEdit(row, std::max(currentColumn, 0), TRUE, TRUE);
    return TRUE;
  }
  // With nothing selected this is -1, and the range check below ends the move.
  const int from = GetNextItem(-1, LVNI_SELECTED);
  const int to = from + step;
  if (from < 0 || to < 0 || to >= rows) return TRUE;
  EndEdit(TRUE, TRUE);
  // The rows trade texts, item data and owner controls in place, so no row is inserted or deleted.
  // With row 2 selected and a step of -1, rows 2 and 1 change contents.
  for (int column = 0; column < columnCount; ++column) {
    const CString first = GetItemText(from, column);
    const CString second = GetItemText(to, column);
    SetItemText(from, column, second);
    SetItemText(to, column, first);
  }
  const DWORD_PTR firstData = GetItemData(from);
  SetItemData(from, GetItemData(to));
  SetItemData(to, firstData);
  for (auto& controls : cellControls) {
    if (std::max(from, to) < static_cast<int>(controls.size())) {
      std::swap(controls[static_cast<size_t>(from)], controls[static_cast<size_t>(to)]);
    }
  }
  reentryGuard = TRUE;
  SetItemState(from, 0, LVIS_SELECTED | LVIS_FOCUSED);
  SetItemState(to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  reentryGuard = FALSE;
  EnsureVisible(to, FALSE);
  // The current row follows the moved contents, so repeated presses carry the same data along.
  currentRow = to;
  RepositionCellControls();
  if (notifyMove && GetParent()) {
    GetParent()->SendMessage(kRowMovedMessage, static_cast<WPARAM>(from), static_cast<LPARAM>(to));
  }
  return TRUE;
}

// Keys are handled here, ahead of dialog navigation, which would take Tab, Return and Escape.
// Which set applies depends on the window the key was meant for: the edit box or the list itself.
BOOL CEditListCtrl::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN || !m_hWnd) return CListCtrl::PreTranslateMessage(msg);
  const auto key = static_cast<int>(msg->wParam);
  if (edit.GetSafeHwnd() && msg->hwnd == edit.m_hWnd) {
    switch (key) {
      case VK_TAB: TabToCell(!EditListKeyHeld(VK_SHIFT)); return TRUE;
      case VK_RETURN: EndEdit(TRUE, TRUE); return TRUE;
      case VK_ESCAPE: EndEdit(FALSE, TRUE); return TRUE;
      case VK_UP:
      case VK_DOWN: {
        const int row = currentRow + (key == VK_UP ? -1 : 1);
        // At the first or last row the key is swallowed and the edit stays open.
        if (row >= 0 && row < GetItemCount()) BeginEdit(row, currentColumn, TRUE, TRUE);
        return TRUE;
      }
      case VK_INSERT: InsertEmptyRowAndEdit(currentRow); return TRUE;
      default: break;
    }
  } else if (msg->hwnd == m_hWnd) {
    switch (key) {
      // Without a current row BeginEdit refuses, but the key is used up all the same.
      case VK_SPACE: BeginEdit(currentRow, FirstEditableColumn(), TRUE, TRUE); return TRUE;
      case VK_LEFT: TabToCell(FALSE); return TRUE;
      case VK_RIGHT: TabToCell(TRUE); return TRUE;
      case VK_UP: return MoveRow(-1);
      case VK_DOWN: return MoveRow(1);
      case VK_INSERT: InsertEmptyRowAndEdit(currentRow); return TRUE;
      case VK_DELETE:
        // While a cell is being edited the row must not vanish, so the key then goes on to the
        // base class.
        if (deleteRows && !editing && currentRow >= 0) {
          DeleteRow(currentRow, TRUE);
          return TRUE;
        }
        break;
      default: break;
    }
  }
  return CListCtrl::PreTranslateMessage(msg);
}

CPoint CEditListCtrl::MessagePoint() const {
  const DWORD position = ::GetMessagePos();
  // The signed macros keep the negative coordinates of a monitor left of or above the main one.
  POINT point{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  ::ScreenToClient(m_hWnd, &point);
  return CPoint(point.x, point.y);
}

// A miss has side effects: it hides the cell button, and in an empty list with appendRows it adds
// a first row and starts editing it. Callers that pass appended can tell this from a plain miss.
bool CEditListCtrl::CellHitTest(CPoint point, int& row, int& column, bool* appended) {
  row = column = -1;
  if (appended) *appended = false;
  const bool inHeader = point.y <= 15 && !(GetStyle() & LVS_NOCOLUMNHEADER);
  if (!inHeader) {
    LVHITTESTINFO info{};
    // Only the height comes from the mouse: a list view's hit test need not recognise a point over
    // later columns, so the row is found near the left edge.
    info.pt = POINT{5, point.y};
    const int hit = HitTest(&info);
    RECT bounds{};
    if (hit >= 0 && GetItemRect(hit, &bounds, LVIR_BOUNDS) && point.x < bounds.right) {
      // The column comes from adding up widths: with 100 and 80 from 0, x = 120 falls in column 1.
      int x = bounds.left;
      for (int c = 0; c < columnCount; ++c) {
        const int width = GetColumnWidth(c);
        if (point.x >= x && point.x < x + width) {
          row = hit;
          column = c;
          return true;
        }
        x += width;
      }
    }
  }
  HideChild(cellButton);
  if (GetItemCount() == 0 && appendRows) {
    InsertEmptyRowAndEdit(0);
    if (appended) *appended = true;
  }
  return false;
}

bool CEditListCtrl::OverDivider(CPoint point) const {
  if (!resizableDivider || columnCount < 2) return false;
  RECT client{};
  GetClientRect(&client);
  // The divider is the left edge of column 1, measured from the right: a client width of 300 and a
  // column of 120 put it at 180, and 178 to 181 count as over it.
  const int x = client.right - GetColumnWidth(1);
  return point.x >= x - 2 && point.x < x + 2;
}

void CEditListCtrl::DrawDividerLine(int x) {
  RECT client{};
  GetClientRect(&client);
  CClientDC dc(this);
  const RECT wide{x - 2, client.top, x + 2, client.bottom};
  const RECT thin{x, client.top, x, client.bottom};
  // Focus rectangles are drawn by inversion, so a second call at the same x erases the line. Every
  // draw must be paired with one at the same place.
  dc.DrawFocusRect(&wide);
  dc.DrawFocusRect(&thin);
}

// Handles a click before the list sees it. MA_NOACTIVATEANDEAT drops the button message, so the
// list does not select or take the focus from a box just opened; Default lets the click run its
// normal course.
LRESULT CEditListCtrl::OnMouseActivate(WPARAM, LPARAM lParam) {
  if (static_cast<short>(LOWORD(lParam)) != HTCLIENT) return Default();
  const CPoint point = MessagePoint();
  if (OverDivider(point)) {
    draggingDivider = TRUE;
    dividerDrag = point;
    SetCapture();
    DrawDividerLine(point.x);
    return MA_NOACTIVATEANDEAT;
  }
  if (cellButton.GetSafeHwnd() && cellButton.IsWindowVisible()) {
    RECT button{};
    cellButton.GetWindowRect(&button);
    POINT corners[2] = {{button.left, button.top}, {button.right, button.bottom}};
    ScreenToClient(&corners[0]);
    ScreenToClient(&corners[1]);
    const RECT area{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    if (::PtInRect(&area, point)) {
      // The click is dropped, so the button would never report it; its notification is made by
      // hand.
      SendMessage(WM_COMMAND, MAKEWPARAM(kButtonId, BN_CLICKED), reinterpret_cast<LPARAM>(cellButton.m_hWnd));
      return MA_NOACTIVATEANDEAT;
    }
  }
  int row = -1, column = -1;
  bool appended = false;
  if (!CellHitTest(point, row, column, &appended)) return appended ? MA_NOACTIVATEANDEAT : Default();
  // A cell already being edited must keep its box, and a read-only one has nothing to open.
  if ((column < kMaxColumns && readOnlyColumns[column]) || IsEditingCell(row, column)) return Default();
  EndEdit(TRUE, TRUE);
  const UINT message = HIWORD(lParam);
  const bool rightButton = message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK;
  // With several rows selectable, Shift, Control and the right button belong to the list's own
  // selection handling.
  if (!(GetStyle() & LVS_SINGLESEL) && (EditListKeyHeld(VK_SHIFT) || EditListKeyHeld(VK_CONTROL) || rightButton))
    return Default();
  BeginEdit(row, column, TRUE, FALSE);
  return MA_NOACTIVATEANDEAT;
}

void CEditListCtrl::OnLButtonDown(UINT flags, CPoint point) {
  int row = -1, column = -1;
  if (!(flags & (MK_SHIFT | MK_CONTROL)) && GetSelectedCount() > 1 && CellHitTest(point, row, column) && column == 0 &&
      GetItemState(row, LVIS_SELECTED)) {
    // Keeps the selection of several rows; the release chooses the cell.
    waitingForRelease = TRUE;
    SetCapture();
    return;
  }
  Default();
}

void CEditListCtrl::OnLButtonUp(UINT flags, CPoint point) {
  if (draggingDivider) {
    // Drawing at the last drag position removes the line before the columns change.
    DrawDividerLine(dividerDrag.x);
    draggingDivider = FALSE;
    ::ReleaseCapture();
    RECT client{};
    GetClientRect(&client);
    SetColumnWidth(0, point.x - client.left);
    NotifyDividerMoved(0);
    EndEdit(TRUE, TRUE);
    return;
  }
  if (waitingForRelease) {
    waitingForRelease = FALSE;
    ::ReleaseCapture();
    int row = -1, column = -1;
    // The row is checked again, since the mouse may have moved elsewhere before release.
    if (CellHitTest(point, row, column) && GetItemState(row, LVIS_SELECTED)) {
      currentRow = row;
      currentColumn = column;
      PostToOwner(selectionMessage, row, column);
    }
    return;
  }
  CListCtrl::OnLButtonUp(flags, point);
}

void CEditListCtrl::OnMouseMove(UINT flags, CPoint point) {
  if (!draggingDivider) {
    CListCtrl::OnMouseMove(flags, point);
    return;
  }
  RECT client{};
  GetClientRect(&client);
  // The line stays more than 10 pixels from either edge, and a move without a change in x draws
  // nothing.
  if (point.x != dividerDrag.x && point.x > client.left + 10 && point.x < client.right - 10) {
    DrawDividerLine(dividerDrag.x);
    DrawDividerLine(point.x);
    dividerDrag = point;
  }
}

BOOL CEditListCtrl::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  if (resizableDivider && OverDivider(MessagePoint())) {
    // If the cursor picture cannot be loaded, the list's normal cursor is used.
    if (const HCURSOR cursor = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCE(kDividerCursor))) {
      ::SetCursor(cursor);
      return TRUE;
    }
  }
  return CListCtrl::OnSetCursor(window, hitTest, message);
}

void CEditListCtrl::OnSetFocus(CWnd* old) {
  CListCtrl::OnSetFocus(old);
  OnSetFocusList();
}

void CEditListCtrl::OnDestroy() {
  CListCtrl::OnDestroy();
  // The object can outlive its window. Resetting here lets a new window get its columns and child
  // controls from InsertColumn again.
  columnCount = 0;
  currentRow = currentColumn = -1;
  childrenCreated = FALSE;
  editing = FALSE;
  draggingDivider = FALSE;
  waitingForRelease = FALSE;
  for (auto& controls : cellControls) controls.clear();
}

void CEditListCtrl::OnClick(NMHDR*, LRESULT*) {
  EndEdit(TRUE, TRUE);
  int row = -1, column = -1;
  if (!CellHitTest(MessagePoint(), row, column)) return;
  // With several rows selected, opening an edit would clear the others, so the cell only becomes
  // current.
  if (GetSelectedCount() == 1 && GetItemState(row, LVIS_SELECTED)) {
    BeginEdit(row, column, TRUE, TRUE);
    return;
  }
  currentRow = row;
  currentColumn = column;
  PostToOwner(selectionMessage, row, column);
}

void CEditListCtrl::OnRightClick(NMHDR*, LRESULT*) {
  int row = -1, column = -1;
  if (!CellHitTest(MessagePoint(), row, column)) return;
  // A right click never opens the edit box, and one on the current cell is not reported again.
  if (row == currentRow && column == currentColumn) return;
  currentRow = row;
  currentColumn = column;
  PostToOwner(selectionMessage, row, column);
}

void CEditListCtrl::OnDoubleClick(NMHDR*, LRESULT*) {
  int row = -1, column = -1;
  if (!CellHitTest(MessagePoint(), row, column)) return;
  BeginEdit(row, column, TRUE, TRUE);
  // BeginEdit has already posted the selection message, so the owner receives that one first.
  PostToOwner(doubleClickMessage, row, column);
}

void CEditListCtrl::OnCellButton() {
  if (buttonMessage && GetParent()) {
    // One button serves all cells, so the current cell tells the owner which one was meant.
    GetParent()->SendMessage(buttonMessage, static_cast<WPARAM>(currentRow), static_cast<LPARAM>(currentColumn));
  }
}

BOOL CEditListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* head = reinterpret_cast<NMHDR*>(lParam);
  const auto header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
  if (head && header && head->hwndFrom == header &&
      (head->code == HDN_BEGINTRACKW || head->code == HDN_TRACKW || head->code == HDN_ENDTRACKW)) {
    if (head->code == HDN_BEGINTRACKW) {
      // Stored before the widths change, since the box would stay at the old cell edges.
      EndEdit(TRUE, TRUE);
      if (GetItemCount() > 0) RedrawItems(0, GetItemCount() - 1);
    }
    // The owner hears the list's header tracking as the list's own.
    NMHEADERW copy = *reinterpret_cast<NMHEADERW*>(lParam);
    copy.hdr.hwndFrom = m_hWnd;
    copy.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    const LRESULT answer =
        GetParent() ? GetParent()->SendMessage(WM_NOTIFY, copy.hdr.idFrom, reinterpret_cast<LPARAM>(&copy)) : 0;
    if (result) *result = answer;
    // Owner controls are moved once, when the drag ends, not on every step of it.
    if (head->code == HDN_ENDTRACKW) RepositionCellControls();
    return TRUE;
  }
  return CListCtrl::OnNotify(wParam, lParam, result);
}

void CEditListCtrl::OnSize(UINT type, int cx, int cy) {
  EndEdit(TRUE, TRUE);
  CListCtrl::OnSize(type, cx, cy);
  if (columnCount == 0) return;
  RECT client{};
  GetClientRect(&client);
  int others = 0;
  for (int column = 0; column < columnCount - 1; ++column) others += GetColumnWidth(column);
  const int fill = client.right - client.left - others;
  // The last column grows to fill spare width but is never shrunk. At 400 wide with 250 used by
  // the others, a last column of 100 becomes 150.
  if (fill > GetColumnWidth(columnCount - 1)) SetColumnWidth(columnCount - 1, fill);
}

void CEditListCtrl::OnVScroll(UINT code, UINT position, CScrollBar* bar) {
  EndEdit(TRUE, TRUE);
  // Focus leaves the list for its parent before the scroll is carried out.
  if (CWnd* owner = GetParent()) owner->SetFocus();
  const POINT before = ScrollOrigin();
  CListCtrl::OnVScroll(code, position, bar);
  // Owner controls are moved only if the scroll had an effect; at the end of the range nothing
  // changes.
  if (const POINT after = ScrollOrigin(); after.x != before.x || after.y != before.y) RepositionCellControls();
}

void CEditListCtrl::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
  EndEdit(TRUE, TRUE);
  if (CWnd* owner = GetParent()) owner->SetFocus();
  const POINT before = ScrollOrigin();
  CListCtrl::OnHScroll(code, position, bar);
  // Here it is normally the left edge of row 0 that differs, as sideways scrolling keeps the top
  // row.
  if (const POINT after = ScrollOrigin(); after.x != before.x || after.y != before.y) RepositionCellControls();
}

BOOL CEditListCtrl::OnMouseWheel(UINT flags, short delta, CPoint point) {
  // The open box would stay in place while the rows moved under it.
  EndEdit(TRUE, TRUE);
  if (CWnd* owner = GetParent()) owner->SetFocus();
  return CListCtrl::OnMouseWheel(flags, delta, point);
}
