/*
 * Connects the workspace's publishing events to the WorkspaceManager and to the dialogs that need
 * the user. The draft functions turn an event into a method call on the workspace passed in, while
 * the file naming dialog finds its workspace from the active window and borrows that workspace's
 * page-state machine. MakeAskingNewPageServices is separate from the wiring: it wraps existing
 * new-page services with ones that ask before replacing a file and look at the active workspace.
 */
#include "shell/program/wiring/publishing_wiring.h"

#include <memory>

#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"
#include "engine/view/frame/corvel_frame.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/frames/status/workspace_state.h"
#include "siteviews/shared/browse/remote_file_choosing.h"
#include "workflow/dialogs/file_naming_dialog.h"
#include "workflow/dialogs/fsm_op.h"
#include "workflow/dialogs/publish_choice_dialogs.h"
#include "workflow/workspace/workspace_event_neighbours.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

bool PublishWindowDraft(WorkspaceManager& workspace, bool askTitle) { return workspace.PublishDraft(askTitle); }

// Only a result of 1 counts as cancelled; any other number is reported as false.
bool CancelWindowDraft(WorkspaceManager& workspace, bool confirm) { return workspace.CancelDraft(confirm) == 1; }

int ReturnWindowInboxDraft(WorkspaceManager& workspace, const CString& pageAddress) {
  return workspace.ReturnInboxDraft(pageAddress);
}

// The page asked about is the one the workspace's state machine is on, so the workspace must have
// a state machine.
bool CanPublishWindowDraft(WorkspaceManager& workspace, bool& editable) {
  return workspace.CanPublishPage(workspace.PageStateMachine()->GetURL(false, true), editable);
}

// The services installed before, with the user asked whether a taken
// file name is replaced and the active window's workspace reading titles.
class AskingNewPageServices : public ForwardingNewPageServices {
 public:
  using ForwardingNewPageServices::ForwardingNewPageServices;
  bool AskReplace(const CString& fileName) override {
    ReplaceFileOptionDialog question(fileName, nullptr);
    // Both are needed: closing with OK but without the replace option chosen still means the file
    // is not replaced.
    return question.DoModal() == IDOK && question.ReplaceChosen();
  }
  bool HasWorkspace() override { return WorkspaceManager::OfActiveFrame() != nullptr; }
  // The workspace reads the drafts of its sites' pages.
  bool WorkspaceAccepts(const CString& address) override {
    return CZSiteManager::GetInstance().GetSiteForURL(address) != nullptr;
  }
  bool WorkspaceEditing() override {
    const WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
    // With no active workspace the answer is false, as it is in any state but editing.
    return workspace != nullptr && workspace->CurrentState() == kWorkspaceEdit;
  }
};

// Without a workspace the address comes back unchanged, so the dialog always has something to
// show.
CString FriendlyAddressForActiveWindow(const CString& address) {
  WorkspaceManager* workspace = WorkspaceManager::FromWindow(nullptr);
  return workspace ? workspace->GetFriendlyURLForRealURL(address) : address;
}

// The folder, file name and site number are required by the chooser but dropped here; only the
// chosen address goes back to the caller.
bool ChooseSiteFolder(const CString& start, CString& chosen) {
  CString folder;
  CString fileName;
  int site = -1;
  return ChooseRemoteFile(start, 1, true, false, nullptr, folder, fileName, site, chosen, nullptr, false, nullptr);
}

// The page of the active window named; its page-state machine follows it.
// The program's active window, not the desktop's foreground one: another
// program may be in front while a publish runs.
bool RunFileNaming(const CString& pageAddress, const CString& mainText, bool hasNextStep, bool askTitle,
                   const CString& titleKey, bool sendMode, const CString& defaultExtension, CString& finalURL) {
  WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
  // A second way to find the workspace when the active frame has none. If this gives null as well,
  // the dialog still runs, without a state machine or editor activation.
  if (workspace == nullptr) workspace = WorkspaceManager::FromWindow(nullptr);
  CFileNamingDialog dialog(nullptr, pageAddress, hasNextStep, askTitle, titleKey, sendMode, defaultExtension,
                           workspace ? workspace->PageStateMachine() : nullptr, RunFSMOp,
                           FriendlyAddressForActiveWindow, ChooseSiteFolder);
  dialog.SetMainText(mainText);
  // The callback keeps the bare workspace pointer. That holds because the dialog is local and
  // modal, provided the workspace is not destroyed while it is open.
  if (workspace != nullptr) dialog.SetEditorActivation([workspace] { workspace->ActivateEditorView(); });
  // On any way out but OK, finalURL keeps the caller's value.
  if (dialog.DoModal() != IDOK) return false;
  finalURL = dialog.FinalURL();
  return true;
}

}  // namespace

std::unique_ptr<NewPageServices> MakeAskingNewPageServices(NewPageServices& former) {
  return std::make_unique<AskingNewPageServices>(former);
}

// The notification wiring fills other fields of this same object, so each side sets and clears
// just its own. ChooseSiteFolder serves both as a slot here and as the folder chooser of the
// naming dialog.
void WirePublishing() {
  WorkspaceEventNeighbours& events = GetWorkspaceEventNeighbours();
  events.publishDraft = PublishWindowDraft;
  events.canPublishPage = CanPublishWindowDraft;
  events.cancelDraft = CancelWindowDraft;
  events.revertReceivedDraft = ReturnWindowInboxDraft;
  events.chooseSiteFolder = ChooseSiteFolder;
  events.runFileNamingDialog = RunFileNaming;
}

void UnwirePublishing() {
  WorkspaceEventNeighbours& events = GetWorkspaceEventNeighbours();
  events.publishDraft = nullptr;
  events.canPublishPage = nullptr;
  events.cancelDraft = nullptr;
  events.revertReceivedDraft = nullptr;
  events.chooseSiteFolder = nullptr;
  events.runFileNamingDialog = nullptr;
}
