/*
 * Asks how many rows or columns to insert, or into how many to split a cell, with
 * record_.splitCell choosing between the two forms. OnInitDialog prepares labels, spin range and
 * starting values; the data exchange moves count, position and mode between record_ and the
 * controls. ShowMode keeps the labels in step with the chosen radio button.
 */
#include "shell/dialogs/editors/add_rows_columns_dialog.h"

#include "foundation/strings/string_tables.h"
#include "platform/commctrl/common_controls.h"
#include "platform/commctrl/up_down.h"
#include "platform/dlg/ddx.h"

namespace {

constexpr DWORD kInsertHelp = 145120;
constexpr DWORD kSplitHelp = 145130;
constexpr UINT kSplitTitle = 10075;
constexpr int kMostAtOnce = 100;
constexpr int kSpinTop = 50;

CString UIText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

}  // namespace

BEGIN_MESSAGE_MAP(CorvelDialogAddRowsColumns, CorvelHelpedDialog)
ON_COMMAND(kRows, OnRowsOrColumns)
ON_COMMAND(kColumns, OnRowsOrColumns)
END_MESSAGE_MAP()

CorvelDialogAddRowsColumns::CorvelDialogAddRowsColumns(InsertRowsColumnsRecord& record, CWnd* parent)
    : CorvelHelpedDialog(kTemplate, parent, record.splitCell ? kSplitHelp : kInsertHelp), record_(record) {
  InitCommonControls();  // the spin's class
}

BOOL CorvelDialogAddRowsColumns::OnInitDialog() {
  CorvelHelpedDialog::OnInitDialog();
  // A split needs at least two parts; an insertion may add just one.
  const int lowest = record_.splitCell ? 2 : 1;
  if (record_.splitCell) {
    CString title;
    title.LoadString(kSplitTitle);
    SetWindowText(title);
    SetDlgItemText(kSplitLabel, UIText(u"czSplitCell/label"));
    for (const int hidden : {kPositionLabel, kBefore, kAfter})
      if (CWnd* control = GetDlgItem(hidden)) control->ShowWindow(SW_HIDE);
    // A split starts from what the cell has now: in mode 1 with cellColumns at 3, the count opens
    // at 3. Set before UpdateData(FALSE), which copies it to the controls.
    record_.count = record_.mode == 1 ? record_.cellColumns : record_.cellRows;
  }
  SendDlgItemMessage(kSpin, UDM_SETRANGE32, lowest, kSpinTop);
  UpdateData(FALSE);
  // Set after the range, which bounds the position.
  SendDlgItemMessage(kSpin, UDM_SETPOS32, 0, record_.count);
  ShowMode(record_.mode);
  return TRUE;
}

void CorvelDialogAddRowsColumns::DoDataExchange(CDataExchange* pDX) {
  CorvelHelpedDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, kBefore, record_.position);
  DDX_Text(pDX, kCount, record_.count);
  DDV_MinMaxInt(pDX, record_.count, 1, kMostAtOnce);
  DDX_Radio(pDX, kRows, record_.mode);
}

// Reads the button, since record_.mode changes only at the next data exchange.
void CorvelDialogAddRowsColumns::OnRowsOrColumns() { ShowMode(IsDlgButtonChecked(kColumns) ? 1 : 0); }

void CorvelDialogAddRowsColumns::ShowMode(int mode) {
  const bool columns = mode == 1;
  SetDlgItemText(kCountLabel, UIText(columns ? u"czInsertRowsCols/numCols" : u"czInsertRowsCols/numRows"));
  if (record_.splitCell) return;
  SetDlgItemText(kBefore, UIText(columns ? u"czInsertRowsCols/beforeCol" : u"czInsertRowsCols/beforeRow"));
  SetDlgItemText(kAfter, UIText(columns ? u"czInsertRowsCols/afterCol" : u"czInsertRowsCols/afterRow"));
}
