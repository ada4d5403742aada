/*
 * Asks a yes/no question about one file and offers to-all answers when more files are concerned.
 * Ask builds the dialog and runs it modally; on opening, the dialog lets IsSingleFile choose
 * between the full row of buttons and a closed-up one. That choice rests on the constructor's
 * flags first and then on callbacks in one shared batch state. Pressing a button ends the dialog
 * with its id, which Ask hands back.
 */
#include "shell/controls/choosers/yes_to_all_dialog.h"

#include "platform/dlg/ddx.h"
#include "platform/win/input/activation.h"
#include "platform/win/windows/window_pos.h"

namespace {

CWnd* ActiveWindowIfNone(CWnd* parent) { return parent ? parent : CWnd::FromHandle(::GetActiveWindow()); }

void HideControl(CWnd& dialog, int id) {
  if (CWnd* control = dialog.GetDlgItem(id)) {
    // Hiding alone would leave a button's access key working, so it is disabled too.
    control->EnableWindow(FALSE);
    control->ShowWindow(SW_HIDE);
  }
}

}  // namespace

// One instance for the whole process, made on the first call and returned by reference so that
// callers can fill in its callbacks.
BatchFileState& GetBatchFileState() {
  static BatchFileState state;
  return state;
}

RECT ControlPlace(CWnd& dialog, int id) {
  // An id without a control gives an all-zero rectangle.
  RECT place{};
  if (CWnd* control = dialog.GetDlgItem(id)) {
    control->GetWindowRect(&place);
    // A RECT holds left, top, right, bottom in that order, so each half can be converted as a
    // POINT.
    dialog.ScreenToClient(reinterpret_cast<POINT*>(&place.left));
    dialog.ScreenToClient(reinterpret_cast<POINT*>(&place.right));
  }
  return place;
}

void MoveControlToPlaceOf(CWnd& dialog, int id, const RECT& place) {
  if (CWnd* control = dialog.GetDlgItem(id)) control->MoveWindow(place);
}

CYesToAllDlg::CYesToAllDlg(const CString& message, BOOL allowCancel, BOOL notSingle, CWnd* parent, BOOL showCheckBox,
                           BOOL single)
    : CDialog(kTemplate, ActiveWindowIfNone(parent)),
      message(message),
      notSingle(notSingle),
      allowCancel(allowCancel),
      showCheckBox(showCheckBox),
      single(single) {}

// The first rule that applies decides: single beats notSingle, and a running batch beats both
// remaining callbacks. Unset callbacks count as no.
bool CYesToAllDlg::IsSingleFile() const {
  if (single) return true;
  if (notSingle) return false;
  const BatchFileState& state = GetBatchFileState();
  if (state.batchCount && state.batchCount() > 0) return false;
  return (state.singleFileTransfer && state.singleFileTransfer()) ||
         (state.focusedViewHasOneFile && state.focusedViewHasOneFile());
}

void CYesToAllDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  int checked = checkValue ? 1 : 0;
  DDX_Check(pDX, kCheckId, checked);
  checkValue = checked != 0;
}

BOOL CYesToAllDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (IsSingleFile()) {
    // All places are read before anything moves, since OK may take the place that No has just
    // left.
    const RECT noPlace = ControlPlace(*this, kAnswerNo);
    const RECT noToAllPlace = ControlPlace(*this, kAnswerNoToAll);
    const RECT cancelPlace = ControlPlace(*this, IDCANCEL);
    HideControl(*this, kAnswerYesToAll);
    HideControl(*this, kAnswerNoToAll);
    // With Cancel kept, No moves to No-to-all's place and OK to No's. Without it both go one
    // further: No to Cancel's place, OK to No-to-all's.
    if (allowCancel) {
      MoveControlToPlaceOf(*this, kAnswerNo, noToAllPlace);
      MoveControlToPlaceOf(*this, IDOK, noPlace);
    } else {
      HideControl(*this, IDCANCEL);
      MoveControlToPlaceOf(*this, kAnswerNo, cancelPlace);
      MoveControlToPlaceOf(*this, IDOK, noToAllPlace);
    }
  } else if (joinLines) {
    message.Replace(u'\n', u' ');
  }
  SetDlgItemText(kMessageId, message);
  if (CWnd* box = GetDlgItem(kCheckId)) {
    if (showCheckBox && !checkBoxText.IsEmpty()) box->SetWindowText(checkBoxText);
    box->ShowWindow(showCheckBox ? SW_SHOW : SW_HIDE);
  }
  return TRUE;
}

BOOL CYesToAllDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // These ids mean nothing to the base class, which closes the dialog only for OK and Cancel.
  if (id == kAnswerYesToAll || id == kAnswerNo || id == kAnswerNoToAll) {
    EndDialog(id);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

int YesToAllDialogQuestion::Ask(const CString& text, bool offerToAll) {
  CYesToAllDlg dialog(text, TRUE, offerToAll ? TRUE : FALSE, nullptr, FALSE, FALSE);
  const INT_PTR answer = dialog.DoModal();
  // A dialog that could not be shown overwrites nothing.
  return answer > 0 ? static_cast<int>(answer) : kAnswerCancel;
}
