/*
 * Lets the user edit one text in a modal dialog, in two variants, each with a function that runs
 * it. In both, DoDataExchange moves label and value between members and controls. DialogEditValue
 * loads its title and label from string resources and can refuse a value, while
 * DialogGenericPrompt takes ready texts. The two functions change the caller's string only after
 * IDOK.
 */
#include "dialogs/small/value_dialog.h"

#include "platform/dlg/afx_controls.h"
#include "platform/dlg/ddx.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window_pos.h"

DialogEditValue::DialogEditValue(UINT titleId, UINT labelId, const CString& initial, Validator validator, CWnd* parent,
                                 CString* out, bool atCursor)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)),
      value_(initial),
      validator_(validator),
      out_(out),
      atCursor_(atCursor) {
  title_.LoadString(titleId);
  label_.LoadString(labelId);
}

BOOL DialogEditValue::OnInitDialog() {
  SetTitle(title_);
  if (atCursor_) {
    // GetMessagePos packs two signed 16-bit screen coordinates. Without the casts a point 10
    // pixels left of the primary monitor would come out as 65526 instead of -10.
    const DWORD at = ::GetMessagePos();
    SetWindowPos(nullptr, static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at)), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
  }
  CorvelDialog::OnInitDialog();
  if (CWnd* edit = GetDlgItem(kValue)) {
    edit->SetFocus();
    edit->SendMessage(EM_SETSEL, 0, -1);
    edit->SendMessage(EM_SCROLLCARET);
  }
  return FALSE;
}

void DialogEditValue::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kLabel, label_);
  DDX_Text(pDX, kValue, value_);
}

void DialogEditValue::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (out_) *out_ = value_;
  // A null validator accepts every text. A refusal keeps the dialog open with the text selected
  // for retyping; value_ already holds the refused text, so Value() counts only after IDOK.
  if (!validator_ || validator_(value_)) {
    EndDialog(IDOK);
    return;
  }
  if (CWnd* edit = GetDlgItem(kValue)) {
    edit->SetFocus();
    edit->SendMessage(EM_SETSEL, 0, -1);
  }
}

DialogGenericPrompt::DialogGenericPrompt(CWnd* parent, const CString& title, const CString& label, const CString& value)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)), title_(title), label_(label), value_(value) {}

BOOL DialogGenericPrompt::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  if (!title_.IsEmpty()) SetTitle(title_);
  if (CWnd* edit = GetDlgItem(kValue)) edit->SetFocus();
  return FALSE;
}

void DialogGenericPrompt::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kLabel, label_);
  DDX_Text(pDX, kValue, value_);
}

int EditNumberedValue(CWnd* owner, int titleId, int labelId, CString& value) {
  DialogEditValue dialog(static_cast<UINT>(titleId), static_cast<UINT>(labelId), value, nullptr, owner, nullptr, false);
  // Every other ending, a DoModal that failed included, is reported as IDCANCEL.
  if (dialog.DoModal() != IDOK) return IDCANCEL;
  value = dialog.Value();
  return IDOK;
}

bool PromptForScriptText(CWnd* owner, const CString& message, CString& value) {
  DialogGenericPrompt dialog(owner, CString(), message, value);
  if (dialog.DoModal() != IDOK) return false;
  value = dialog.Value();
  return true;
}
