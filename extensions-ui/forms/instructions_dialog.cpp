/*
 * Decides whether a command may run: it asks the command how many setup steps are done and, unless
 * the answer is -1, runs a modal dialog over a new document into which the steps page is
 * generated. The view is created and filled while the base OnInitDialog runs, so the result of
 * that first build is kept until the OK button can be set. Afterwards the view calls back to grow
 * the dialog or to enable OK, and the dialog passes its idle turns on to the view.
 */
#include "extensions-ui/forms/instructions_dialog.h"

#include <memory>

#include "engine/document/core/corvel_doc.h"
#include "extensions-ui/forms/instructions_view.h"
#include "extensions-ui/forms/run_modal_js_dialog.h"
#include "extensions-ui/js_mfc_doc.h"
#include "foundation/strings/string_tables.h"
#include "platform/gdi/sys_colors.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"

IMPLEMENT_DYNAMIC(InstructionsDialog, JSMfcDialog)

InstructionsDialog::InstructionsDialog(CWnd* parent, JSMfcDoc* page, JSMfcDoc* command, int completed)
    : JSMfcDialog(parent, page, CString(), nullptr, nullptr, 0, 0), command_(command), completed_(completed) {}

void InstructionsDialog::CreateFormView() {
  if (view_) return;
  RECT client;
  GetClientRect(&client);
  auto* view = new InstructionsView(command_, ::GetSysColor(COLOR_BTNFACE), false, completed_);
  CCreateContext context;
  context.m_pCurrentDoc = GetDocument();
  context.m_pNewViewClass = RUNTIME_CLASS(InstructionsView);
  const RECT corner{client.left, client.top, client.left, client.top};
  // A view whose window could not be made has deleted itself.
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, corner, this, kFormViewId, &context)) return;
  view_ = view;
  // The empty page has no handlers to build it: it is made once here.
  view->SendMessage(WM_INITIALUPDATE, 0, 0);
  viewInitialised_ = true;
  // Built while initialised_ is still false, so GrowToFitView returns at once and the first sizing
  // is left to the base OnInitDialog.
  firstPageDone_ = view->BuildStepsPage();
}

InstructionsView* InstructionsDialog::StepsView() const { return dynamic_cast<InstructionsView*>(view_); }

BOOL InstructionsDialog::OnInitDialog() {
  JSMfcDialog::OnInitDialog();
  SetWindowText(LookupNumberedString(kTitleText));
  // With 1 of 3 steps done the first build answers false, and OK starts out disabled.
  EnableOK(completed_ == -1 || firstPageDone_);
  initialised_ = true;
  return TRUE;
}

LRESULT InstructionsDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The base goes first and may end the dialog on its first idle turn, hence the m_hWnd test
  // before the view is used.
  const LRESULT result = JSMfcDialog::WindowProc(message, wParam, lParam);
  if (message != WM_KICKIDLE || !m_hWnd) return result;
  InstructionsView* view = StepsView();
  // lParam carries the idle count; a nonzero answer from either the base or the view asks for
  // another turn.
  const BOOL more = view && view->m_hWnd && view->IsWindowVisible() && view->OnIdle(static_cast<LONG>(lParam));
  return result || more ? 1 : 0;
}

void InstructionsDialog::EnableOK(bool enable) {
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(enable ? TRUE : FALSE);
}

void InstructionsDialog::GrowToFitView() {
  InstructionsView* view = StepsView();
  if (!initialised_ || !view || !view->m_hWnd) return;
  SIZE content{0, 0};
  view->MeasureWholePage(&content);
  RECT shown;
  view->GetWindowRect(&shown);
  // Content 300 high in a view 240 high gives 60, added to the view, the separator and the dialog
  // alike. A shorter page changes nothing, so the dialog does not shrink.
  const int growth = content.cy - (shown.bottom - shown.top);
  if (growth <= 0) return;
  view->SetWindowPos(nullptr, 0, 0, shown.right - shown.left, content.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (CWnd* separator = GetDlgItem(kColumnSeparator)) {
    RECT line;
    separator->GetWindowRect(&line);
    separator->SetWindowPos(nullptr, 0, 0, line.right - line.left, line.bottom - line.top + growth,
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT own;
  GetWindowRect(&own);
  SetWindowPos(nullptr, 0, 0, own.right - own.left, own.bottom - own.top + growth,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool RunSetupStepsIfNeeded(JSMfcDoc* command) {
  if (!command || !JSDocDefinesFunction(command, u"getSetupSteps") ||
      !JSDocDefinesFunction(command, u"setupStepsCompleted"))
    return true;
  CString answer;
  if (JSCallFunctionWithStrings(nullptr, command, u"setupStepsCompleted", 0, nullptr, &answer, true, true, true, true,
                                0, 0) != kJSEvalDone)
    return true;
  // An answer that is not an integer also becomes -1, so the command then runs without the dialog.
  const int completed = SetupStepsCount(answer);
  if (completed == -1) return true;
  CorvelDoc* running = GetJSCurrentDocument();
  std::unique_ptr<JSDocChangeScope> change;
  // Opened only when the current document is already inside an edit; it lasts until the function
  // returns and so spans the whole dialog.
  if (running && running->GetEditDepth() > 0) change = std::make_unique<JSDocChangeScope>();
  JSMfcDoc* page = NewJSMfcDoc();
  if (!page) return true;
  if (!page->OnNewDocument()) {
    CloseJSMfcDoc(page);
    return true;
  }
  bool goOn = false;
  {
    InstructionsDialog dialog(nullptr, page, command, completed);
    goOn = RunCurrentJSDialog(dialog, nullptr) != IDCANCEL;
  }
  // Kept until the dialog is gone: its views held it.
  CloseJSMfcDoc(page);
  return goOn;
}
