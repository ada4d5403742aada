/*
 * Carries out workspace steps by passing each one to a state manager or to a function looked up in
 * a table built on first use and shared by all callers. A step that cannot go on throws instead of
 * returning a code.
 */
#include "workflow/workspace/fsm_ops.h"

#include "SiteManager/states/fsm_exception.h"
#include "workflow/workspace/workspace_event_neighbours.h"

namespace {

// A service that is not there is a step that cannot run.
[[noreturn]] void ThrowMissing(const CString& url) { throw FSMException(kFSMStepFailed, url); }

}  // namespace

WorkspaceEventNeighbours& GetWorkspaceEventNeighbours() {
  static WorkspaceEventNeighbours neighbours;
  return neighbours;
}

void ProcessEventURLOp::Run() { FileStateManager::ProcessEventForURL(event, url, data); }

void ProcessEventOp::Run() { manager->ProcessEvent(event); }

void NewDialogOp::Run() {
  newURL->Empty();
  const auto show = GetWorkspaceEventNeighbours().showNewDocumentDialog;
  // A missing dialog function counts as a cancel, not as a failed step as in the two operations
  // below.
  if (!show || !show(*newURL, openPage)) throw FSMOpCancelException();
}

void EmailReviewOp::Run() {
  const auto review = GetWorkspaceEventNeighbours().emailReviewPage;
  if (!review) ThrowMissing(url);
  review(url, result);
}

void BrowserPreviewOp::Run() {
  const auto preview = GetWorkspaceEventNeighbours().browserPreviewPage;
  if (!preview) ThrowMissing(url);
  preview(url, result);
}
