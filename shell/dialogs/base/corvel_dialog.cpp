#include "shell/dialogs/base/corvel_dialog.h"

#include "foundation/desktop/modal_state.h"
#include "platform/win/input/activation.h"
#include "shell/dialogs/base/dialog_font.h"

CWnd* ActiveWindowOr(CWnd* parent) { return parent ? parent : CWnd::FromHandle(::GetActiveWindow()); }

CorvelDialog::CorvelDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

INT_PTR CorvelDialog::DoModal() {
  if (!disablesOtherWindows_) return CDialog::DoModal();
  ModalWindowState state;
  state.Enter(nullptr);
  const INT_PTR result = CDialog::DoModal();
  state.Leave(true);
  return result;
}

BOOL CorvelDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  if (UseCustomDialogFont()) ApplyDialogFont(this);
  return result;
}

void CorvelDialog::OnOK() { CDialog::OnOK(); }

void CorvelDialog::SetTitle(const CString& text) {
  if (m_hWnd) SetWindowText(text);
}

void CorvelDialog::FitToSheet(const RECT&, int, int, int, int) {}
