/*
 * Carries out workspace operations by forwarding them to the page-state machine, a neighbour
 * callback or the draft functions. Failure is reported by throwing, which RunFSMOp turns into a
 * result: a missing review or preview callback is a failed step, while a missing or unconfirmed
 * new-page dialog is a cancel.
 */
#include "workflow/workspace/events/fsm_ops.h"

#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/fsm_exception.h"
#include "foundation/files/file_names.h"
#include "workflow/workspace/workspace_event_neighbours.h"

namespace {

// A service that is not there is a step that cannot run.
[[noreturn]] void ThrowMissing(const CString& url) { throw FSMException(kFSMStepFailed, url); }

}  // namespace

// One shared table, built on the first call. The ops read it at each run, so a callback set later
// is picked up by the next run.
WorkspaceEventNeighbours& GetWorkspaceEventNeighbours() {
  static WorkspaceEventNeighbours neighbours;
  return neighbours;
}

void ProcessEventURLOp::Run() { FileStateManager::ProcessEventForURL(event, url, data); }

void ProcessEventOp::Run() { manager->ProcessEvent(event); }

void NewDialogOp::Run() {
  newURL->Empty();
  const auto show = GetWorkspaceEventNeighbours().showNewDocumentDialog;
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

void PublishAsMakeNewFileOp::Run() {
  CString query;
  CString fragment;
  const CString page = CZSiteManager::StripQueryAndFragment(url, query, fragment);
  CString chosen = *newName;
  if (chosen.IsEmpty()) {
    // For news/page.htm the name starts as page.htm; the extension is read before RemoveExtension
    // takes it off the name.
    CString name = page.Mid(page.ReverseFind(u'/') + 1);
    const CString extension = GetExtensionIfShort(name, true);
    RemoveExtension(name);
    CreateFileName(chosen, page, name, 0, page, extension, false, true, nullptr, nullptr, false, nullptr);
  }
  CString made;
  NewFile(made, chosen, CString(), page, 0, CString(), true, false, nullptr);
  // No site gives the user edit rights on the new address.
  if (made.IsEmpty()) throw FSMException(kFSMStepFailed, chosen);
  *newName = made;
}
