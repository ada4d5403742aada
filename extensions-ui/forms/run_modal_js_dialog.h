// The one way the program shows a UI document's form as a modal dialog
// (script commands, insert-bar objects, behaviors), and what scripts ask
// about the dialog running now.
#pragma once

#include <cstdint>

#include "extensions-ui/forms/js_mfc_dialog.h"

struct JSDialogRequest {
  // Null: the active window.
  CWnd* parent = nullptr;
  JSMfcDoc* document = nullptr;
  CString title;
  JSDialogLoadCallback onLoad = nullptr;
  JSDialogOKCallback onOK = nullptr;
  std::intptr_t userData = 0;
  int commandMode = 0;
};

// Runs the dialog to its end; what it yields lives in the document's
// script state. Answers how it ended (IDOK, IDCANCEL).
INT_PTR RunModalJSDialog(const JSDialogRequest& request);
// Runs a dialog already made as the current UI dialog, saving and
// restoring the one it nests in.
INT_PTR RunCurrentJSDialog(JSMfcDialog& dialog, CWnd* parent);

// The UI dialog running now, its window enabled or disabled by scripts.
JSMfcDialog* GetCurrentJSDialog();
void EnableCurrentJSDialog(bool enable);
// The window the outermost UI dialog runs over; null when none runs.
CWnd* GetCurrentJSDialogParent();
