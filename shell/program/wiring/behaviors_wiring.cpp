/*
 * Lets scripts, the clipboard rows and the template updates reach the behavior controller and the
 * behavior calls on a page's elements. The add, get and remove rows share CurrentTarget, which
 * finds the running script's page and the element its selection stands for. Other hooks ask the
 * controller itself, and those that only report on it use Existing, so that asking does not make
 * one. UnwireBehaviors clears the hooks before it destroys the controller.
 */
#include "shell/program/wiring/behaviors_wiring.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/positions/run_pos.h"
#include "extensions-ui/behaviors/behavior_page_markup.h"
#include "extensions-ui/behaviors/behavior_palette_frame.h"
#include "extensions-ui/behaviors/behavior_target.h"
#include "script/api/application/application_behavior_natives.h"
#include "script/api/editing/clipboard_natives.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/routines/script_selection.h"
#include "script/documents/installed_behaviors.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "shell/program/wiring/behavior_actions_popup.h"
#include "templates/files/updated_page_follow_up.h"

namespace {

// The element of the running script's page that the behavior rows act on.
Run* CurrentTarget(CorvelDoc*& page) {
  // The page is handed back through the parameter, as the callers need it for the edit as well as
  // the element. Without a page the result is null; with a page but no selection range the body is
  // the target.
  page = GetJSCurrentDocument();
  if (!page) return nullptr;
  RunRange selection;
  if (!GetScriptSelectionRange(page, selection)) return page->GetBodyRun();
  return BehaviorTargetForRange(page, selection);
}

bool AddToTarget(const CString& event, const CString& call, int position) {
  CorvelDoc* page = nullptr;
  Run* target = CurrentTarget(page);
  // A missing target gives false before the page is used, which matters as the page may then be
  // null.
  return target && AddBehaviorCall(page, target, event, call, position);
}

bool GetFromTarget(const CString& event, int position, CString& call) {
  CorvelDoc* page = nullptr;
  Run* target = CurrentTarget(page);
  call = target ? GetBehaviorCall(target, event, position) : CString();
  // True means that there was an element to ask, not that a call was found there. Without a target
  // the call is emptied, so no old text is left in it.
  return target != nullptr;
}

bool RemoveFromTarget(const CString& event, int position) {
  CorvelDoc* page = nullptr;
  Run* target = CurrentTarget(page);
  return target && RemoveBehaviorCalls(page, target, event, position);
}

CString RunAction(const CString& action, const CString& callText) {
  // The caller's text is const, so the action works on a copy, and what RunActionFromMenu leaves
  // in that copy is the result.
  CString text = callText;
  BehaviorPaletteFrame::GetInstance()->RunActionFromMenu(action, text);
  return text;
}

// Two answers: the return value tells whether there is a controller, the parameter whether it is
// running behaviors again just now. Without a controller both are false.
bool Reapplying(bool& reapplying) {
  BehaviorPaletteFrame* controller = BehaviorPaletteFrame::Existing();
  reapplying = controller && controller->Reapplying();
  return controller != nullptr;
}

// While behaviors run again their scripts work on the controller's range.
bool ReapplyingSelection(RunRange& range) {
  BehaviorPaletteFrame* controller = BehaviorPaletteFrame::Existing();
  // False leaves the range untouched, so a caller can tell that the controller has no range to
  // offer at this time.
  if (!controller || !controller->Reapplying()) return false;
  range = controller->Range();
  return true;
}

// Only a controller already made runs an updated page's behaviors again: an
// update makes none of its own, and without one there is nothing to run.
bool RefreshBehaviors(CorvelDoc& page) {
  BehaviorPaletteFrame* controller = BehaviorPaletteFrame::Existing();
  if (!controller) return true;
  controller->ReapplyBehaviors(&page);
  return true;
}

}  // namespace

void WireBehaviors() {
  // The file's name is ignored: the announcement matters only because GetInstance makes the
  // controller if there is none yet.
  GetScriptHostServices().announceBehaviorsFile = [](const CString&) { BehaviorPaletteFrame::GetInstance(); };
  ClipboardNeighbours& rows = GetClipboardNeighbours();
  rows.behaviorPanel = [] { return BehaviorPaletteFrame::GetInstance() != nullptr; };
  rows.addBehavior = AddToTarget;
  rows.getBehavior = GetFromTarget;
  rows.removeBehavior = RemoveFromTarget;
  GetBehaviorNeighbours().runAction = RunAction;
  SetActionDialogAllowed(true);
  // Without a controller the list is null rather than empty, so whoever uses this hook has to
  // allow for that.
  GetBehaviorListServices().installedBehaviors = [] {
    BehaviorPaletteFrame* controller = BehaviorPaletteFrame::Existing();
    return controller ? controller->InstalledActions() : nullptr;
  };
  GetBehaviorNeighbours().panelReapplying = Reapplying;
  GetScriptApiNeighbours().behaviorPanelSelection = ReapplyingSelection;
  GetTemplateFollowUpServices().refreshDocumentBehaviors = RefreshBehaviors;
  WireBehaviorActionsPopup();
}

// The controller goes last, once no hook set here can lead to it or make a new one through
// GetInstance. The action dialog is disallowed before the function that runs actions is taken
// away.
void UnwireBehaviors() {
  UnwireBehaviorActionsPopup();
  SetActionDialogAllowed(false);
  GetBehaviorNeighbours().runAction = nullptr;
  GetTemplateFollowUpServices().refreshDocumentBehaviors = nullptr;
  GetScriptApiNeighbours().behaviorPanelSelection = nullptr;
  GetBehaviorNeighbours().panelReapplying = nullptr;
  GetBehaviorListServices().installedBehaviors = nullptr;
  ClipboardNeighbours& rows = GetClipboardNeighbours();
  rows.behaviorPanel = nullptr;
  rows.addBehavior = nullptr;
  rows.getBehavior = nullptr;
  rows.removeBehavior = nullptr;
  GetScriptHostServices().announceBehaviorsFile = nullptr;
  DestroyBehaviorPaletteFrame();
}
