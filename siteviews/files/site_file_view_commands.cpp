/*
 * Connects the menu commands that both file trees share to their handlers. A handler that acts
 * first enters a SiteOperationScope and gives up when the scope is not entered, then focuses the
 * tree or calls a virtual operation such as GetFiles or PutFiles, which a derived view fills in.
 * Previews choose an entry of the browser list and may send the user to the preferences dialog
 * first, which has to happen outside the scope. The update handlers mostly disable their commands,
 * and the virtual ones let a derived view decide otherwise.
 */
#include "foundation/strings/string_tables.h"
#include "media/preview/browser_list.h"
#include "platform/afx/cmd_target.h"
#include "platform/win/system/message_box.h"
#include "shell/app/prefs/dialog/prefs_browsers_page.h"
#include "shell/app/prefs/dialog/prefs_dialog.h"
#include "siteviews/files/site_file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

constexpr UINT kSiteViewEditBrowserListCommand = 30192;
constexpr UINT kSiteViewPreviewPrimaryCommand = 30193;
constexpr UINT kSiteViewPreviewSecondaryCommand = 30194;
// The twenty ids from here to 30219 are consecutive because the position in the range is the index
// in the browser list.
constexpr UINT kSiteViewFirstPreviewInBrowserCommand = 30200;
constexpr UINT kSiteViewLastPreviewInBrowserCommand = 30219;
constexpr UINT kSiteViewConnectCommand = 40052;
constexpr UINT kSiteViewGetCommand = 32778;
constexpr UINT kSiteViewPutCommand = 32779;
constexpr UINT kSiteViewCheckOutCommand = 40048;
constexpr UINT kSiteViewCheckInCommand = 40070;
constexpr UINT kSiteViewUndoCheckOutCommand = 40036;
constexpr UINT kSiteViewCloakCommand = 40056;
constexpr UINT kSiteViewUncloakCommand = 40058;
constexpr UINT kSiteViewMakeWritableCommand = 32379;
// The message map names these entries one by one, so a further id here needs its own update line
// there.
constexpr UINT kSiteViewSiteOnlyCommands[] = {32348, 32368, 32370, 32372, 32374};

constexpr int kSiteViewConnectText = 7042;
constexpr int kNoPrimaryBrowserText = 9521;
constexpr int kNoSecondaryBrowserText = 2113;

// Adapts the two-argument dialog call to the one-argument SitePreferencesOpener type.
void OpenProgramPreferences(int page) { RunPreferencesDialog(page, 0); }

// OnEditBrowserList calls through this pointer directly, so whatever replaces it has to be a real
// function.
SitePreferencesOpener sitePreferencesOpener = &OpenProgramPreferences;

// The browser a preview goes to when the asked one is not set: the
// preferred kind, the other kind, then the first; -1 for an empty list.
int PreviewBrowserFor(bool preferPrimary) {
  const BrowserList& list = GetBrowserList();
  const int preferred = preferPrimary ? list.primaryIndex : list.secondaryIndex;
  const int other = preferPrimary ? list.secondaryIndex : list.primaryIndex;
  // A negative index means that kind is not set. With primary -1 and secondary 2, asking for the
  // primary gives 2; with both at -1 and three browsers listed it gives 0.
  if (preferred >= 0) return preferred;
  if (other >= 0) return other;
  return list.Count() > 0 ? 0 : -1;
}

}  // namespace

// A caller that replaces the opener for a while puts things back by passing the returned one in
// again.
SitePreferencesOpener SetSitePreferencesOpener(SitePreferencesOpener opener) {
  const SitePreferencesOpener former = sitePreferencesOpener;
  sitePreferencesOpener = opener;
  return former;
}

// Entries that name virtual update handlers reach a derived view's override without a map entry of
// its own. Undo check-out and the site-only commands have just an update entry here, so this map
// can grey them but does not run them.
BEGIN_MESSAGE_MAP(CSiteFileView, CTreeListView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_COMMAND(kSiteViewEditBrowserListCommand, OnEditBrowserList)
ON_COMMAND(kSiteViewPreviewPrimaryCommand, OnPreviewPrimary)
ON_COMMAND(kSiteViewPreviewSecondaryCommand, OnPreviewSecondary)
ON_COMMAND_RANGE(kSiteViewFirstPreviewInBrowserCommand, kSiteViewLastPreviewInBrowserCommand, OnPreviewInBrowser)
ON_COMMAND(kSiteViewConnectCommand, OnConnect)
ON_COMMAND(kSiteViewGetCommand, OnGet)
ON_COMMAND(kSiteViewPutCommand, OnPut)
ON_COMMAND(kSiteViewCheckOutCommand, OnCheckOut)
ON_COMMAND(kSiteViewCheckInCommand, OnCheckIn)
ON_COMMAND(kSiteViewCloakCommand, OnCloak)
ON_COMMAND(kSiteViewUncloakCommand, OnUncloak)
ON_COMMAND(kSiteViewMakeWritableCommand, OnMakeWritable)
ON_UPDATE_COMMAND_UI(kSiteViewConnectCommand, OnUpdateConnect)
ON_UPDATE_COMMAND_UI(kSiteViewPreviewPrimaryCommand, OnUpdatePreview)
ON_UPDATE_COMMAND_UI(kSiteViewPreviewSecondaryCommand, OnUpdatePreview)
ON_UPDATE_COMMAND_UI_RANGE(kSiteViewFirstPreviewInBrowserCommand, kSiteViewLastPreviewInBrowserCommand, OnUpdatePreview)
ON_UPDATE_COMMAND_UI(kSiteViewGetCommand, OnUpdateGet)
ON_UPDATE_COMMAND_UI(kSiteViewPutCommand, OnUpdatePut)
ON_UPDATE_COMMAND_UI(kSiteViewCheckOutCommand, OnUpdateCheckOut)
ON_UPDATE_COMMAND_UI(kSiteViewCheckInCommand, OnUpdateCheckIn)
ON_UPDATE_COMMAND_UI(kSiteViewUndoCheckOutCommand, OnUpdateUndoCheckOut)
ON_UPDATE_COMMAND_UI(kSiteViewCloakCommand, OnUpdateCloak)
ON_UPDATE_COMMAND_UI(kSiteViewUncloakCommand, OnUpdateUncloak)
ON_UPDATE_COMMAND_UI(kSiteViewMakeWritableCommand, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(kSiteViewSiteOnlyCommands[0], OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(kSiteViewSiteOnlyCommands[1], OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(kSiteViewSiteOnlyCommands[2], OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(kSiteViewSiteOnlyCommands[3], OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(kSiteViewSiteOnlyCommands[4], OnUpdateDisabled)
END_MESSAGE_MAP()

void CSiteFileView::OnEditBrowserList() {
  SiteOperationScope guard;
  if (!guard.Entered()) return;
  CWnd* focused = CWnd::GetFocus();
  // Keeps the window handle, not the CWnd pointer, because the focused window may be gone by the
  // time the modal dialog closes. The handle can then be tested with IsWindow before the focus
  // returns to it.
  const HWND focusedWindow = focused ? focused->m_hWnd : nullptr;
  sitePreferencesOpener(kPrefsBrowsersTemplate);
  if (focusedWindow && ::IsWindow(focusedWindow)) ::SetFocus(focusedWindow);
}

// The partner is refreshed through UpdateView and not through its own OnConnect, which would ask
// for the busy guard that is already held here.
void CSiteFileView::OnConnect() {
  SiteOperationScope guard;
  if (!guard.Entered()) return;
  FocusTree();
  // Without a current site connecting only refreshes both trees, the
  // server's first.
  if (partner_) partner_->UpdateView(1);
  UpdateView(1);
  Invalidate();
  FocusTree();
}

void CSiteFileView::OnGet() {
  SiteOperationScope guard;
  if (!guard.Entered()) return;
  FocusTree();
  // FALSE asks for a plain transfer; OnCheckOut calls the same operation with TRUE.
  GetFiles(FALSE, 0, nullptr);
}

void CSiteFileView::OnCheckOut() {
  SiteOperationScope guard;
  if (!guard.Entered()) return;
  FocusTree();
  GetFiles(TRUE, 0, nullptr);
}

void CSiteFileView::OnPut() {
  SiteOperationScope guard;
  if (!guard.Entered()) return;
  FocusTree();
  // FALSE asks for a plain transfer; OnCheckIn calls the same operation with TRUE.
  PutFiles(FALSE, 0, nullptr, nullptr);
}

void CSiteFileView::OnCheckIn() {
  SiteOperationScope guard;
  if (!guard.Entered()) return;
  FocusTree();
  PutFiles(TRUE, 0, nullptr, nullptr);
}

void CSiteFileView::OnCloak() {
  SiteOperationScope guard;
  if (!guard.Entered()) return;
  FocusTree();
  CloakSelection();
}

void CSiteFileView::OnUncloak() {
  SiteOperationScope guard;
  if (!guard.Entered()) return;
  FocusTree();
  UncloakSelection();
}

void CSiteFileView::OnMakeWritable() {
  SiteOperationScope guard;
  if (guard.Entered()) FocusTree();
}

bool CSiteFileView::PreviewInChosenBrowser(bool preferPrimary) {
  SiteOperationScope guard;
  // Reports true on refusal so that PreviewInDefaultBrowser does not take a busy window for an
  // empty browser list and open the preferences.
  if (!guard.Entered()) return true;
  const int browser = PreviewBrowserFor(preferPrimary);
  if (browser < 0) return false;
  PreviewInBrowser(browser);
  return true;
}

void CSiteFileView::PreviewInDefaultBrowser() {
  if (PreviewInChosenBrowser(true)) return;
  // The browser list is edited outside the guard, which the dialog's own
  // commands take.
  OnEditBrowserList();
  // The second result is ignored: if the list is still empty after editing, the preview quietly
  // ends.
  PreviewInChosenBrowser(true);
}

// Unlike PreviewInDefaultBrowser, this does not fall back to another browser before asking. With
// primary -1 and secondary 2, the primary command puts the question first; after Yes and an
// unchanged list, the preview goes to browser 2.
void CSiteFileView::PreviewAskingForBrowser(bool primary) {
  {
    // The inner block ends the guard before OnEditBrowserList enters its own. The question is
    // still asked while the guard is held.
    SiteOperationScope guard;
    if (!guard.Entered()) return;
    const BrowserList& list = GetBrowserList();
    if (const int asked = primary ? list.primaryIndex : list.secondaryIndex; asked >= 0) {
      PreviewInBrowser(asked);
      return;
    }
    const int question = primary ? kNoPrimaryBrowserText : kNoSecondaryBrowserText;
    if (AfxMessageBox(LookupNumberedString(question), MB_YESNO) != IDYES) return;
  }
  OnEditBrowserList();
  PreviewInChosenBrowser(primary);
}

void CSiteFileView::OnPreviewPrimary() { PreviewAskingForBrowser(true); }

void CSiteFileView::OnPreviewSecondary() { PreviewAskingForBrowser(false); }

void CSiteFileView::OnPreviewInBrowser(UINT id) {
  SiteOperationScope guard;
  // The offset from the first id is the browser index: 30200 gives 0 and 30203 gives 3.
  if (guard.Entered()) PreviewInBrowser(static_cast<int>(id - kSiteViewFirstPreviewInBrowserCommand));
}

void CSiteFileView::OnUpdateConnect(CCmdUI* command) {
  command->SetText(LookupNumberedString(kSiteViewConnectText));
  // This handler is not virtual, so a derived view that enables connecting needs its own message
  // map entry.
  command->Enable(FALSE);
}

void CSiteFileView::OnUpdatePreview(CCmdUI* command) {
  std::vector<int> selected;
  GetSelectedItems(selected);
  bool file = false;
  for (int row : selected) {
    const SiteTreeItem* item = ItemOf(row);
    // One file row that is shown is enough, even among selected folders. Files hidden in a closed
    // folder do not count, nor do rows without a site record, and an empty selection leaves the
    // command disabled.
    file = file || (item && !item->isFolder && Tree()->IsShown(row));
  }
  command->Enable(file);
}

void CSiteFileView::OnUpdateDisabled(CCmdUI* command) { command->Enable(FALSE); }

void CSiteFileView::OnUpdateGet(CCmdUI* command) { command->Enable(FALSE); }

void CSiteFileView::OnUpdatePut(CCmdUI* command) { command->Enable(FALSE); }

void CSiteFileView::OnUpdateCheckOut(CCmdUI* command) { command->Enable(FALSE); }

void CSiteFileView::OnUpdateCheckIn(CCmdUI* command) { command->Enable(FALSE); }

void CSiteFileView::OnUpdateUndoCheckOut(CCmdUI* command) { command->Enable(FALSE); }

void CSiteFileView::OnUpdateCloak(CCmdUI* command) { command->Enable(FALSE); }

void CSiteFileView::OnUpdateUncloak(CCmdUI* command) { command->Enable(FALSE); }

void CSiteFileView::OnUpdatePaste(CCmdUI* command) {
  // The partner's keys count too, so that rows marked in one tree can be pasted in the other.
  command->Enable(Editor() || !clipboardKeys.empty() || (partner_ && !partner_->clipboardKeys.empty()));
}

DWORD CSiteFileView::GetSelectedRowPermissions(BOOL flag) {
  std::vector<int> selected;
  GetSelectedItems(selected);
  // 0 is also a possible value of the permission bits, so callers cannot tell it from "no single
  // row". The size test also protects the front() call below.
  if (flag || selected.size() != 1) return 0;
  const SiteTreeItem* item = ItemOf(selected.front());
  return item ? item->permissions : 0;
}
