// The state switch the idle pass runs: the requested state corrected by the
// page's file state, the browser sent to the page or the page opened for
// editing, the window set up for the state, and the state announced.

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_states.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "foundation/desktop/modal_state.h"
#include "platform/afx/document.h"
#include "platform/win/input/window_input.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/dialogs/progress/wait_cursor.h"
#include "workflow/messaging/sent_published_list.h"
#include "workflow/workspace/workspace_manager.h"
#include "workflow/workspace/workspace_neighbours.h"

namespace {

// The site's copy of a page on the user's computer.
constexpr int kLocalLocation = 2;

// A site the state cannot be worked out for (its server out of reach)
// leaves the page outside any site for the switch.
int PageFileState(FileStateManager* machine, const CString& address) {
  try {
    return machine ? machine->GetState(true) : GetFileState(address, true);
  } catch (const std::exception&) {
    return kStateNotInSite;
  } catch (const FSMException&) {
    return kStateNotInSite;
  }
}

}  // namespace

int PageFileStateOf(const CString& address) { return PageFileState(nullptr, address); }

namespace {

CString BrowserAddress(TLBrowser* browser) {
  CString address;
  if (browser != nullptr) browser->GetURL(address);
  return address;
}

}  // namespace

void WorkspaceManager::ApplyState(int state, const CString& address, bool force) {
  // The page's design notes, asked for by the state checks, the frame and
  // the listeners, are read once for the whole switch.
  QVNotesCache notes(NotesCacheKeepCurrent);
  CloseEndedDraft();
  const int fileState = address.IsEmpty() ? kStateNotInSite : PageFileState(fileStateManager_, address);
  if (state == kWorkspaceEdit && (fileState == kStateUnmodified || fileState == kStateNotInSite) &&
      !ShowsOwnPage(address)) {
    state = kWorkspaceBrowse;
  } else if (state == kWorkspaceBrowse && fileState == kStateNew) {
    state = kWorkspaceEdit;
    EndLeavingEdit();
  }
  const CSiteInfo* site = state == kWorkspaceEdit ? CZSiteManager::GetInstance().GetSiteForURL(address) : nullptr;
  onDirectEditSite_ = site != nullptr && site->m_IsTemporary;
  const bool empty = state == state_ && URLsEqual(address, currentURL_) && !force && !stateRefreshPending_;
  previousURL_ = currentURL_;
  state_ = state;
  currentURL_ = address;
  requestedState_ = state;
  if (!empty) {
    const WaitCursor waiting;
    if (state == kWorkspaceEdit) {
      ApplyEditState(address);
    } else {
      ApplyBrowsingState(state, address);
    }
  }
  stateRefreshPending_ = false;
  uiUpdateNeeded_ = 0;
  toolbarRefreshPending_ = false;
  externalOpenPending_ = false;
  BroadcastStateChange();
}

void WorkspaceManager::ApplyBrowsingState(int state, const CString& address) {
  // The user's way to empty the sent items list of what is finished.
  if (::GetKeyState(VK_CONTROL) < 0 && ::GetKeyState(VK_SHIFT) < 0) GetSentPublishedItemsList().Purge(0);
  if (IsInternalMessageURL(address)) {
    ApplyStateToFrame(state);
    return;
  }
  // A site file the browser cannot show gets the placeholder page instead.
  const bool viewable = IsWorkspacePage(address);
  if (!viewable) PreparePlaceholderPage(address);
  const CString shown = viewable ? address : GetPlaceholderPageURL();
  if (!externalOpenPending_ && browser_ != nullptr && !address.IsEmpty() &&
      (!URLsEqual(BrowserAddress(browser_), shown) || stateRefreshPending_))
    browser_->Navigate(shown, 0);
  for (const CString& removed : removedPages_)
    if (removed == address) reloadPending_ = true;
  if (stateRefreshPending_) reloadPending_ = true;
  ApplyStateToFrame(state);
  const CString offline = OfflinePageURL();
  const bool offlinePage = !offline.IsEmpty() && URLsEqual(address, offline);
  if (!offlinePage && state != kWorkspaceInBox) lastBrowsedURL_ = address;
  const bool inSite = CZSiteManager::GetInstance().GetSiteForURL(address) != nullptr;
  if (uiUpdateNeeded_ != 2 && !address.IsEmpty() && !URLsEqual(address, GetPlaceholderPageURL()) && !offlinePage &&
      (inSite || IsProgramPage(address)) && !IsReviewDraftFile(address) &&
      !history_->CorrectFolderEntry(fileStateManager_->RequestedURL(), address))
    history_->Add(address);
  if (FrameBrowser* pane = frame_->GetBrowser(false); pane && pane->ViewWindow() && ::IsWindowVisible(frame_->m_hWnd))
    pane->ViewWindow()->SetFocus();
}

void WorkspaceManager::ApplyEditState(const CString& address) {
  const CString path = CZSiteManager::GetInstance().GetLocalPath(address, kLocalLocation);
  if (ShowsOwnPage(address)) {
    pageInEditor_ = true;
  } else if (ShouldUseDefaultEditor(true)) {
    pageInEditor_ = true;
    draftOpened_ = false;
    const auto* document = frame_->DocumentViewDocument();
    const bool shown = document != nullptr && !path.IsEmpty() && document->GetPathName().CompareNoCase(path) == 0;
    if ((!shown || toolbarRefreshPending_) && !path.IsEmpty()) {
      RefreshFrameViews();
      if (CorvelApp* app = GetCorvelApp(); app && !shown) {
        const bool wasInOpen = frame_->SetInOpen(true);
        // Through the page template into this window: the road of a file
        // handed over from outside would send the draft back here unopened.
        app->CWinApp::OpenDocumentFile(path);
        frame_->SetInOpen(wasInOpen);
      }
    }
  } else {
    pageInEditor_ = false;
    ShowExternalEditPage(address);
  }
  ApplyStateToFrame(kWorkspaceEdit);
}

void WorkspaceManager::OnFileChange(const FileStateManager::FileChangeMessage& message) {
  switch (message.kind) {
    case 3:
    case 5:
    case 6: break;
    case 2:
    case 4:
      if (IsModalStateActive()) {
        ScheduleRefresh(true, false, false, false);
        break;
      }
      if (uiUpdateNeeded_ == 0) uiUpdateNeeded_ = 2;
      // The page a folder's address turned out to be stands in its entry.
      if (message.kind == 2 && message.url)
        history_->CorrectFolderEntry(fileStateManager_->RequestedURL(), *message.url);
      ApplyState(requestedState_, fileStateManager_->GetURL(true, true), message.kind == 2);
      break;
    default: ScheduleRefresh(message.kind == 1, false, false, false);
  }
  OnChangeBracket(message.kind);
}
