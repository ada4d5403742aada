/*
 * Runs an action's parameter dialog and connects it to the apply. ShowActionDialog picks the
 * action by actionTitle_ and passes the controller as the request's user data; the load callback
 * fills the form from the statement in hand, and the OK callback goes through ApplyActionDialog to
 * OnParamDialogApply. RunActionFromMenu wraps this for calls outside any element, setting up its
 * own state and handing the resulting text back.
 */
#include "extensions-ui/behaviors/behavior_action_catalog.h"
#include "extensions-ui/behaviors/behavior_doc.h"
#include "extensions-ui/behaviors/behavior_doc_template.h"
#include "extensions-ui/behaviors/behavior_markup_text.h"
#include "extensions-ui/behaviors/behavior_palette_frame.h"
#include "extensions-ui/forms/js_mfc_view.h"
#include "extensions-ui/forms/run_modal_js_dialog.h"
#include "platform/base/strings/numbered_text.h"
#include "platform/win/system/message_box.h"
#include "script/documents/js_statement_list.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/script_host.h"

namespace {

// The number is the controller's own pointer, put there by ShowActionDialog, which waits for the
// dialog and so keeps it valid.
BehaviorPaletteFrame* ControllerOf(std::intptr_t userData) { return reinterpret_cast<BehaviorPaletteFrame*>(userData); }

// The dialog opens showing the call being edited.
void InitActionDialog(JSMfcDoc* document, std::intptr_t userData) {
  auto* action = static_cast<BehaviorDoc*>(document);
  const CString* inHand = ControllerOf(userData)->StatementInHand();
  if (!inHand || inHand->IsEmpty()) return;
  // A bare return statement is no call of the action, so inspectBehavior gets an empty text for
  // it. Other statements have their encoded line breaks turned back first, the reverse of what the
  // apply does when writing.
  const CString statement = inHand->Compare(kReturnValueStatement) == 0 ? CString() : DecodeCallLineBreaks(*inHand);
  const char16_t* const strings[] = {statement.GetString()};
  CString answer;
  if (JSCallFunctionWithStrings(action->GetBodyRun(), action, u"inspectBehavior", 1, strings, &answer, false, true,
                                false, true, 0, 0) == 1)
    host::MessageBox(answer, MB_OK | MB_ICONSTOP);
  // The form shows what inspectBehavior put in its fields.
  for (CView* view : action->GetViews()) {
    if (auto* form = dynamic_cast<JSMfcView*>(view)) {
      form->ShowDocumentValues();
      break;
    }
  }
}

int ApplyActionDialogThunk(JSMfcDoc* document, std::intptr_t userData) {
  return ControllerOf(userData)->ApplyActionDialog(static_cast<BehaviorDoc*>(document)) ? 1 : 0;
}

}  // namespace

// True means that the dialog is done: the apply worked, or its element is gone. Other errors
// answer false after their message, so the user can correct the values and try again.
bool BehaviorPaletteFrame::ApplyActionDialog(BehaviorDoc* action) {
  CString error;
  if (OnParamDialogApply(action, error, false)) return true;
  if (!error.IsEmpty()) host::MessageBox(error, MB_OK | MB_ICONERROR);
  // Without its element the dialog has nothing left to apply to.
  return targetLost_;
}

bool BehaviorPaletteFrame::ShowActionDialog(CWnd* parent) {
  BehaviorDoc* action = nullptr;
  for (const BehaviorActionEntry& entry : actions_->Catalog().Actions()) {
    // The first entry with the title decides; if its document is not loaded, no later entry with
    // the same title is tried.
    if (entry.record.title.Compare(actionTitle_) != 0) continue;
    action = opener_.LoadedAction(entry.path);
    break;
  }
  if (!action) return false;
  CString tagMarkup, eventName;
  DescribeEventTarget(tagMarkup, eventName);
  // The context must be set before the dialog's scripts run, and it is cleared afterwards so that
  // it does not keep pointing at the element.
  SetBehaviorContext(tagMarkup, eventName, ResolveEventTarget());
  JSDialogRequest request;
  request.parent = parent;
  request.document = action;
  request.title = actionTitle_;
  request.onLoad = InitActionDialog;
  request.onOK = ApplyActionDialogThunk;
  request.userData = reinterpret_cast<std::intptr_t>(this);
  RunModalJSDialog(request);
  SetBehaviorContext(CString(), CString(), nullptr);
  return true;
}

// True says that the dialog was shown, even if the user cancelled it; callText then holds the
// statements as rebuilt from the list.
bool BehaviorPaletteFrame::RunActionFromMenu(const CString& fileName, CString& callText) {
  BehaviorDoc* action = FindActionByFileName(fileName);
  if (!action) return false;
  // Taken before anything is changed, so each return below gives the controller back its earlier
  // target and statements.
  const HeldTarget held(*this);
  SetNoElementTarget();
  adding_ = callText.IsEmpty();
  statements_ = std::make_unique<JSStatementList>(adding_ ? u"" : callText.GetString(), -1);
  // An edited call is the first statement of its list. For an empty text nothing is there yet, and
  // the apply appends the call and sets the index itself.
  statementIndex_ = 0;
  const BehaviorActionEntry* entry = actions_->Catalog().FindByFunction(action->GetBehaviorFunctionName());
  actionTitle_ = entry ? entry->record.title : action->GetTitleText();

  const bool ran = ShowActionDialog(nullptr);
  statements_->Rebuild();
  // The text is copied out here because the held state replaces statements_ on return.
  callText = statements_->m_Text;
  return ran;
}
