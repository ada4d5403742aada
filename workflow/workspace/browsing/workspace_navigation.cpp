// Moving a window's workspace to an address and into a state: requests,
// the other windows held while the edit state is left, and the window's
// toolbars and panes set up for the state the idle pass applies.
#include <optional>

#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/page_notes.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "script/runtime/js_interp.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "workflow/workspace/events/workflow_support.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

int switchesInProgress = 0;

QVVerIR::URI ParseAssumingHttp(const CString& address) {
  const std::string text = pl::ToUtf8(address.View());
  QVVerIR::URI uri(text);
  if (!uri.IsEmpty() && uri.IsRelative()) uri = QVVerIR::URI("http://" + text);
  return uri;
}

}  // namespace

CString WithoutQueryAndFragment(const CString& address) {
  CString query;
  CString fragment;
  return CZSiteManager::StripQueryAndFragment(address, query, fragment);
}

int WorkspaceSwitchesInProgress() { return switchesInProgress; }

void WorkspaceManager::PointMachineAt(const CString& address) {
  if (fileStateManager_->GetURL(true, true) != address) fileStateManager_->SetURL(address);
}

void WorkspaceManager::GoToURL(const CString& address, int state, int activate, int revalidate) {
  if (activate && state == kWorkspaceEdit) {
    ActivateEditorView();
  } else if ((state == kWorkspaceBrowse || state == kWorkspaceInBox) && !IsWorkspacePage(address)) {
    if (browser_ != nullptr) browser_->Navigate(address, 0);
    RequestState(state, false);
    return;
  }
  if (!refreshPending_) {
    refreshPending_ = true;
    stateRefreshPending_ = stateRefreshPending_ || revalidate;
  }
  PointMachineAt(address);
  RequestState(state, false);
}

void WorkspaceManager::RequestState(int state, bool activate) {
  if (activate && state == kWorkspaceEdit) ActivateEditorView();
  requestedState_ = state;
  BeginLeavingEdit();
  QueueForIdle();
  if (uiUpdateNeeded_ == 0) uiUpdateNeeded_ = 1;
  refreshPending_ = true;
}

void WorkspaceManager::BeginLeavingEdit() {
  if (windowsDisabled_ || state_ != kWorkspaceEdit ||
      (requestedState_ != kWorkspaceBrowse && requestedState_ != kWorkspaceInBox))
    return;
  ::SetFocus(nullptr);
  modalState_.Enter(nullptr);
  windowsDisabled_ = true;
  ++switchesInProgress;
}

void WorkspaceManager::EndLeavingEdit() {
  if (!windowsDisabled_) return;
  modalState_.Leave(true);
  windowsDisabled_ = false;
  --switchesInProgress;
}

void WorkspaceManager::ActivateEditorView() {
  if (frame_->GetViewMode() == kEditViewMode && frame_->GetActiveView() == frame_->GetDocumentView()) return;
  if (frame_->GetDocumentView() != nullptr) frame_->ActivateDocumentView(false);
}

void WorkspaceManager::RefreshFrameViews() {
  // A script's current page may be the one the views show again. Without
  // one no scope is opened: leaving it brings the script's view of every
  // window up to date, which asks the page-state machine to resolve the
  // window's address at once, ahead of its background check.
  std::optional<JSDocChangeScope> scriptPage;
  if (GetJSCurrentDocument() != nullptr) scriptPage.emplace();
  if (state_ == kWorkspaceEdit) ActivateEditorView();
  // The title follows the pane now in front: the browser's page while
  // browsing, the edited page's own name while editing; the other windows'
  // titles are brought up to date with it.
  if (CorvelApp* app = GetCorvelApp(); app && app->GetFrameManager())
    app->GetFrameManager()->UpdateAllFrames();
  else
    frame_->OnUpdateFrameTitle(TRUE);
  frame_->RefreshDocumentViews();
}

void WorkspaceManager::ApplyStateToFrame(int state) {
  // The toolbars shown and hidden here are laid out once, at the end.
  constexpr bool kLayOutLater = true;
  CZCorvelFrame& frame = *frame_;
  const bool imageToolbarShown = frame.IsToolbarVisible(kImageToolbarId);
  EndLeavingEdit();
  frame.HideSpecialMessage();
  const bool visible = ::IsWindowVisible(frame.m_hWnd);
  bool switched = false;
  const bool browsing = state == kWorkspaceBrowse || state == kWorkspaceInBox;
  if (browsing) SetEditorViewsActive(false);
  if (!browsing) {
    switched = !(frame.IsToolbarVisible(kObjectsToolbarId) && frame.IsToolbarVisible(kTextStateToolbarId));
    if (switched) toolbarSwitches_.Broadcast(this, true);
    for (const char16_t* id : {kBrowserToolbarId, kBrowserAddressToolbarId, kInBoxToolbarId, kSentItemsToolbarId})
      frame.ShowScriptToolbar(id, false, kLayOutLater);
    frame.ShowScriptToolbar(kObjectsToolbarId, true, kLayOutLater);
    if (pageInEditor_) {
      frame.SetViewMode(kEditViewMode, false);
      if (frame.GetDocumentView() != nullptr) frame.ActivateDocumentView(visible);
      frame.ShowScriptToolbar(kTextStateToolbarId, !imageToolbarShown, kLayOutLater);
      SetEditorViewsActive(true);
    } else {
      frame.SetViewMode(kBrowseViewMode, false);
      frame.ShowScriptToolbar(kTextStateToolbarId, false, kLayOutLater);
      if (FrameBrowser* pane = frame.GetBrowser(true); pane && pane->ViewWindow() && visible)
        pane->ViewWindow()->SetFocus();
    }
  } else if (IsInternalMessageURL(currentURL_)) {
    CString text;
    GetLocalizedString(text, CString(u"workspace/special message/") + currentURL_.Mid(11));
    frame.ShowSpecialMessage(text);
    for (const char16_t* id :
         {kBrowserToolbarId, kBrowserAddressToolbarId, kObjectsToolbarId, kTextStateToolbarId, kImageToolbarId})
      frame.ShowScriptToolbar(id, false);
  } else {
    const bool online = IsWorkingOnline();
    switched =
        !(frame.IsToolbarVisible(kBrowserToolbarId) && (!online || frame.IsToolbarVisible(kBrowserAddressToolbarId)));
    if (switched) toolbarSwitches_.Broadcast(this, true);
    for (const char16_t* id : {kObjectsToolbarId, kTextStateToolbarId, kImageToolbarId})
      frame.ShowScriptToolbar(id, false, kLayOutLater);
    frame.GetBrowser(true);
    frame.SetViewMode(kBrowseViewMode, false);
    const bool browse = state == kWorkspaceBrowse;
    frame.ShowScriptToolbar(kBrowserToolbarId, browse || !online, kLayOutLater);
    frame.ShowScriptToolbar(kBrowserAddressToolbarId, browse && online, kLayOutLater);
    frame.ShowScriptToolbar(kInBoxToolbarId, !browse && online, kLayOutLater);
    frame.ShowScriptToolbar(kSentItemsToolbarId, false, kLayOutLater);
  }
  // The new row fades in where the window shows it, as it is laid out.
  if (switched && visible) {
    frame.RecalcLayout();
    frame.FadeToolbars(true);
  }
  if (switched) toolbarSwitches_.Broadcast(this, false);
  if (browsing) RefreshFrameViews();
  frame.RecalcLayout();
}

bool WorkspaceManager::IsWorkspacePage(const CString& address) const {
  if (CZSiteManager::GetInstance().GetSiteForURL(address) == nullptr) return true;
  if (address.Find(u'?') >= 0) return true;
  const CString page = address.Find(u'#') >= 0 ? address.Left(address.Find(u'#')) : address;
  const QVVerIR::URI uri = ParseAssumingHttp(page);
  const std::string& path = uri.GetPath();
  if (path.empty() || path.back() == '/') return true;
  const CString extension = GetExtensionIfShort(CString(pl::FromUtf8(uri.GetFilename())), false);
  const CorvelApp* app = GetCorvelApp();
  // An office file is shown in place only where its program is installed,
  // whatever the list of kinds the pane shows says.
  if (IsOfficeFileExtension(u"." + extension)) return IsOfficeApplicationInstalled(u"." + extension);
  if (extension.IsEmpty() || (app && (app->IsEditableExtension(extension) || app->IsViewableExtension(extension))))
    return true;
  return IsInternalMessageURL(address) || address == u"about:blank";
}

bool WorkspaceManager::IsEditablePage(const CString& address, bool honourOutsideEditorMark) const {
  const QVVerIR::URI uri = ParseAssumingHttp(address);
  const CorvelApp* app = GetCorvelApp();
  if (!app || !app->IsEditableExtension(CString(pl::FromUtf8(uri.GetExtension())))) return false;
  if (!honourOutsideEditorMark) return true;
  return !IsLaunchInExternalEditor(WithoutQueryAndFragment(address));
}

bool WorkspaceManager::ShouldUseDefaultEditor(bool honourOutsideEditorMark) const {
  return IsEditablePage(currentURL_, honourOutsideEditorMark);
}

bool WorkspaceManager::ShouldEditExternal(const CString& address) const {
  if (IsEditablePage(address, false)) return false;
  const QVVerIR::URI uri = ParseAssumingHttp(WithoutQueryAndFragment(address));
  const CorvelApp* app = GetCorvelApp();
  return app && app->CanEditExternally(CString(pl::FromUtf8(uri.GetExtension())));
}

void WorkspaceManager::GoToLastBrowsedPage(int state) {
  if (lastBrowsedURL_.IsEmpty()) lastBrowsedURL_ = GetLastSiteURL();
  GoToURL(lastBrowsedURL_, state, 1, 0);
}

bool WorkspaceManager::FinishLater() {
  ActivateEditorView();
  // Later the draft file is what the user comes back to.
  if (!SaveEditedPage()) return false;
  // A window that never browsed, as one started with a page to edit, shows
  // the page just left rather than the site's root.
  if (lastBrowsedURL_.IsEmpty()) lastBrowsedURL_ = currentURL_;
  GoToLastBrowsedPage(kWorkspaceBrowse);
  return true;
}

void WorkspaceManager::BroadcastStateChange() {
  StateChangeMsg message;
  message.state = state_;
  message.pageAddress = currentURL_;
  message.draftSentToMe = IsUserRecipient(currentURL_);
  AnnounceState(message);
}

void WorkspaceManager::OnPublishOrRevertNotice(const FileStateManager::StateChangeMessage& message) {
  ActivateEditorView();
  constexpr int kPublish = 3;
  constexpr int kRevert = 5;
  if (message.event != kPublish && message.event != kRevert) return;
  const CString page = fileStateManager_->GetURL(false, false);
  if (message.event == kPublish) {
    ReadPageTitle(publishedTitle_, page, true);
    justPublished_ = true;
  }
  RemoveFileDesignNote(page, u"czShowedFinishLater");
}

void WorkspaceManager::FollowPageState(const FileStateManager::StateChangeMessage& message) {
  constexpr int kDelete = 6;
  const bool draft = message.expectedState == kStateNew || message.expectedState == kStateDraft;
  if (!draft) NoteDraftEnded();
  if (message.event == kDelete) {
    if (lastBrowsedURL_.IsEmpty()) lastBrowsedURL_ = GetLastSiteURL();
    requestedState_ = kWorkspaceBrowse;
    BeginLeavingEdit();
    if (IsWorkspacePage(lastBrowsedURL_)) {
      refreshPending_ = true;
      PointMachineAt(lastBrowsedURL_);
    } else if (browser_ != nullptr) {
      browser_->Navigate(lastBrowsedURL_, 0);
    }
  } else {
    requestedState_ = draft ? kWorkspaceEdit : kWorkspaceBrowse;
    BeginLeavingEdit();
  }
  QueueForIdle();
  refreshPending_ = true;
}
