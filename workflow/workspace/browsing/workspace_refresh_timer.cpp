// The timer that keeps the page's state current: quick while the page's
// file is being changed, slow once an unmodified page is left alone.
#include "SiteManager/states/file_states.h"
#include "foundation/desktop/modal_state.h"
#include "platform/afx/win_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/dialogs/progress/progress.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

constexpr UINT kChangingInterval = 500;
constexpr UINT kQuietInterval = 180000;

int workspaceRunningOperations = 0;

// The timer's id is the address of the workspace that set it, so a tick counts only while the
// window still has that same workspace.
void CALLBACK RefreshTimerFired(HWND window, UINT, UINT_PTR id, DWORD) {
  WorkspaceManager* workspace = WorkspaceManager::FromWindow(CWnd::FromHandle(window));
  if (workspace != nullptr && reinterpret_cast<UINT_PTR>(workspace) == id) workspace->OnRefreshTimer();
}

}  // namespace

// Setting a timer again under the same window and id replaces the running one, so a new interval
// needs no stop first. On failure the recorded interval stays as it was.
void WorkspaceManager::StartRefreshTimer(UINT interval) {
  if (::IsWindow(frame_->m_hWnd) &&
      ::SetTimer(frame_->m_hWnd, reinterpret_cast<UINT_PTR>(this), interval, RefreshTimerFired) != 0)
    refreshTimerInterval_ = interval;
}

void WorkspaceManager::StopRefreshTimer() {
  if (refreshTimerInterval_ == 0) return;
  ::KillTimer(frame_->m_hWnd, reinterpret_cast<UINT_PTR>(this));
  refreshTimerInterval_ = 0;
}

// Kind 3 opens a bracket; 4, 5 and 6 each close one. Brackets nest: after 3, 3, 4, 5 the quick
// timer starts at the first 3 and stops at the 5. A close with none open is ignored.
void WorkspaceManager::OnChangeBracket(int kind) {
  if (kind == 3) {
    if (changeBrackets_++ == 0) StartRefreshTimer(kChangingInterval);
  } else if ((kind == 4 || kind == 5 || kind == 6) && changeBrackets_ > 0 && --changeBrackets_ == 0) {
    StopRefreshTimer();
    // A page in any other state is left with no timer.
    if (PageFileStateOf(fileStateManager_->GetURL(true, true)) == kStateUnmodified) StartRefreshTimer(kQuietInterval);
  }
}

void WorkspaceManager::BeginRunningOperation() { ++workspaceRunningOperations; }

// The count is shared by all workspaces and stops at zero.
void WorkspaceManager::EndRunningOperation() {
  if (workspaceRunningOperations > 0) --workspaceRunningOperations;
}

int WorkspaceManager::RunningOperationCount() { return workspaceRunningOperations; }

void WorkspaceManager::OnRefreshTimer() {
  if (workspaceRunningOperations > 0 || IsModalStateActive() || IsProgressActive() || AfxGetMainWnd() == nullptr ||
      !::IsWindow(frame_->m_hWnd))
    return;
  // Waiting results are drained first; a tick that handled one starts no new check.
  bool completed = false;
  while (FileStateManager::ProcessPendingResult()) completed = true;
  if (!completed && !timerRefreshSuspended_) fileStateManager_->RestartBackgroundCheck();
}
