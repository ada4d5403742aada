/*
 * Runs an editable list in which derived classes supply the columns, the rows, the checks and the
 * storing. Initialisation sets up the columns before the rows that fill them, then makes the first
 * cell current. OK ends with the base class only after CheckRows has passed and StoreRows has run.
 */
#include "dialogs/assets/multi_props_dialog.h"

#include "platform/commctrl/list_view.h"
#include "platform/dlg/ddx.h"

BEGIN_MESSAGE_MAP(MultiPropsDialog, CorvelDialog)
ON_COMMAND(MultiPropsDialog::kHelpButton, OnHelpCommand)
END_MESSAGE_MAP()

MultiPropsDialog::MultiPropsDialog(CWnd* parent) : CorvelDialog(kTemplate, ActiveWindowOr(parent)) {
  // The framework's own modal loop: the other windows stay usable.
  SetDisablesOtherWindows(false);
}

MultiPropsDialog::~MultiPropsDialog() {
  // Both windows are destroyed here, the list first, while list_ still exists as a member.
  if (list_.m_hWnd) list_.DestroyWindow();
  if (m_hWnd) DestroyWindow();
}

void MultiPropsDialog::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kList, list_);
}

BOOL MultiPropsDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  SetupColumns();
  FillRows();
  list_.MoveToCell(0, 0);
  return TRUE;
}

void MultiPropsDialog::SetupColumns() {
  // Rows stand for the caller's items: none is added, removed or moved.
  list_.deleteRows = FALSE;
  list_.moveSelection = FALSE;
  list_.notifyMove = FALSE;
  list_.resizableDivider = FALSE;
  list_.SetAppendRows(FALSE);
  list_.SetExtendedStyle(list_.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  list_.SetAllNotifyMessages(kCurrentCellMessage, kCellChangedMessage, kDoubleClickMessage, kCellButtonMessage, 0);
}

void MultiPropsDialog::OnOK() {
  // Ends an open cell edit first, so that CheckRows and StoreRows read what was just typed.
  list_.EndEdit(TRUE, TRUE);
  int badRow = -1;
  if (!CheckRows(badRow)) {
    // With -1 no row is to blame, so the current cell stays and the dialog just remains open.
    if (badRow != -1) list_.MoveToCell(badRow, 0);
    return;
  }
  StoreRows();
  CorvelDialog::OnOK();
}

void MultiPropsDialog::OnHelpCommand() { ShowHelp(); }

CString MultiPropsDialog::TrimmedCell(int row, int column) const {
  CString text = list_.GetItemText(row, column);
  text.Trim();
  return text;
}

int MultiPropsDialog::ListWidth() const {
  RECT window{};
  list_.GetWindowRect(&window);
  return window.right - window.left;
}
