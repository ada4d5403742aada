#include "shell/program/wiring/direct_edit_workspace_wiring.h"

#include <map>
#include <memory>

#include "SiteManager/states/file_states.h"
#include "SiteManager/states/op_args.h"
#include "SiteManager/states/page_state_tables.h"
#include "media/browser/tl_browser.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/status/workspace_state.h"
#include "shell/app/launch/direct_edit_workspace.h"
#include "shell/app/utilities/message_pump.h"
#include "shell/program/wiring/frameset_load_watch.h"
#include "workflow/dialogs/fsm_op.h"
#include "workflow/workspace/events/fsm_ops.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

constexpr DWORD kFramesetLoadLimitMs = 5000;

// The workspace is looked up by its window each time: the window, and its
// workspace with it, may close while a frameset's pages load.
class WindowDirectEditWorkspace final : public DirectEditWorkspace {
 public:
  explicit WindowDirectEditWorkspace(HWND window) : window_(window) {}

  CString PickFramesetPage(const CString& framesetAddress) override {
    WorkspaceManager* workspace = Workspace();
    if (!workspace) return CString();
    if (CZCorvelFrame* frame = workspace->Frame()) frame->GetBrowser(true);
    if (TLBrowser* browser = workspace->Browser()) {
      FramesetLoadWatch watch(*browser, framesetAddress);
      workspace->GoToURL(framesetAddress, kWorkspaceBrowse, 1, 0);
      watch.Wait(kFramesetLoadLimitMs, [this] { return PumpWaitingMessages(TRUE, 0) || !Workspace(); });
    }
    workspace = Workspace();
    if (!workspace) return CString();
    CString address, identifier, number;
    return workspace->PickFrame(address, identifier, number) >= 1 ? address : CString();
  }

  int FileState(const CString& address) override { return GetFileState(address, false); }

  bool ShowsPage() override {
    const WorkspaceManager* workspace = Workspace();
    return workspace && !workspace->CurrentURL().IsEmpty();
  }

  void GoToStartPage() override {
    if (WorkspaceManager* workspace = Workspace())
      workspace->GoToURL(workspace->GetLastSiteURL(), kWorkspaceBrowse, 1, 0);
  }

  void SwitchToBrowsing() override {
    if (WorkspaceManager* workspace = Workspace()) workspace->RequestState(kWorkspaceBrowse, false);
  }

  // The page-state machine takes the file into editing; a refusal tells the
  // user why.
  void BeginEditing(const CString& address) override {
    EditOpArgs anyFile;
    ProcessEventURLOp op(kEventEdit, address, &anyFile);
    RunFSMOp(op, kFSMOpBoxOK);
  }

  CString CurrentAddress() override {
    const WorkspaceManager* workspace = Workspace();
    return workspace ? workspace->CurrentURL() : CString();
  }

  // A page being edited opens in the editor, any other in the browser.
  void GoTo(const CString& address) override {
    WorkspaceManager* workspace = Workspace();
    if (!workspace) return;
    const int state = GetFileState(address, false);
    const bool draft = state == kStateNew || state == kStateDraft;
    workspace->GoToURL(address, draft ? kWorkspaceEdit : kWorkspaceBrowse, 1, 1);
    // The page is in the window when the hand-over returns: the document
    // manager's open answers the window's document, and a script named on
    // the same command line works on the page next.
    workspace->ShowRequestedStateNow();
  }

  void ScheduleRefresh() override {
    if (WorkspaceManager* workspace = Workspace()) workspace->ScheduleRefresh(true, true, false, true);
  }

 private:
  WorkspaceManager* Workspace() const {
    return ::IsWindow(window_) ? dynamic_cast<WorkspaceManager*>(FindWorkspaceManager(window_)) : nullptr;
  }

  HWND window_;
};

std::map<HWND, std::unique_ptr<WindowDirectEditWorkspace>> windowWorkspaces;

DirectEditWorkspace* DirectEditWorkspaceOfFrame(CFrameWnd* frame) {
  std::erase_if(windowWorkspaces, [](const auto& entry) { return !::IsWindow(entry.first); });
  if (!frame || !FindWorkspaceManager(frame->m_hWnd)) return nullptr;
  // The workspace opening its own draft in its editor is not asked again.
  if (const auto* own = dynamic_cast<const CZCorvelFrame*>(frame); own && own->IsInOpen()) return nullptr;
  auto& workspace = windowWorkspaces[frame->m_hWnd];
  if (!workspace) workspace = std::make_unique<WindowDirectEditWorkspace>(frame->m_hWnd);
  return workspace.get();
}

}  // namespace

void WireDirectEditWorkspace() { SetDirectEditWorkspaceLookup(DirectEditWorkspaceOfFrame); }

void UnwireDirectEditWorkspace() {
  SetDirectEditWorkspaceLookup(nullptr);
  windowWorkspaces.clear();
}
