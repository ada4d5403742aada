/*
 * Carries out the page actions that end a draft or hand it on: publishing, reverting, making
 * review copies, removing from the server, sending, and the same for drafts from the inbox.
 * Permission, ownership and confirmation checks come before the change they guard, and a refusal
 * ends the handler with 0. The work is done by a file state operation or by a call through the
 * neighbours table, where an unset entry is answered as no. The page acted on is the one
 * fileStateManager_ points at, so a SetURL in the middle of a handler changes what StateAddress()
 * and the following steps refer to.
 */
#include <memory>

#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/op_args.h"
#include "SiteManager/states/page_state_tables.h"
#include "foundation/strings/string_tables.h"
#include "shell/dialogs/progress/progress.h"
#include "workflow/workspace/events/delete_on_server.h"
#include "workflow/workspace/events/fsm_ops.h"
#include "workflow/workspace/events/workflow_support.h"
#include "workflow/workspace/events/workspace_notice.h"
#include "workflow/workspace/publish/draft_messages.h"
#include "workflow/workspace/workspace_event_neighbours.h"
#include "workflow/workspace/workspace_events.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

// MB_DEFBUTTON2 makes No the default button, so pressing Enter without reading does not throw a
// draft away.
constexpr UINT kDraftConfirmBox = MB_YESNO | MB_DEFBUTTON2 | MB_SETFOREGROUND;
constexpr UINT kWarnBox = kDraftConfirmBox | MB_ICONEXCLAMATION;

const WorkspaceEventNeighbours& Neighbours() { return GetWorkspaceEventNeighbours(); }

// When canPublishPage is unset the answer is false and editable keeps the value the caller gave
// it.
bool MayPublishNow(WorkspaceManager& workspace, bool& editable) {
  return Neighbours().canPublishPage && Neighbours().canPublishPage(workspace, editable);
}
bool Publish(WorkspaceManager& workspace, bool askTitle) {
  return Neighbours().publishDraft && Neighbours().publishDraft(workspace, askTitle);
}
// The facts are dropped because callers here need just the yes or no; PublishWIPEvent reads them
// and calls the neighbour itself.
bool HasDraftMessage(const CString& address) {
  DraftMessageFacts facts;
  return Neighbours().findDraftMessage && Neighbours().findDraftMessage(address, facts);
}

bool Confirmed(const char16_t* key, UINT type) { return LocalizedMessageBox(key, type) == IDYES; }

}  // namespace

int WorkspaceManager::PublishEvent(const CString& pageAddress) {
  // Held by pointer so that the progress can be closed before the handler ends: ahead of the local
  // clean-up on failure, and ahead of the refresh on success.
  auto progress = std::make_unique<QVProgress>();
  bool editable = false;
  if (!CheckPublishPermission() || !CheckDraftActionOwner(pageAddress) || !MayPublishNow(*this, editable)) return 0;
  if (!Publish(*this, false)) {
    progress.reset();
    CleanUpLocalDraft();
    return 0;
  }
  // ReturnToFrameset points fileStateManager_ at the parent frameset, so it has to wait until the
  // frame's own page has been published.
  if (isFramePage_) {
    ReturnToFrameset();
    returnedToFrameset_ = true;
  }
  // pageAddress was taken before the event was dispatched, so it still names the frame page here
  // although the machine may already be at the frameset.
  DeleteWIPMetaDataMessage(pageAddress);
  progress.reset();
  ScheduleRefresh(true, false, false, false);
  return 1;
}

// The draft published as a new page: the new draft made beside it is
// published, the old draft given up; a new draft that did not go out is
// removed again and the old one comes back.
int WorkspaceManager::PublishAsEvent() {
  if (!CheckPublishPermission()) return 0;
  QVProgress progress;
  ActivateEditorView();
  bool editable = false;
  if (!MayPublishNow(*this, editable)) return 0;
  // Kept before SetURL below changes what StateAddress() returns; both giving up the old draft and
  // coming back to it need this address.
  const CString oldAddress = StateAddress();
  CString newAddress;
  PublishAsMakeNewFileOp make(oldAddress, &newAddress);
  if (RunFSMOp(make, kFSMOpBoxOK) == kFSMOpSucceeded) {
    // Publish gets no address and works on the workspace, so the new draft must be made current
    // first.
    fileStateManager_->SetURL(newAddress);
    ApplyState(kWorkspaceEdit, newAddress, true);
    if (Publish(*this, editable)) {
      CancelWIPOpArgs forced;
      forced.forceLiveUnlock = true;
      // The old draft is given up only after the new page went out. The forced arguments are
      // passed only if a draft message exists for the old address, and since the operation gets a
      // pointer to them, they must live until RunFSMOp returns.
      ProcessEventURLOp giveUp(kEventRevert, oldAddress, HasDraftMessage(oldAddress) ? &forced : nullptr);
      RunFSMOp(giveUp, kFSMOpBoxOK);
    } else if (PageFileStateOf(newAddress) == kStateNew) {
      ProcessEventURLOp remove(kEventDelete, newAddress, nullptr);
      // The window goes back to the old draft only once the new one is really removed; if the
      // removal fails, the new draft stays current.
      if (RunFSMOp(remove, kFSMOpBoxOK) == kFSMOpSucceeded) {
        fileStateManager_->SetURL(oldAddress);
        ApplyState(kWorkspaceEdit, oldAddress, true);
      }
    }
  }
  ScheduleRefresh(true, false, false, false);
  // 1 means that the event ran, not that a page was published: a failed make or publish ends here
  // too, while the refusals above return 0.
  return 1;
}

// Takes one of two ways after the user agrees: a draft without a message is reverted by the file
// state event under a cancel notice, one with a message by the revertReceivedDraft neighbour. If
// that neighbour is unset the result stays 0.
int WorkspaceManager::RevertEvent(const CString& pageAddress) {
  if (!CheckDraftActionOwner(pageAddress)) return 0;
  const bool received = HasDraftMessage(pageAddress);
  if (!Confirmed(received ? u"workspace/confirm revert wip" : u"workspace/confirm revert", kDraftConfirmBox)) return 0;
  bool editable = false;
  if (!MayPublishNow(*this, editable)) return 0;
  int result = 0;
  if (!received) {
    QVProgress progress;
    // The notice is opened before the page changes because it can refuse the revert, and is sent
    // only when the revert succeeded.
    WorkspaceNoticeScope notice(StateAddress(), kNoticeCancel);
    if (!notice.Refused()) {
      result = RunPageEvent(kEventRevert);
      if (result) notice.Send();
    }
  } else if (Neighbours().revertReceivedDraft) {
    result = Neighbours().revertReceivedDraft(*this, pageAddress);
  }
  if (result == 1) ReturnToFrameset();
  ScheduleRefresh(true, false, false, false);
  return result;
}

int WorkspaceManager::ReviewCopyEvent(int event) {
  QVProgress progress;
  const CString address = StateAddress();
  const bool email = event == ws_event::kEmailReview;
  // A browser preview activates the editor view in any case; an email review does so only for an
  // editable page and otherwise shows a message and goes on.
  if (!email || IsEditablePage(address, true))
    ActivateEditorView();
  else
    LocalizedMessageBox(u"email review/save external msg", MB_ICONINFORMATION);
  WorkspaceNoticeScope notice(address, kNoticeTempPosting);
  EmailReviewOp review(address);
  BrowserPreviewOp preview(address);
  // Both operations are constructed, but only the one bound here is run, and its own result goes
  // into the notice.
  FSMOp& op = email ? static_cast<FSMOp&>(review) : static_cast<FSMOp&>(preview);
  if (RunFSMOp(op, kFSMOpBoxOK) == kFSMOpSucceeded) notice.Send(email ? review.result : preview.result);
  if (email) ScheduleRefresh(false, false, false, false);
  return 1;
}

int WorkspaceManager::RemovePageEvent() {
  QVProgress progress;
  int result = 0;
  const int fileState = PageFileStateOf(StateAddress());
  if (fileState == kStateDraft || fileState == kStateNew) {
    if (!Confirmed(u"delete page/deleteDraftMessage", kWarnBox)) return 0;
    if (fileState == kStateNew) {
      ProcessEvent(ws_event::kDelete);
      result = 1;
    } else {
      ReleaseShownOfficeDocument();
      result = RunPageEvent(kEventRevert);
      ReturnToFrameset();
    }
  } else {
    if (!Confirmed(u"delete page/confirmDeleteMessage", kWarnBox)) return 0;
    result = 1;
  }
  // In a frameset the user picks which page is meant. A return below 1 ends the event; otherwise
  // the machine is pointed at the chosen frame, which the deletion below then works on.
  if (browser_ != nullptr && browser_->IsFrameset() && browser_->SourceHasFrameset()) {
    CString frameURL;
    CString framesetURL;
    CString frameNumber;
    if (PickFrame(frameURL, framesetURL, frameNumber) < 1) return 0;
    fileStateManager_->SetURL(frameURL);
  }
  // Read afresh, because ReturnToFrameset or the frame choice may have moved the machine since the
  // file state was looked up.
  const CString address = StateAddress();
  if (IsProgramFileAddress(address) && !Confirmed(u"delete page/deleteQuilloryFilesMessage", kWarnBox)) return 0;
  WorkspaceNoticeScope notice(address, kNoticeDelete);
  if (notice.Refused()) return 0;
  DeleteFileOnServerOp op(*fileStateManager_);
  if (RunFSMOp(op, kFSMOpBoxOK) != kFSMOpSucceeded) return 0;
  notice.Send();
  removedPages_.push_back(address);
  // A page gone from the server is no longer among the recently published.
  RemoveRecentPage(address);
  // Removed before GetCurrent is asked, so that the history does not offer the deleted page as the
  // next one. At the start of the history, or with no usable entry, the window goes to the last
  // site instead.
  History().Remove(address);
  CString next;
  if (History().IsAtStart() || !History().GetCurrent(next) || next.IsEmpty()) next = GetLastSiteURL();
  GoToForEvent(next, kWorkspaceBrowse);
  return result;
}

int WorkspaceManager::SendEvent(const CString& pageAddress) {
  bool editable = false;
  if (!CheckDraftActionOwner(pageAddress) || !MayPublishNow(*this, editable)) return 0;
  const int result = SendDraft(pageAddress) ? 1 : 0;
  if (result == 0) {
    // A draft that was not sent stays with the user: the editor view is brought up, then the local
    // clean-up runs as it does after a failed publish.
    ActivateEditorView();
    CleanUpLocalDraft();
  }
  return result;
}

int WorkspaceManager::EditWIPEvent(const CString& pageAddress) {
  if (!CheckInboxActionOwner(pageAddress)) return 0;
  auto progress = std::make_unique<QVProgress>();
  const bool edited = EditInboxDraft();
  if (edited) {
    ScheduleRefresh(true, false, false, false);
    draftOpened_ = true;
  }
  progress.reset();
  // Applied in idle time: the caller's modal bracket would refuse opening
  // the draft in the editor.
  ScheduleRefresh(true, false, false, false);
  return edited ? 1 : 0;
}

int WorkspaceManager::PublishWIPEvent(const CString& pageAddress) {
  if (!CheckPublishPermission() || !CheckInboxActionOwner(pageAddress)) return 0;
  QVProgress progress;
  DraftMessageFacts draft;
  // Only the primary draft can be published from the inbox; a page with no draft message gets the
  // same box as a message that is not primary.
  if (!Neighbours().findDraftMessage || !Neighbours().findDraftMessage(pageAddress, draft) || !draft.isPrimary) {
    LocalizedMessageBox(u"Workspace/publish WIP/not WIP", MB_OK);
    return 0;
  }
  if (draft.primaryDraftAddress.IsEmpty()) return 0;
  // EditInboxDraft takes no address, so the machine is first pointed at the primary draft. The
  // message is later deleted by pageAddress, the address the event came in with.
  fileStateManager_->SetURL(draft.primaryDraftAddress);
  if (!EditInboxDraft() || !Publish(*this, false)) return 0;
  DeleteWIPMetaDataMessage(pageAddress);
  ScheduleRefresh(true, false, false, false);
  return 1;
}

int WorkspaceManager::CancelWIPEvent(const CString& pageAddress) {
  if (!CheckInboxActionOwner(pageAddress) || !Neighbours().cancelDraft) return 0;
  QVProgress progress;
  if (!Neighbours().cancelDraft(*this, true)) return 0;
  // Without a site for the address the window stays where it is, and the refresh still follows.
  if (CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(pageAddress))
    GoToForEvent(site->GetRootURL(), kWorkspaceBrowse);
  ScheduleRefresh(true, false, false, false);
  return 1;
}
