/*
 * Ties one frame window to its workspace: the constructor finds the window's file-state manager
 * and browser, subscribes to their messages and registers the manager under the frame's handle,
 * and the destructor undoes this. Display work is mostly put off: ScheduleRefresh only raises
 * flags and queues an idle handler, and OnIdle passes control to UpdateUI. The first UpdateUI pass
 * chooses between the window's own page and a start address; later passes refresh the panes until
 * no refresh is pending, then drop the handler. Messages about files, page states and the browser
 * come in through the ListenToMessage overloads.
 */
#include "workflow/workspace/workspace_manager.h"

#include <utility>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/site_manager.h"
#include "engine/view/frame/corvel_frame.h"
#include "media/browser/browse_pane.h"
#include "platform/fs/file_url.h"
#include "platform/reg/profile.h"
#include "platform/win/input/activation.h"
#include "server/admin/validation/site_validation.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/thumbnails/thumbnail_browser_view.h"
#include "workflow/workspace/workspace_neighbours.h"

namespace {

// The profile section shared by the last site's index, written in the destructor and read by
// GetLastSiteURL, and the welcome page preference.
constexpr char16_t kManagerSettings[] = u"Settings";

WorkspaceScripts* installedScripts = nullptr;

}  // namespace

// Hands back the previous scripts, so a caller can put them back afterwards.
WorkspaceScripts* SetWorkspaceScripts(WorkspaceScripts* scripts) { return std::exchange(installedScripts, scripts); }

void* WorkspaceManager::GetJSObject(void* scriptContext) {
  // Made at the first request and kept, so later calls ignore their scriptContext. With no scripts
  // installed the answer is null and the next call tries again.
  if (jsObject_ == nullptr && installedScripts != nullptr)
    jsObject_ = installedScripts->MakeObject(scriptContext, *this);
  return jsObject_;
}

WorkspaceNeighbours& GetWorkspaceNeighbours() {
  static WorkspaceNeighbours neighbours;
  return neighbours;
}

// A throw in here skips the destructor, so the check for a second manager comes before the
// registration and leaves the first one's entry alone. The messages are thrown as bare literals,
// u"" ones as const char16_t* and the last as const char*, so a handler needs both types.
WorkspaceManager::WorkspaceManager(CWnd* window) {
  fileStateManager_ = FileStateManager::FromFrame(window);
  if (fileStateManager_ == nullptr) throw u"WorkspaceManager: Couldn't find associated FileStateManager";
  history_ = std::make_unique<BrowseHistory>(*this);
  FileStateManager::FileChangeListener::ListenTo(&FileStateManager::FileChangeListeners());
  FileStateManager::StateChangeListener::ListenTo(&FileStateManager::StateChangeListeners());
  frame_ = dynamic_cast<CZCorvelFrame*>(window);
  // The window may be the frame itself or a window inside it.
  if (frame_ == nullptr && window != nullptr) frame_ = dynamic_cast<CZCorvelFrame*>(window->GetParentFrame());
  if (frame_ == nullptr) throw u"WorkspaceManager: Couldn't find associated CZCorvelFrame";
  browser_ = PageBrowserOf(frame_->GetBrowser(false));
  if (browser_ != nullptr) TLBrowserListener::ListenTo(&browser_->Listeners());
  if (FindWorkspaceManager(frame_->m_hWnd) != nullptr) throw "Attempt to create second manager in the same window.";
  RegisterWorkspaceManager(frame_->m_hWnd, this);
  ListenToSelection();
  if (const auto load = GetWorkspaceNeighbours().loadSentItems) load();
  QueueForIdle();
  uiUpdateNeeded_ = 1;
}

WorkspaceManager::~WorkspaceManager() {
  int index = -1;
  // An address outside the defined sites leaves the index saved earlier as it was.
  if (!currentURL_.IsEmpty() && CZSiteManager::GetInstance().GetSiteForURL(currentURL_, &index) && index >= 0)
    pl::AppProfile().WriteProfileInt(kManagerSettings, u"LastCZSite", index);
  StopListeningToSelection();
  if (jsObject_ != nullptr && installedScripts != nullptr) installedScripts->Unroot(jsObject_);
  DestroyPrintView();
  if (windowsDisabled_) EndLeavingEdit();
  StopRefreshTimer();
  if (FindWorkspaceManager(frame_->m_hWnd) == this) UnregisterWorkspaceManager(frame_->m_hWnd);
  // The handler was queued with this object's pointer, so it must not outlive it.
  if (idleNode_ != nullptr)
    if (CorvelApp* app = GetCorvelApp()) app->RemoveIdleHandler(idleNode_);
}

// Climbs from the window through its parents to the first one with a manager; a null window means
// starting at the foreground window.
WorkspaceManager* WorkspaceManager::FromWindow(CWnd* window) {
  HWND handle = window != nullptr ? window->m_hWnd : ::GetForegroundWindow();
  for (CWnd* at = CWnd::FromHandle(handle); at != nullptr; at = at->GetParent())
    if (auto* found = dynamic_cast<WorkspaceManager*>(FindWorkspaceManager(at->m_hWnd))) return found;
  return nullptr;
}

WorkspaceManager* WorkspaceManager::OfActiveFrame() {
  CorvelFrame* frame = GetActiveCorvelFrame();
  return frame ? FromWindow(frame) : nullptr;
}

TLBrowser* WorkspaceManager::Browser() const { return browser_; }

void WorkspaceManager::OnPageOpened(const CString& path) {
  ownPageOpened_ = true;
  ownPageURL_ = path.IsEmpty() ? CString() : CString(pl::PathToFileURL(path.View()));
  // Remembered for UpdateUI: only an untitled page opened before the program was initialised may
  // give way to the start page.
  const CorvelApp* app = GetCorvelApp();
  ownPageOpenedAtStart_ = app != nullptr && !app->initialised;
  PointMachineAt(ownPageURL_);
  // The user edits the page at once, before any idle time.
  ApplyState(kWorkspaceEdit, ownPageURL_, true);
}

CString WorkspaceManager::FileStateAddress() const { return fileStateManager_->GetURL(true, true); }

BOOL WorkspaceManager::OnIdle(LONG) {
  // TRUE, like UpdateUI's 1, is the answer while the handler stays queued.
  if (idleSuspended_) return TRUE;
  return UpdateUI(true, false);
}

void WorkspaceManager::QueueForIdle() {
  if (idleNode_ != nullptr) return;
  // A failed queueing leaves the node null, so the next call tries again.
  if (CorvelApp* app = GetCorvelApp(); app && app->AddIdleHandler(this, kWorkspaceIdlePriority, &idleNode_) != S_OK)
    idleNode_ = nullptr;
}

int WorkspaceManager::UpdateUI(bool fromIdle, bool force) {
  if (startPending_) {
    // The window's own page is what it shows first; the untitled page the
    // program made as it started gives way to the start page, while a new
    // page the user asked for is edited, and so is a page handed over for
    // editing before this first pass.
    const bool blankStartPage = ownPageOpened_ && ownPageOpenedAtStart_ && ownPageURL_.IsEmpty() &&
                                fileStateManager_->GetURL(true, true).IsEmpty();
    const CString start = ownPageOpened_ && !blankStartPage ? CString() : ChooseStartAddress();
    // With an empty start address the untitled page stays and is edited. Otherwise browsing must
    // also become the requested state, since later passes apply that one.
    if (blankStartPage && !start.IsEmpty()) {
      ownPageOpened_ = false;
      requestedState_ = kWorkspaceBrowse;
    }
    // Cleared before the state is applied, so a nested call cannot choose a start page again.
    startPending_ = false;
    ApplyStateToFrame(ownPageOpened_ ? kWorkspaceEdit : kWorkspaceBrowse);
    // An address the file-state manager already has wins over the start address.
    if (fileStateManager_->GetURL(true, true).IsEmpty() && !start.IsEmpty()) fileStateManager_->SetURL(start);
    // Drafts sent while the program was closed are waiting.
    RefreshDraftsAndInbox(false);
  } else {
    const bool full = refreshPending_ || force;
    // Cleared before the refresh, so that a request raised during it is seen below and keeps the
    // handler queued for another pass.
    refreshPending_ = false;
    RefreshPanes(full);
    if (!refreshPending_) {
      if (idleNode_ != nullptr) {
        if (CorvelApp* app = GetCorvelApp()) app->RemoveIdleHandler(idleNode_);
        idleNode_ = nullptr;
      }
      return 0;
    }
  }
  if (!fromIdle && idleNode_ == nullptr) {
    QueueForIdle();
    if (uiUpdateNeeded_ == 0) uiUpdateNeeded_ = 1;
  }
  return 1;
}

void WorkspaceManager::ShowRequestedStateNow() {
  // The start choice must come first, as it may change the requested state.
  if (startPending_) UpdateUI(false, false);
  RefreshPanes(false);
}

// The machine works the file state out at each question, but what the
// server said of the page (its lock, its file) is asked for again; a full
// refresh first checks that the site may still be used.
void WorkspaceManager::RefreshPanes(bool full) {
  if (full)
    if (FileStateManager* active = FileStateManager::GetActive())
      ValidateSiteForURL(active->GetURL(false, true), false, false, false);
  if (full || stateRefreshPending_) fileStateManager_->RestartBackgroundCheck();
  ApplyState(requestedState_, fileStateManager_->GetURL(true, true), full);
}

void WorkspaceManager::ScheduleRefresh(bool refresh, bool stateRefresh, bool deferred, bool toolbars) {
  QueueForIdle();
  // The first request decides: after a deferred one (2), a plain one leaves 2. The flags below
  // only add up, so no request withdraws an earlier one.
  if (uiUpdateNeeded_ == 0) uiUpdateNeeded_ = deferred ? 2 : 1;
  refreshPending_ = refreshPending_ || refresh;
  stateRefreshPending_ = stateRefreshPending_ || stateRefresh;
  toolbarRefreshPending_ = toolbarRefreshPending_ || toolbars;
}

CString WorkspaceManager::OfflinePageURL() const {
  const auto offline = GetWorkspaceNeighbours().offlinePageURL;
  return offline ? offline() : CString();
}

// Offline, the offline page is the answer even when empty. Online, an empty welcome page falls
// through to the last site.
CString WorkspaceManager::ChooseStartAddress() {
  if (!IsWorkingOnline()) return OfflinePageURL();
  if (pl::AppProfile().GetProfileBool(kManagerSettings, u"ShowCZWelcomePage", true))
    if (const CString page = FreshWelcomePage(); !page.IsEmpty()) return page;
  return GetLastSiteURL();
}

CString WorkspaceManager::FreshWelcomePage() {
  const auto welcome = GetWorkspaceNeighbours().buildWelcomePage;
  return welcome ? welcome(*this) : CString();
}

CString WorkspaceManager::GetLastSiteURL() const {
  CSites& sites = CSites::Get();
  const int count = sites.GetCount();
  int index = static_cast<int>(pl::AppProfile().GetProfileInt(kManagerSettings, u"LastCZSite", -1));
  // A saved index can outlive its site: 4 with three sites left falls back to the first, or to the
  // second when the first is the tutorial. With the tutorial alone, 1 is out of range and the
  // address is empty.
  if (index < 0 || index >= count) {
    if (count == 0) return CString();
    const auto tutorial = GetWorkspaceNeighbours().tutorialSite;
    index = tutorial && tutorial() != nullptr && tutorial() == sites.GetAt(0) ? 1 : 0;
    if (index >= count) return CString();
  }
  // A role's home page is read from the site's server: out of reach, the
  // site's own address stands in.
  try {
    return sites.GetSiteHomePage(index);
  } catch (const std::exception&) {
    return sites.GetAt(index)->GetRootURL();
  }
}

int WorkspaceManager::ListenToMessage(FileStateManager* sender, const FileStateManager::FileChangeMessage& message) {
  // Other windows' managers are heard here too, hence the sender test; the notice before a change
  // is passed over.
  if (sender == fileStateManager_ && !message.before) OnFileChange(message);
  return 0;
}

int WorkspaceManager::ListenToMessage(FileStateManager* sender, const FileStateManager::StateChangeMessage& message) {
  if (sender != fileStateManager_) return 0;
  if (message.starting) {
    OnPublishOrRevertNotice(message);
  } else {
    FollowPageState(message);
  }
  return 0;
}

int WorkspaceManager::ListenToMessage(TLBrowser* browser, const long& notice) {
  return OnBrowserNotice(browser, notice);
}
