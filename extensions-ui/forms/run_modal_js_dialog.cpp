/*
 * Runs a script form as a modal dialog and keeps track of which one is current, so other code can
 * reach it or disable it. Each run remembers the dialog that was current before and puts it back
 * afterwards, which lets a form's script open another form.
 */
#include "extensions-ui/forms/run_modal_js_dialog.h"

#include "extensions-ui/js_mfc_doc.h"
#include "extensions-ui/ui_documents.h"
#include "platform/afx/win_app.h"
#include "platform/win/input/activation.h"
#include "script/runtime/js_interp.h"

namespace {

JSMfcDialog* g_currentJSDialog = nullptr;
CWnd* g_currentJSDialogParent = nullptr;

// Without a parent the dialog runs over the active window, else the main
// window.
CWnd* JSDialogParentOr(CWnd* parent) {
  if (parent) return parent;
  if (const HWND active = ::GetActiveWindow()) return CWnd::FromHandle(active);
  return AfxGetMainWnd();
}

}  // namespace

INT_PTR RunCurrentJSDialog(JSMfcDialog& dialog, CWnd* parent) {
  // Paired with LeaveJSEvaluation by plain calls, so a return added in between would leave the
  // evaluation open.
  EnterJSEvaluation();
  JSMfcDialog* const previous = g_currentJSDialog;
  g_currentJSDialogParent = JSDialogParentOr(parent);
  g_currentJSDialog = &dialog;
  const INT_PTR result = dialog.DoModal();
  g_currentJSDialog = previous;
  if (JSMfcDoc* document = dialog.GetDocument()) RequestUIDocumentRefresh(document);
  LeaveJSEvaluation();
  if (!previous) g_currentJSDialogParent = nullptr;
  return result;
}

INT_PTR RunModalJSDialog(const JSDialogRequest& request) {
  if (!request.document) return IDCANCEL;
  request.document->OpenUIDocument();
  JSMfcDialog dialog(request.parent, request.document, request.title, request.onLoad, request.onOK, request.userData,
                     request.commandMode);
  return RunCurrentJSDialog(dialog, request.parent);
}

JSMfcDialog* GetCurrentJSDialog() { return g_currentJSDialog; }

void EnableCurrentJSDialog(bool enable) {
  // The dialog becomes current before DoModal creates its window, so the handle may still be null.
  if (g_currentJSDialog && g_currentJSDialog->m_hWnd) g_currentJSDialog->EnableWindow(enable);
}

CWnd* GetCurrentJSDialogParent() { return g_currentJSDialogParent; }
