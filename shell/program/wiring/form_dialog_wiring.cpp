/*
 * Hands the running of the HTML form dialogs to the layers that need them, by filling function
 * slots in their service tables. Commands and insert-bar objects come in as documents, are turned
 * into a JSDialogRequest and go to RunModalJSDialog; scripts ask about the dialog now open through
 * small lambdas. UnwireFormDialogs empties the slots again.
 */
#include "shell/program/wiring/form_dialog_wiring.h"

#include "engine/layout/forms/form_tree_view.h"
#include "extensions-ui/forms/form_panel_page.h"
#include "extensions-ui/forms/form_view_neighbours.h"
#include "extensions-ui/forms/instructions_dialog.h"
#include "extensions-ui/forms/instructions_view.h"
#include "extensions-ui/forms/run_modal_js_dialog.h"
#include "extensions-ui/js_mfc_doc.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/view.h"
#include "script/api/application/application_document_state.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/frame/api_neighbours.h"
#include "script/commands/command_document.h"
#include "script/menus/insert_bar/insert_bar_services.h"
#include "shell/controls/panels/extension/panel_page_view.h"
#include "shell/controls/trees/js_tree_control_view.h"

namespace {

// What an object's dialog calls when the user accepts it.
struct ObjectDialogAcceptance {
  ObjectDialogOKHandler handler;
  CPod* button;
};

// Turns the request's integer back into the ObjectDialogAcceptance that ShowObjectDialog keeps on
// its stack, then reports the handler's bool as 1 or 0. It calls the handler without a test, so it
// is installed only when there is one.
int AcceptObjectDialog(JSMfcDoc*, std::intptr_t userData) {
  const auto* acceptance = reinterpret_cast<const ObjectDialogAcceptance*>(userData);
  return acceptance->handler(acceptance->button) ? 1 : 0;
}

void RunCommandDialog(CFrameWnd* owner, CorvelDoc* command, const CString& title) {
  JSDialogRequest request;
  request.parent = owner;
  request.document = AsJSMfcDoc(command);
  request.title = title;
  request.commandMode = 1;
  RunModalJSDialog(request);
}

bool ShowObjectDialog(CorvelDoc* object, const CString& title, ObjectDialogOKHandler onOK, CPod* button) {
  JSMfcDoc* document = AsJSMfcDoc(object);
  // An object whose document is not a JSMfcDoc shows nothing. The true returned at the end means
  // that a dialog was run, not that the user accepted it.
  if (!document) return false;
  ObjectDialogAcceptance acceptance{onOK, button};
  JSDialogRequest request;
  request.document = document;
  request.title = title;
  request.onOK = onOK ? AcceptObjectDialog : nullptr;
  // The address is that of a local, so it must not be used once this call has returned.
  request.userData = reinterpret_cast<std::intptr_t>(&acceptance);
  RunModalJSDialog(request);
  return true;
}

bool RunObjectSetupSteps(CorvelDoc* object) {
  JSMfcDoc* document = AsJSMfcDoc(object);
  // An object without a form document has no steps to run and counts as ready.
  return !document || RunSetupStepsIfNeeded(document);
}

void FitFormDialog(CView* view, int width) {
  if (auto* dialog = view ? dynamic_cast<JSMfcDialog*>(view->GetParent()) : nullptr) dialog->SizeToContents(width);
}

}  // namespace

void WireFormDialogs() {
  SetFormTreeViewMaker(MakeJSTreeControlView);
  GetCommandDocumentServices().runDialog = RunCommandDialog;
  GetInsertBarServices().showExtensionDialog = ShowObjectDialog;
  GetApplicationNeighbours().formDialogWindow = []() -> HWND {
    JSMfcDialog* dialog = GetCurrentJSDialog();
    return dialog ? dialog->m_hWnd : nullptr;
  };
  GetScriptApiNeighbours().fitFormDialogToContents = FitFormDialog;
  InstallFormViewNeighbours();
  GetInsertBarServices().runExtensionSetupSteps = RunObjectSetupSteps;
  SetPanelPageViewFactory(MakeFormPanelPage);
  // The cast gives null when the dialog's parent is not a frame window.
  GetDocumentStateNeighbours().runningDialogOwner = [] { return dynamic_cast<CFrameWnd*>(GetCurrentJSDialogParent()); };
}

void UnwireFormDialogs() {
  SetPanelPageViewFactory(nullptr);
  GetInsertBarServices().runExtensionSetupSteps = nullptr;
  RemoveFormViewNeighbours();
  GetDocumentStateNeighbours().runningDialogOwner = nullptr;
  GetScriptApiNeighbours().fitFormDialogToContents = nullptr;
  GetApplicationNeighbours().formDialogWindow = nullptr;
  GetInsertBarServices().showExtensionDialog = nullptr;
  GetCommandDocumentServices().runDialog = nullptr;
  SetFormTreeViewMaker(nullptr);
}
