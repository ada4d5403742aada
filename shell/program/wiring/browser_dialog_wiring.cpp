/*
 * Provides the browser dialog with a script-defined toolbar, and gives the link dialog, the
 * connection wizard and the workflow console ways to open that dialog. MakeDialogToolbar has the
 * toolbar manager create the window and wraps it in ScriptDialogToolbar, through which the dialog
 * binds its browser and updates the items. The two browse hooks share one function that returns
 * the chosen page, while the draft hook only shows one.
 */
#include "shell/program/wiring/browser_dialog_wiring.h"

#include "dialogs/links/link_dialog_neighbours.h"
#include "media/browser/browser_dialog.h"
#include "platform/afx/control_bar.h"
#include "script/menus/frames/program_menus.h"
#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "script/menus/toolbars/js_toolbar_manager.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "server/connect/wizard/connection_wizard_neighbours.h"
#include "workflow/messaging/ui/workflow_console_dialog.h"

namespace {

// Owns the toolbar window object it is given, and passes the dialog's calls on to it.
class ScriptDialogToolbar final : public BrowserDialogToolbar {
 public:
  explicit ScriptDialogToolbar(JSToolbarWnd* window) : window_(window) {}
  // The window went with the dialog's window tree.
  ~ScriptDialogToolbar() override {
    // A null handle means the window is already destroyed, as happens when its parent goes first.
    // The C++ object outlives the handle and is deleted in either case.
    if (window_->m_hWnd) window_->DestroyWindow();
    delete window_;
  }
  CWnd* Window() override { return window_; }
  void BindBrowser(TLBrowser* browser) override { window_->SetBrowser(nullptr, browser); }
  void Reevaluate() override { window_->UpdateItems(true, false); }
  bool IdleUpdate(LONG count) override { return window_->OnIdle(count) != FALSE; }
  CWnd* ItemWindow(const CString& itemId) override {
    // An id that matches no item gives null, which the caller has to expect.
    JSToolbarItemWnd* item = window_->FindItemWnd(itemId);
    return item ? item->GetWnd() : nullptr;
  }

 private:
  JSToolbarWnd* window_;
};

std::unique_ptr<BrowserDialogToolbar> MakeDialogToolbar(const CString& definition, CWnd* parent, const RECT& rect,
                                                        UINT controlId) {
  // No manager and a window that could not be created end alike: null is returned and the dialog
  // gets no toolbar object.
  JSToolbarManager* manager = ProgramToolbarManager();
  JSToolbarWnd* window =
      manager ? manager->CreateToolbarWindow(definition, parent, &rect, false, false, controlId, 0, false) : nullptr;
  if (!window) return nullptr;
  window->ShowWindow(SW_SHOW);
  return std::make_unique<ScriptDialogToolbar>(window);
}

// The two results are written only after OK. On cancel the function returns false and leaves the
// caller's strings as they were.
bool BrowseWebInDialog(CWnd* owner, const CString& title, const CString& label, const CString& start,
                       CString& chosenAddress, CString& chosenTitle) {
  BrowserDialog dialog(owner, title, label, start, TRUE, TRUE);
  if (dialog.DoModal() != IDOK) return false;
  chosenAddress = dialog.url;
  chosenTitle = dialog.resultTitle;
  return true;
}

// There is nothing to hand back here, so how the dialog was closed is ignored.
void ViewDraftInDialog(CWnd* parent, const CString& title, const CString& description, const CString& address) {
  BrowserDialog dialog(parent, title, description, address, FALSE, FALSE);
  dialog.DoModal();
}

}  // namespace

void WireBrowserDialog() {
  GetBrowserDialogToolbarSet().make = MakeDialogToolbar;
  GetLinkDialogNeighbours().browseWeb = BrowseWebInDialog;
  GetConnectionWizardNeighbours().browseWeb = BrowseWebInDialog;
  GetWorkflowConsoleNeighbours().viewDraft = ViewDraftInDialog;
}

void UnwireBrowserDialog() {
  GetBrowserDialogToolbarSet().make = nullptr;
  GetConnectionWizardNeighbours().browseWeb = nullptr;
  GetLinkDialogNeighbours().browseWeb = nullptr;
  GetWorkflowConsoleNeighbours().viewDraft = nullptr;
}
