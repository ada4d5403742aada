/*
 * Shows the warning as a modal dialog over the main window and drops DoModal's result, so the
 * caller learns nothing of the answer.
 */
#include "shell/app/site_name_warning.h"

#include "platform/afx/win_app.h"
#include "shell/dialogs/optional/warning_dialogs.h"

void ProgramNameWarning::Show(int dialogId, const CString& title, const CString& text) {
  CorvelWarningHelpDialog dialog(title, text, CString(), CString(), static_cast<UINT>(dialogId), AfxGetMainWnd(), FALSE,
                                 TRUE, -1, -1, 0);
  dialog.DoModal();
}
