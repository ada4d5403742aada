/*
 * Takes a page action from its event number to the handler that carries it out. ProcessEvent is
 * the way in: it turns away actions during a running operation, refreshes the frame notes while
 * editing, saves the editor's changes where the event needs them, and then calls DispatchEvent. An
 * event without a handler of its own becomes a file state event run by RunPageEvent.
 * ReturnToFrameset relies on the members that ReadFramePageNotes fills, so the notes have to be
 * read before a handler runs.
 */
#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/workflow/page_notes.h"
#include "shell/dialogs/progress/progress.h"
#include "shell/dialogs/progress/wait_cursor.h"
#include "workflow/workspace/events/fsm_ops.h"
#include "workflow/workspace/workspace_events.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

// The events that copy or upload the draft's files: the editor's changes
// go into them first. Save and Publish saves the page on its own way.
bool ReadsDraftFiles(int event) {
  using namespace ws_event;
  switch (event) {
    case kPublish:
    case kEmailReview:
    case kBrowserPreview:
    case kPublishAs:
    case kSend:
    case kPublishWIP:
    case kSendWIP: return true;
    default: return false;
  }
}

}  // namespace

int WorkspaceManager::ProcessEvent(int event) {
  WaitCursor wait;
  // A second action must not start inside a running site operation.
  if (IsProgressActive() && !processDuringProgress_) return 0;
  // The permission is good for one event: it is cleared as soon as an event gets past the check,
  // so the next one during progress is refused again.
  processDuringProgress_ = false;
  QVNotesCache notes(NotesCacheContents);
  CString query;
  CString fragment;
  // A copy without query and fragment, so "page.htm?x=1#top" reaches the handlers as "page.htm"
  // and stays the same even if a handler moves the window elsewhere.
  const CString pageAddress = CZSiteManager::StripQueryAndFragment(currentURL_, query, fragment);
  if (state_ == kWorkspaceEdit) ReadFramePageNotes();
  // If saving fails, the event ends here, before stale files could be copied or uploaded.
  if (ReadsDraftFiles(event) && !SaveEditedPage()) return 0;
  return DispatchEvent(event, pageAddress);
}

int WorkspaceManager::DispatchEvent(int event, const CString& pageAddress) {
  using namespace ws_event;
  switch (event) {
    case kCreate: return CreateEvent();
    case kEdit: return EditEvent(pageAddress);
    case kPublish: return PublishEvent(pageAddress);
    case kSaveAndPublish:
    case kSaveAsAndPublish: return SaveAndPublish(event == kSaveAsAndPublish) ? 1 : 0;
    case kRevert: return RevertEvent(pageAddress);
    case kClose: return CloseEvent();
    case kDelete:
    case kDeleteUnasked: return DeleteEvent(event);
    case kFinishLater: {
      QVProgress progress;
      if (isFramePage_) ReturnToFrameset();
      return FinishLater() ? 1 : 0;
    }
    case kOpenDraft: return OpenDraftEvent();
    case kEmailReview:
    case kBrowserPreview: return ReviewCopyEvent(event);
    case kPublishAs: return PublishAsEvent();
    case kRemovePage: return RemovePageEvent();
    case kSend: return SendEvent(pageAddress);
    case kEditWIP: return EditWIPEvent(pageAddress);
    case kPublishWIP: return PublishWIPEvent(pageAddress);
    case kSendWIP:
      if (!CheckInboxActionOwner(pageAddress)) return 0;
      return ProcessInboxSend(pageAddress, false) ? 1 : 0;
    case kTakeBackWIP: return ProcessInboxSend(pageAddress, true) ? 1 : 0;
    case kCancelWIP: return CancelWIPEvent(pageAddress);
    // Events not listed above are translated by ToFileStateEvent and run under a progress of their
    // own.
    default: {
      QVProgress progress;
      return RunPageEvent(ToFileStateEvent(event));
    }
  }
}

int WorkspaceManager::RunPageEvent(int fileStateEvent) {
  ProcessEventOp op(fileStateManager_, fileStateEvent);
  return RunFSMOp(op, kFSMOpBoxOK) == kFSMOpSucceeded ? 1 : 0;
}

CString WorkspaceManager::StateAddress() const { return fileStateManager_->GetURL(false, true); }

void WorkspaceManager::ReadFramePageNotes() {
  QVNotesCache notes(NotesCacheCurrentMode());
  const CString address = StateAddress();
  // A page counts as a frame's page only if both notes are present. Without the first one the
  // second is not read, and parentFrameID_ keeps its earlier value.
  isFramePage_ = GetFileDesignNote(address, u"czParentFramesetURL", parentFramesetURL_) &&
                 GetFileDesignNote(address, u"czParentFrameID", parentFrameID_);
}

void WorkspaceManager::ReturnToFrameset() {
  if (!isFramePage_) return;
  // Must come before SetURL, after which StateAddress() names the frameset and the frame's own
  // address would be lost.
  framePageURL_ = StateAddress();
  fileStateManager_->SetURL(parentFramesetURL_);
}

void WorkspaceManager::GoToForEvent(const CString& address, int state) {
  // A workspace page is reached by pointing the machine at it, and only if it is not there
  // already; any other address is left to the browser.
  if (IsWorkspacePage(address)) {
    uiUpdateNeeded_ = 1;
    if (fileStateManager_->GetURL(true, true) != address) fileStateManager_->SetURL(address);
  } else if (browser_ != nullptr) {
    browser_->Navigate(address, 0);
  }
  // The state is only requested here; the window changes over later in idle time, so current and
  // requested state can differ after this returns.
  requestedState_ = state;
  BeginLeavingEdit();
  QueueForIdle();
  uiUpdateNeeded_ = 1;
}
