#include "shell/program/wiring/review_copies_wiring.h"

#include "workflow/dialogs/fsm_op.h"
#include "workflow/dialogs/outside_handoff.h"
#include "workflow/dialogs/review_copies.h"
#include "workflow/workspace/workspace_event_neighbours.h"
#include "workflow/workspace/workspace_neighbours.h"

namespace {

// A review the user declined, or a mail that did not leave, is no failure
// to report: the step ends as cancelled and the server hears nothing.
void EmailReviewStep(const CString& url, CString& result) {
  if (!EmailReviewPage(url, result)) throw FSMOpCancelException();
}

void BrowserPreviewStep(const CString& url, CString& result) {
  result.Empty();
  BrowserPreviewPage(url, result);
  if (result.IsEmpty()) throw FSMOpCancelException();
}

bool OpenOutside(const CString& address) { return handoff::OpenURLInExternalBrowser(address); }

}  // namespace

void WireReviewCopies() {
  GetWorkspaceEventNeighbours().emailReviewPage = EmailReviewStep;
  GetWorkspaceEventNeighbours().browserPreviewPage = BrowserPreviewStep;
  GetWorkspaceNeighbours().openOutside = OpenOutside;
}

void UnwireReviewCopies() {
  GetWorkspaceEventNeighbours().emailReviewPage = nullptr;
  GetWorkspaceEventNeighbours().browserPreviewPage = nullptr;
  GetWorkspaceNeighbours().openOutside = nullptr;
}
