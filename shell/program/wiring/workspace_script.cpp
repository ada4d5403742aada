/*
 * Gives the script natives a single object through which they drive whichever window is active.
 * ActiveWindowScriptWorkspace looks up the active frame's workspace, points one shared adapter at
 * it and hands that out. From there a call goes one of two ways: straight to the WorkspaceManager,
 * or through a function slot in the table that GetWorkspaceEventServices returns and other parts
 * fill. A slot still empty is noted by name, and the call then does nothing or answers false.
 */
#include "shell/program/wiring/workspace_script.h"

#include <string>

#include "engine/view/frame/corvel_frame.h"
#include "foundation/neighbours/empty_slot.h"
#include "media/browser/tl_browser.h"
#include "platform/afx/view.h"
#include "shell/app/frames/managers/active_frame.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

// No member tests workspace_ for null, so Serve must have run before any call that uses it.
class WindowScriptWorkspace final : public IScriptWorkspace {
 public:
  // The natives ask for the active window's workspace at each call.
  void Serve(WorkspaceManager& workspace) { workspace_ = &workspace; }

  int State() const override { return workspace_->CurrentState(); }
  bool CanProcessEvent(int event) override {
    // The slot is read afresh at each call, so filling or clearing it takes effect at once. False
    // can mean a refusal or an empty slot; only the note tells them apart.
    const auto can = GetWorkspaceEventServices().canProcessEvent;
    return can ? can(*workspace_, event) : Empty("canProcessEvent");
  }
  bool ProcessEvent(int event) override {
    const auto process = GetWorkspaceEventServices().processEvent;
    return process ? process(*workspace_, event) : Empty("processEvent");
  }
  CString CurrentPageURL() const override { return workspace_->CurrentURL(); }
  bool IsInbox() override { return workspace_->CurrentState() == kWorkspaceInBox; }
  void GoToDraftsPage() override { workspace_->ShowDraftsPage(); }
  void ActivateEditorView() override { workspace_->ActivateEditorView(); }
  void FinishLater() override { workspace_->FinishLater(); }
  bool IsCurrentPageEditable(int mode) override {
    const auto editable = GetWorkspaceEventServices().isCurrentPageEditable;
    return editable ? editable(*workspace_, mode) : Empty("isCurrentPageEditable");
  }
  void EditSourceExternal() override {
    if (const auto edit = GetWorkspaceEventServices().editSourceExternal)
      edit(*workspace_);
    else
      Empty("editSourceExternal");
  }
  void PublishFromLocal(int forReview) override {
    if (const auto publish = GetWorkspaceEventServices().publishFromLocal)
      publish(*workspace_, forReview);
    else
      Empty("publishFromLocal");
  }
  bool ShowPageInfo() override { return workspace_->ShowPageInfo(); }
  void RetryConnection() override {
    if (const auto retry = GetWorkspaceEventServices().retryConnection)
      retry(*workspace_);
    else
      Empty("retryConnection");
  }
  void PreviewPageCommand(PageCommand command, const CString& draftURL) override {
    if (const auto preview = GetWorkspaceEventServices().previewPageCommand)
      preview(*workspace_, command, draftURL);
    else
      Empty("previewPageCommand");
  }
  void BrowserPageCommand(PageCommand command) override {
    if (const auto browser = GetWorkspaceEventServices().browserPageCommand)
      browser(*workspace_, command);
    else
      Empty("browserPageCommand");
  }
  bool BrowserShowsPage() override {
    TLBrowser* browser = workspace_->Browser();
    CView* view = browser ? browser->GetView() : nullptr;
    // The order matters: a non-null view implies a non-null browser, so the last test may use it.
    // A hidden view or a disabled print command counts as no page shown.
    return view && view->IsWindowVisible() && browser->IsCommandEnabled(kBrowserPrint);
  }
  void GoToURL(const CString& address, int state, int activate, int flags) override {
    workspace_->GoToURL(address, state, activate, flags);
  }
  bool ProcessEventForURL(int event, const CString& address, int flags) override {
    const auto process = GetWorkspaceEventServices().processEventForURL;
    return process ? process(*workspace_, event, address, flags) : Empty("processEventForURL");
  }
  void OpenInImageEditor(const CString& fileURL) override {
    if (const auto open = GetWorkspaceEventServices().openInImageEditor)
      open(*workspace_, fileURL);
    else
      Empty("openInImageEditor");
  }
  CString LastImageAddress() const override { return lastImageAddress_; }
  void SetLastImageAddress(const CString& address) override { lastImageAddress_ = address; }

 private:
  // Returns false so that the bool members can use it as the other arm of their conditional; the
  // void ones ignore the result.
  static bool Empty(const char* slot) {
    NoteEmptySlot(std::string("WorkspaceEventServices.") + slot);
    return false;
  }

  // Not owned; each successful lookup replaces it.
  WorkspaceManager* workspace_ = nullptr;
  // The image browser's last folder, the same for every window.
  CString lastImageAddress_;
};

}  // namespace

// Built on first use with null slots, so wiring code may come here in any order.
WorkspaceEventServices& GetWorkspaceEventServices() {
  static WorkspaceEventServices services;
  return services;
}

IScriptWorkspace* ActiveWindowScriptWorkspace() {
  CorvelFrame* frame = GetActiveCorvelFrame();
  auto* workspace = frame ? dynamic_cast<WorkspaceManager*>(FindWorkspaceManager(frame->m_hWnd)) : nullptr;
  // One test covers no active frame, no manager for its window and a manager of another type, as
  // dynamic_cast passes null through.
  if (workspace == nullptr) return nullptr;
  // Every caller gets this same object, and a later lookup points it at another window. Ask again
  // for each use instead of keeping the pointer.
  static WindowScriptWorkspace served;
  served.Serve(*workspace);
  return &served;
}
