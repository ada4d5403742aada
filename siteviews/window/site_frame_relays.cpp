// The site window's commands that belong to others: the document frame's
// commands it relays, the site files panel's commands, the site map's
// commands, the script-defined menu commands, the file views' own commands
// and the synchronisation.
#include <vector>

#include "SiteFTP/definitions/commands/site_file_commands.h"
#include "SiteFTP/definitions/commands/site_views.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/log/ftp_log_site.h"
#include "engine/document/search/search_context.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/desktop/modal_state.h"
#include "media/preview/browser_list.h"
#include "platform/afx/msg_map.h"
#include "platform/fs/file_ops.h"
#include "platform/win/windows/top_level.h"
#include "script/translators/translation_scope.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/app/open_documents.h"
#include "shell/app/prefs/dialog/prefs_dialog.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/dialogs/splash/splash_screen.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/map/site_view.h"
#include "siteviews/remote/rem_file_view.h"
#include "siteviews/shared/entry/site_window_entry.h"
#include "siteviews/window/site_frame.h"
#include "siteviews/window/sync_dialog.h"

namespace {

constexpr int kSiteFrameAssetsPanel = 6;
constexpr UINT kSiteFrameNothingSelectedText = 7206;
constexpr UINT kSiteFrameNothingToSyncText = 7207;
constexpr UINT kSiteFrameSynchronizingText = 16045;
constexpr int kSiteFramePreferencesPage = 325;

// Null without an application object, so callers test the result before they ask for a frame.
CorvelFrameManager* SiteFrameDocumentFrames() {
  CorvelApp* app = GetCorvelApp();
  return app ? app->GetFrameManager() : nullptr;
}

// A folder is named with its backslash, as the site list compares roots.
CString SiteFrameItemPath(const CString& path) {
  // The disk decides, not the text: an existing folder Q:\pages becomes Q:\pages\, while a file,
  // or a path whose attributes cannot be read, comes back unchanged.
  const DWORD attributes = ::GetFileAttributesW(path);
  const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return folder && path.Right(1) != u"\\" ? path + u"\\" : path;
}

}  // namespace

// Sends a command to the active document frame. It does nothing without a frame that has a window
// and, if unlessModal is set, while a modal state is active.
void CSiteFrame::RelayToDocumentFrame(UINT id, bool unlessModal) {
  if (unlessModal && IsModalStateActive()) return;
  CorvelFrameManager* frames = SiteFrameDocumentFrames();
  CorvelFrame* frame = frames ? frames->GetActiveFrame() : nullptr;
  if (!frame || !frame->m_hWnd) return;
  // The frame is activated before the command is sent, so the command runs with its own frame in
  // front.
  frames->ActivateFrame(frame);
  frame->SendMessage(WM_COMMAND, id);
}

void CSiteFrame::OnRelayedCommand(UINT id) {
  // 31401 and 31402 both run the frame's 31402.
  RelayToDocumentFrame(id == kSiteFrameFrameCommandA ? kSiteFrameFrameCommandB : id, true);
}

// The scripts see the document the command opens only once it is done.
void CSiteFrame::OnDeferredRelayedCommand() {
  // Begin and End must stay paired. RelayToDocumentFrame may return early without a frame, but it
  // comes back here, so the updates are still released.
  BeginJSDeferredUpdates();
  RelayToDocumentFrame(kSiteFrameDeferredFrameCommand, true);
  EndJSDeferredUpdates();
}

// Unlike the other relays, this one also goes through while a modal state is active.
void CSiteFrame::OnPlainRelayedCommand(UINT id) { RelayToDocumentFrame(id, false); }

void CSiteFrame::OnUpdateRelayed(CCmdUI* ui) { ui->Enable(!IsModalStateActive()); }

void CSiteFrame::OnActivateDocumentFrame(UINT id) {
  CorvelFrameManager* frames = SiteFrameDocumentFrames();
  if (!frames) return;
  // The subtraction is unsigned: an id below the first document command wraps round to a huge
  // index, which the size test refuses.
  const size_t index = id - kSiteFrameFirstDocumentCommand;
  if (index < frames->Frames().size()) frames->ActivateFrame(frames->Frames()[index]);
}

void CSiteFrame::OnUpdateDocumentFrame(CCmdUI* ui) {
  CorvelFrameManager* frames = SiteFrameDocumentFrames();
  const size_t index = ui->m_nID - kSiteFrameFirstDocumentCommand;
  ui->Enable(TRUE);
  // The entry stays enabled even when its index has no frame; only the check mark depends on the
  // list, and it goes to the active frame.
  ui->SetCheck(frames && index < frames->Frames().size() && frames->Frames()[index] == frames->GetActiveFrame());
}

// True only for a registered, shown and not minimised window with no exit pending, whose current
// mode is the one asked for.
bool CSiteFrame::SiteFilesCommandEnabled(int mode) const {
  const CSites& sites = CSites::Get();
  return sites.GetSiteFrame() && IsWindowVisible() && !::IsIconic(m_hWnd) && !exitPending_ &&
         sites.m_SiteBarMode == mode;
}

// The combined mode 3 is kept; from the map or the single list the panel is asked for mode 1.
void CSiteFrame::OnSiteFilesCommand() { ShowSiteFilesPanel(CSites::Get().m_SiteBarMode == 3 ? 3 : 1); }

void CSiteFrame::OnUpdateSiteFilesCommand(CCmdUI* ui) { ui->Enable(SiteFilesCommandEnabled(1)); }

void CSiteFrame::OnSiteMapPanelCommand() { ShowSiteFilesPanel(2); }

void CSiteFrame::OnUpdateSiteMapPanelCommand(CCmdUI* ui) { ui->Enable(SiteFilesCommandEnabled(2)); }

void CSiteFrame::OnAssetsPanel() {
  if (CFloaterManager* manager = GetFloaterManager()) manager->ToggleFloater(kSiteFrameAssetsPanel);
}

void CSiteFrame::OnSiteMapCommand(UINT id) {
  if (CSiteView* map = MapView()) map->SendMessage(WM_COMMAND, id);
}

void CSiteFrame::OnUpdateSiteMapCommand(CCmdUI* ui) {
  CSiteView* map = MapView();
  // The test is on the id alone. A site map command outside this range is shown disabled even
  // while the map is up.
  const bool mapOptions = ui->m_nID >= kSiteFrameMapOptionFirst && ui->m_nID <= kSiteFrameMapOptionLast;
  if (CSites::Get().m_SiteBarMode != 2 || !map || !mapOptions) {
    ui->Enable(FALSE);
    return;
  }
  // Enabled first, then handed on, so that the map's own update handler has the last word on the
  // entry.
  ui->Enable(TRUE);
  map->OnCmdMsg(ui->m_nID, CN_UPDATE_COMMAND_UI, ui, nullptr);
}

void CSiteFrame::OnScriptCommand(UINT id) {
  if (FtpLogMenus* menus = GetFtpLogMenus()) menus->OnCommand(id);
}

void CSiteFrame::OnUpdateScriptCommand(CCmdUI* ui) {
  if (FtpLogMenus* menus = GetFtpLogMenus()) menus->OnUpdateCommand(ui);
}

void CSiteFrame::OnLocalViewCommand() {
  if (CFileView* local = GetSiteFileView()) local->SendMessage(WM_COMMAND, kSiteFrameLocalViewCommand);
}

void CSiteFrame::OnRemoteViewCommand() {
  if (CRemFileView* remote = GetRemoteFileView()) remote->SendMessage(WM_COMMAND, kSiteFrameRemoteViewCommand);
}

// Server configurations are rows of the local list, whichever pane is active.
void CSiteFrame::OnNewServerDefinition() {
  if (CFileView* local = GetSiteFileView()) local->NewServerDefinition(true);
}

void CSiteFrame::OnEditServerDefinition() {
  if (CFileView* local = GetSiteFileView()) local->EditServerDefinition();
}

void CSiteFrame::OnFind() { OpenFindDialog(kSiteFrameSearchScope, true); }

void CSiteFrame::OnReplace() { OpenFindDialog(kSiteFrameSearchScope, false); }

// Makes the site of the first selected item current without losing the selection. The keys are
// saved before the change and put back after it, so rows that have moved in the list are found
// again.
void CSiteFrame::SelectSiteOfLocalSelection(CFileView& local, const CString& first) {
  local.SaveSelectedKeys(false);
  // A running operation is ended for the change of site and marked again afterwards, so the caller
  // finds the state it left.
  const bool held = operationInProgress_ != 0;
  if (held) SetOperationInProgress(0);
  CSites::Get().SelectSiteForLocalPath(SiteFrameItemPath(first));
  if (held) SetOperationInProgress(1);
  local.RestoreSelectedKeys();
}

void CSiteFrame::OnSynchronize() {
  // True means that the question about a missing site or server has taken the command over, so
  // nothing more is done.
  if (TryDefineOrEditSite(kSiteOpFileTransfer)) return;
  CFileView* local = GetSiteFileView();
  // The selection counts only while the local tree has the focus; from any other pane the list
  // stays empty.
  const bool fromLocal = local && focusWindow_ && focusWindow_ == local->Tree();
  std::vector<CString> selected;
  if (fromLocal) GetLocalSelectedPaths(selected);
  // The site is found by the selection's disk paths, not by the rows' keys.
  for (CString& path : selected) StripFileBrowserPrefix(path);
  // The first path alone picks the site, even when the selection spans several.
  if (!selected.empty()) SelectSiteOfLocalSelection(*local, selected.front());
  CSiteView* map = MapView();
  const bool selectionPane = fromLocal || (map && focusWindow_ == map);
  // Taken before the dialog and the refreshes, which can move the focus; Synchronize puts both
  // back at its end.
  CView* remembered = activePane_;
  CWnd* rememberedFocus = focusWindow_;
  RunSynchronizeCommand(
      selectionPane ? TRUE : FALSE, selected,
      [&](const SyncChoice& choice) { Synchronize(choice, selected.empty(), remembered, rememberedFocus); }, this);
}

// Refreshes the server side, then the local side, and reports the outcome. A cancel between the
// steps skips what is left, the message included.
void CSiteFrame::Synchronize(const SyncChoice& choice, bool nothingSelected, CView* remembered, CWnd* rememberedFocus) {
  SiteStatusReporter& status = GetSiteStatusDialog();
  status.BeginOperation(1, this);
  status.SetProgress(-1, -1);
  CString working;
  working.LoadString(kSiteFrameSynchronizingText);
  status.SetFileName(working);
  // Either the status dialog's cancel or the window's own stop command ends the run. It is asked
  // again after each step.
  const auto cancelled = [&] { return status.IsCancelled() || stopRequested_ != 0; };
  OnRemoteRefresh();
  if (!cancelled()) OnLocalRefresh();
  if (!cancelled()) {
    ActivateView(remembered, rememberedFocus);
    // The server tree lists no files without a current site: nothing is
    // newer on either side.
    CString text;
    // The text about an empty selection needs both a choice other than the whole site and no
    // selected item; any other combination tells that nothing is to be synchronised.
    text.LoadString(!choice.wholeSite && nothingSelected ? kSiteFrameNothingSelectedText : kSiteFrameNothingToSyncText);
    AppMessageBox(this, text, MB_OK | MB_ICONINFORMATION, 0);
  }
  // Reached after a cancel too, so that BeginOperation stays paired.
  status.EndOperation();
}

// True only if something is selected and each key holds a backslash. A root such as the desktop
// has none, so one such row among real files makes the answer false.
bool CSiteFrame::LocalSelectionIsPaths() {
  std::vector<CString> selected;
  GetLocalSelectedPaths(selected);
  if (selected.empty()) return false;
  for (const CString& path : selected)
    if (path.Find(u'\\') < 0) return false;
  return true;
}

void CSiteFrame::OnUpdateSynchronize(CCmdUI* ui) {
  CFileView* local = GetSiteFileView();
  // Being selected is not enough: the local tree must also have the focus.
  ui->Enable(local && focusWindow_ == local->Tree() && LocalSelectionIsPaths() ? TRUE : FALSE);
}

void CSiteFrame::OnSelectOnServer() {
  CFileView* local = GetSiteFileView();
  if (!local) return;
  if (!local->SelectionIsInOneSite()) {
    // A selection outside all sites leads to the question of defining one; one that spans several
    // sites does nothing.
    if (local->SelectionIsOutsideSites()) TryDefineOrEditSite(kSiteOpLocateInRemote);
    return;
  }
  if (TryDefineOrEditSite(kSiteOpLocateInRemote)) return;
  std::vector<CString> selected;
  GetLocalSelectedPaths(selected);
  if (selected.empty()) return;
  // A copy, because the prefix is stripped in place.
  CString first = selected.front();
  StripFileBrowserPrefix(first);
  SelectSiteOfLocalSelection(*local, first);
  SelectLocalSelectionOnServer();
}

// Selects the server rows that stand for the selected local ones and returns what the server
// view's SelectPaths answers, or 0 when either view is missing.
int CSiteFrame::SelectLocalSelectionOnServer() {
  CFileView* local = GetSiteFileView();
  CRemFileView* remote = GetRemoteFileView();
  if (!local || !remote) return 0;
  std::vector<CString> keys;
  GetLocalSelectedPaths(keys);
  // A server row stands for a local item only under the current site.
  const CSiteInfo* site = CSites::Get().GetCurrentSite();
  std::vector<CString> counterparts;
  // The key is copied on each round: the list is searched by the full key, the site by the path
  // without the prefix. A key with no row is passed over.
  for (CString key : keys) {
    if (local->FindItemByKey(0, key) < 0) continue;
    StripFileBrowserPrefix(key);
    CString remotePath;
    // Without a current site no counterpart is found, and SelectPaths below still runs, with an
    // empty list.
    if (site && site->LocalPathToRemotePath(SiteFrameItemPath(key), remotePath)) counterparts.push_back(remotePath);
  }
  return remote->SelectPaths(counterparts, nullptr, TRUE);
}

void CSiteFrame::OnUpdateSelectOnServer(CCmdUI* ui) { ui->Enable(LocalSelectionIsPaths() ? TRUE : FALSE); }

// Returns 1 when the file was found open or was handed on for editing, and 0 when it is not open
// and the local tree has no window.
int CSiteFrame::OpenSiteFile(const CString& path) {
  CDocument* document = nullptr;
  CFrameWnd* shownIn = nullptr;
  if (FindOpenDocumentAndFrame(path, document, shownIn)) {
    CorvelFrameManager* frames = SiteFrameDocumentFrames();
    // An open document shown in another kind of frame is not brought forward, yet it still counts
    // as opened.
    if (auto* frame = dynamic_cast<CorvelFrame*>(shownIn); frame && frames) frames->ActivateFrame(frame);
    return 1;
  }
  CFileView* local = GetSiteFileView();
  if (!local || !local->Tree() || !local->Tree()->m_hWnd) return 0;
  LocalFileSavedArgs args;
  args.path = path;
  // The hook for saved files does the opening; this field asks it to edit the file.
  args.edit = 1;
  CSiteFileView::OnLocalFileSaved(args);
  return 1;
}

void CSiteFrame::OnAbout() { ShowAboutBox(); }

void CSiteFrame::OnHomePage() {
  CString address;
  address.LoadString(kSiteFrameHomePageText);
  GetBrowserList().PreviewInPrimaryBrowser(address);
}

void CSiteFrame::OnPreferences() {
  if (operationInProgress_) return;
  // Read first, because activating the document frame and running the dialog both move the focus.
  CWnd* focus = CWnd::GetFocus();
  CorvelFrameManager* frames = SiteFrameDocumentFrames();
  CorvelFrame* frame = frames ? frames->GetActiveFrame() : nullptr;
  if (frame && frame->m_hWnd) {
    frames->ActivateFrame(frame);
    RunPreferencesDialog(kSiteFramePreferencesPage, 0);
  }
  if (!focus) return;
  if (log_ && focus == log_.get()) log_->ShowWindow(SW_SHOW);
  // With no window to be placed after and no flag to keep the order, this only raises the site
  // window to the top; place and size stay.
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // The window that had the focus may have lost its handle while the dialog ran.
  if (focus->m_hWnd) focus->SetFocus();
}
