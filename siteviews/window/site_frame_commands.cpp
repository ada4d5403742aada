// The site window's commands: its own message map, the routing that gives
// the active pane each command first, the site log's edit commands, the
// site definition dialogs and the site error report.
#include <vector>

#include "SiteFTP/definitions/site_cache/site_cache_ui.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/desktop/modal_state.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/menu.h"
#include "platform/afx/msg_map.h"
#include "platform/afx/win_app.h"
#include "platform/win/clipboard/drop_files.h"
#include "platform/win/input/activation.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "siteviews/files/file_view.h"
#include "siteviews/map/site_map_model.h"
#include "siteviews/map/site_view.h"
#include "siteviews/remote/rem_file_view.h"
#include "siteviews/shared/definition/site_definition_dialog.h"
#include "siteviews/shared/status/site_error_dialog.h"
#include "siteviews/sitelist/site_list_dialog.h"
#include "siteviews/window/site_floater.h"
#include "siteviews/window/site_frame.h"

namespace {

// This id, the next one and 32367 are bound to OnNothing: the window takes them, so they count as
// handled, but nothing happens. 32371 does repaint the bar, though its item is greyed, and 59393
// has only an update entry that greys it.
constexpr UINT kSiteFrameNothingCommand = 40032;
constexpr UINT kSiteFrameBrowserPrefsCommand = 30192;
constexpr UINT kSiteFrameDisabledCommand = 32367;
constexpr UINT kSiteFrameRepaintCommand = 32371;
constexpr UINT kSiteFrameDisabledUpdate = 59393;
constexpr int kSiteErrorReportFlags = 3;
// The dialog answer that opens the log; after any other answer the log window is left as it was,
// though the texts are already in it.
constexpr int kSiteErrorShowLogAnswer = 1;
// The status bar's zoom menu, 20000 to 20004.
constexpr float kSiteFrameZooms[] = {1.0f, 0.75f, 0.5f, 0.25f, 0.125f};

// The log's edit commands while it has the focus.
struct SiteLogEditCommand {
  UINT id;
  // Run on log_ without arguments, so an entry here can only name a CFTPLog member that takes
  // none.
  void (CFTPLog::*run)();
};
// Several ids may lead to one action, such as 57634 and 57638 to OnCopy. Each id stands here once,
// since the search in OnCommand stops at the first match. An id that is not listed takes the
// normal route even while the log has the focus.
constexpr SiteLogEditCommand kSiteLogEditCommands[] = {
    {30009, &CFTPLog::OnSelectAll}, {40050, &CFTPLog::OnSelectAll}, {32006, &CFTPLog::OnClear},
    {32792, &CFTPLog::OnClear},     {57632, &CFTPLog::OnClear},     {57634, &CFTPLog::OnCopy},
    {57638, &CFTPLog::OnCopy},      {57635, &CFTPLog::OnCut},       {57639, &CFTPLog::OnCut},
    {57637, &CFTPLog::OnPaste},     {57645, &CFTPLog::OnPaste},     {57643, &CFTPLog::OnUndo},
};

}  // namespace

// These entries are reached only for what the active pane has declined, because OnCmdMsg asks the
// pane first. The ids and ranges do not overlap, so their order does not matter; a new id must
// stay clear of the wide ranges, such as 5000 to 6000 and 27000 to 29499.
BEGIN_MESSAGE_MAP(CSiteFrame, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_MESSAGE(WM_ACTIVATEAPP, OnActivateApp)
ON_MESSAGE(WM_DROPFILES, OnDropFiles)
ON_WM_INITMENUPOPUP()
ON_COMMAND(kSiteFrameCloseCommand, OnCloseCommand)
ON_COMMAND(kSiteFrameToolTipsCommand, OnToolTips)
ON_UPDATE_COMMAND_UI(kSiteFrameToolTipsCommand, OnUpdateToolTips)
ON_COMMAND(kSiteFrameLocalRefreshCommand, OnLocalRefresh)
ON_COMMAND(kSiteFrameRemoteRefreshCommand, OnRemoteRefresh)
ON_UPDATE_COMMAND_UI(kSiteFrameLocalRefreshCommand, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(kSiteFrameRemoteRefreshCommand, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(kSiteFrameLocalViewCommand, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(kSiteFrameRemoteViewCommand, OnUpdateDisabled)
ON_COMMAND(kSiteFrameExitCommand, OnExit)
ON_COMMAND(kSiteFrameNewSiteCommand, OnNewSite)
ON_UPDATE_COMMAND_UI(kSiteFrameNewSiteCommand, OnUpdateEnabled)
ON_COMMAND(kSiteFrameEditSitesCommand, OnSiteList)
ON_COMMAND(kSiteFrameSiteListCommand, OnSiteList)
ON_UPDATE_COMMAND_UI(kSiteFrameEditSitesCommand, OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(kSiteFrameSiteListCommand, OnUpdateEnabled)
ON_COMMAND(kSiteFrameNothingCommand, OnNothing)
ON_COMMAND(kSiteFrameShowLogCommand, OnToggleLog)
ON_COMMAND(kSiteFrameShowLogCommandAlt, OnToggleLog)
ON_UPDATE_COMMAND_UI(kSiteFrameShowLogCommand, OnUpdateToggleLog)
ON_COMMAND_RANGE(kSiteFrameFirstSiteCommand, kSiteFrameLastSiteCommand, OnSiteCommand)
ON_COMMAND(kSiteFrameStopCommand, OnStop)
ON_COMMAND(kSiteFrameBrowserPrefsCommand, OnNothing)
ON_UPDATE_COMMAND_UI(kSiteFrameDisabledUpdate, OnUpdateDisabled)
ON_COMMAND(kSiteFrameDisabledCommand, OnNothing)
ON_UPDATE_COMMAND_UI(kSiteFrameDisabledCommand, OnUpdateDisabled)
ON_COMMAND(kSiteFrameRepaintCommand, RepaintBar)
ON_UPDATE_COMMAND_UI(kSiteFrameRepaintCommand, OnUpdateDisabled)
ON_COMMAND(kSiteFrameSwitchViewsCommand, OnSwitchViews)
ON_COMMAND_RANGE(kSiteFrameZoomFirstCommand, kSiteFrameZoomLastCommand, OnZoom)
ON_MESSAGE(kSiteErrorReportMessage, OnSiteErrorReport)
ON_MESSAGE(kSiteFrameQuietMessage, OnQuiet)
ON_COMMAND_RANGE(kSiteFrameFrameCommandA, kSiteFrameFrameCommandB, OnRelayedCommand)
ON_UPDATE_COMMAND_UI_RANGE(kSiteFrameFrameCommandA, kSiteFrameFrameCommandB, OnUpdateRelayed)
ON_COMMAND(kSiteFrameDeferredFrameCommand, OnDeferredRelayedCommand)
ON_UPDATE_COMMAND_UI(kSiteFrameDeferredFrameCommand, OnUpdateRelayed)
ON_COMMAND_RANGE(kSiteFrameFrameCommandC, kSiteFrameFrameCommandD, OnPlainRelayedCommand)
ON_COMMAND_RANGE(kSiteFrameFirstDocumentCommand, kSiteFrameLastDocumentCommand, OnActivateDocumentFrame)
ON_UPDATE_COMMAND_UI_RANGE(kSiteFrameFirstDocumentCommand, kSiteFrameLastDocumentCommand, OnUpdateDocumentFrame)
ON_COMMAND(kSiteFrameSiteFilesCommand, OnSiteFilesCommand)
ON_UPDATE_COMMAND_UI(kSiteFrameSiteFilesCommand, OnUpdateSiteFilesCommand)
ON_COMMAND(kSiteFrameSiteMapPanelCommand, OnSiteMapPanelCommand)
ON_UPDATE_COMMAND_UI(kSiteFrameSiteMapPanelCommand, OnUpdateSiteMapPanelCommand)
ON_COMMAND(kSiteFrameAssetsPanelCommand, OnAssetsPanel)
ON_COMMAND_RANGE(32350, 32350, OnSiteMapCommand)
ON_COMMAND_RANGE(32354, 32354, OnSiteMapCommand)
ON_COMMAND_RANGE(kSiteFrameMapOptionFirst, kSiteFrameMapOptionLast, OnSiteMapCommand)
ON_UPDATE_COMMAND_UI(32350, OnUpdateSiteMapCommand)
ON_UPDATE_COMMAND_UI(32354, OnUpdateSiteMapCommand)
ON_UPDATE_COMMAND_UI_RANGE(kSiteFrameMapOptionFirst, kSiteFrameMapOptionLast, OnUpdateSiteMapCommand)
ON_COMMAND_RANGE(kSiteFrameFirstScriptCommand, kSiteFrameLastScriptCommand, OnScriptCommand)
ON_UPDATE_COMMAND_UI_RANGE(kSiteFrameFirstScriptCommand, kSiteFrameLastScriptCommand, OnUpdateScriptCommand)
ON_COMMAND(kSiteFrameLocalViewCommand, OnLocalViewCommand)
ON_COMMAND(kSiteFrameRemoteViewCommand, OnRemoteViewCommand)
ON_COMMAND(kSiteFrameNewServerCommand, OnNewServerDefinition)
ON_COMMAND(kSiteFrameEditServerCommand, OnEditServerDefinition)
ON_COMMAND(kSiteFrameFindCommand, OnFind)
ON_COMMAND(kSiteFrameReplaceCommand, OnReplace)
ON_COMMAND(kSiteFrameSynchronizeCommand, OnSynchronize)
ON_UPDATE_COMMAND_UI(kSiteFrameSynchronizeCommand, OnUpdateSynchronize)
// The server counterparts come from the current site, which the site list
// never has: the command is taken and nothing is selected.
ON_COMMAND(kSiteFrameSelectOnServerCommand, OnSelectOnServer)
ON_UPDATE_COMMAND_UI(kSiteFrameSelectOnServerCommand, OnUpdateSelectOnServer)
ON_UPDATE_COMMAND_UI(40062, OnUpdateDisabled)
ON_COMMAND(kSiteFrameAboutCommand, OnAbout)
ON_COMMAND(kSiteFrameHomePageCommand, OnHomePage)
ON_UPDATE_COMMAND_UI(kSiteFrameHomePageCommand, OnUpdateEnabled)
ON_COMMAND(kSiteFramePreferencesCommand, OnPreferences)
ON_COMMAND(kSiteFramePreferencesCommandAlt, OnPreferences)
END_MESSAGE_MAP()

BOOL CSiteFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  // Update requests pass here as well as commands, so a pane that answers for an id overrides this
  // window's entry, even one that greys the item. The m_hWnd test leaves out a pane whose window
  // is not there, and then the window's own map decides.
  if (activePane_ && activePane_->m_hWnd && activePane_->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CSiteFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // The high word is 0 for a menu choice and 1 for an accelerator key. The help key is therefore
  // swallowed here, while the same command from a menu goes on to the routing below.
  if (HIWORD(wParam) != 0 && id == kSiteFrameHelpCommand) return TRUE;
  // Must come before the routing below, which would offer Copy or Paste to the active pane
  // although the user is working in the log. The call relies on IsLogFocused being true only while
  // log_ exists.
  if (IsLogFocused()) {
    for (const SiteLogEditCommand& command : kSiteLogEditCommands) {
      if (command.id != id) continue;
      (log_.get()->*command.run)();
      return TRUE;
    }
  }
  // The page commands it runs act as from a page window's keys.
  SiteWindowCommandScope fromSiteWindow;
  // The scope object lives until this call has returned, so it covers the whole run of the command
  // handler.
  return CWnd::OnCommand(wParam, lParam);
}

void CSiteFrame::OnUpdateToolTips(CCmdUI* ui) {
  ui->SetCheck(toolTips_);
  ui->Enable(FALSE);
}

void CSiteFrame::OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }

void CSiteFrame::OnUpdateEnabled(CCmdUI* ui) { ui->Enable(TRUE); }

// A null sender with hint 0 asks the view for a general update, not one for a particular change.
// Without a local view nothing happens.
void CSiteFrame::OnLocalRefresh() {
  if (CFileView* local = GetSiteFileView()) local->OnUpdate(nullptr, 0, nullptr);
}

void CSiteFrame::OnRemoteRefresh() {
  if (CRemFileView* remote = GetRemoteFileView()) remote->Refresh();
}

void CSiteFrame::OnExit() { RunExit(); }

// The state is read from the window itself and not from a flag: a missing log, one without a
// window and a hidden one all count as hidden, and the command then shows it.
void CSiteFrame::OnToggleLog() { ShowSiteLog(!(log_ && log_->m_hWnd && log_->IsWindowVisible())); }

// Uses the same test as OnToggleLog, so the tick and the effect of the next click agree.
void CSiteFrame::OnUpdateToggleLog(CCmdUI* ui) { ui->SetCheck(log_ && log_->m_hWnd && log_->IsWindowVisible()); }

// The id is 5000 plus a site index, and only the current site's id does anything. With
// m_CurrentSite at 3, 5003 passes and 5004 returns. The command never changes the site; it only
// brings the kept pane and focus window back.
void CSiteFrame::OnSiteCommand(UINT id) {
  if (operationInProgress_) return;
  if (static_cast<int>(id - kSiteFrameFirstSiteCommand) != CSites::Get().m_CurrentSite) return;
  if (activePane_ && holdingFrame_ && holdingFrame_ != AfxGetMainWnd()) holdingFrame_->SetActiveView(activePane_);
  // The focus comes last, so that it ends on the kept window whatever the change of active view
  // did to it.
  if (focusWindow_ && focusWindow_->m_hWnd) focusWindow_->SetFocus();
}

void CSiteFrame::OnSwitchViews() {
  // Keeps a second switch from starting while the toggle or the new layout is still running.
  if (switchingViews_) return;
  switchingViews_ = 1;
  CSites& sites = CSites::Get();
  // Read before the toggle changes m_SiteBarMode, because LayoutPanes needs both the old and the
  // new mode.
  const int oldMode = sites.m_SiteBarMode;
  // Only modes 1 and 2 are recorded. In another mode the earlier value stays, so the way back uses
  // the same toggle as the way out: after leaving mode 2, the next switch calls ToggleSiteBarMode2
  // again.
  if (oldMode == 1 || oldMode == 2) expandedFrom_ = oldMode;
  if (expandedFrom_ == 2) {
    sites.ToggleSiteBarMode2();
  } else {
    sites.ToggleSiteBarMode1();
  }
  host_.LayoutPanes(oldMode, sites.m_SiteBarMode);
  // Outside mode 1 with no current site, the map model is given default settings.
  if (sites.m_SiteBarMode != 1 && !sites.GetCurrentSite()) {
    SiteMapSettings start;
    GetSiteMapModel().ApplySettings(start);
  }
  // A return added above this line would have to clear the flag too, or later switches would be
  // ignored.
  switchingViews_ = 0;
}

void CSiteFrame::OnZoom(UINT id) {
  // The id picks the table entry: 20002 gives index 2, a zoom of 0.5. The message map's range
  // keeps the index within 0 to 4, so the range and the table must change together.
  if (CSiteView* map = MapView()) map->SetZoom(kSiteFrameZooms[id - kSiteFrameZoomFirstCommand]);
}

LRESULT CSiteFrame::OnSiteErrorReport(WPARAM texts, LPARAM) {
  auto* list = reinterpret_cast<std::vector<CString>*>(texts);
  if (!list) return 0;
  // The texts are logged before the dialog opens, so they are already there if the user asks for
  // the log.
  for (const CString& text : *list) AppendToFTPLog(text);
  CString message;
  CString showLog;
  CString close;
  message.LoadString(kSiteErrorReportText);
  showLog.LoadString(kSiteErrorShowLogText);
  close.LoadString(kSiteErrorCloseText);
  CSiteErrorDialog dialog(message, -1, kSiteErrorReportFlags, showLog, close, -1, this);
  if (dialog.DoModal() == kSiteErrorShowLogAnswer && log_) {
    ShowSiteLog(true);
    // A null insert-after window means the top of the Z order; position and size stay. The handle
    // is tested after ShowSiteLog, as that call may have changed it.
    if (log_->m_hWnd) log_->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  // The vector is emptied but not deleted: it remains the sender's and must stay valid until the
  // dialog has closed.
  list->clear();
  return 0;
}

// newSite wins over editSite, and with neither set the site list opens. mode, page and siteIndex
// matter only when one site is edited.
void CSiteFrame::EditSites(bool newSite, bool editSite, int mode, int page, int siteIndex, bool bringToFront) {
  if (operationInProgress_) return;
  WaitCursorScope wait;
  ModalWindowState modal;
  // Both ways out below call Leave once; a new return has to do the same.
  modal.Enter(nullptr);
  // Kept before a dialog can move the activation, and given back only when something has changed.
  CView* rememberedView = activePane_;
  CWnd* rememberedTree = focusWindow_;
  siteDefinitionBusy_ = 1;
  bool changed = false;
  CSites& sites = CSites::Get();
  if (newSite) {
    changed = DefineNewSite(this);
  } else if (editSite) {
    // An index of -1 stands for the current site. If no site is found at the index, no dialog
    // opens and the call ends as unchanged.
    const int index = siteIndex == -1 ? sites.m_CurrentSite : siteIndex;
    if (sites.GetAt(index)) {
      SiteDefnDlg dialog(this, index, false, mode, page);
      // The current site's channel would be dropped here; there is none.
      changed = dialog.DoModal() == IDOK;
    }
  } else {
    SiteListDialog dialog(this);
    dialog.DoModal();
    changed = dialog.SitesChanged();
  }
  siteDefinitionBusy_ = 0;
  if (!changed) {
    // The list is refilled even without a change, but the pane, the focus and the window's place
    // are left alone.
    bar_.FillSiteCombo(true);
    modal.Leave(false);
    return;
  }
  modal.Leave(false);
  // A site defined or renamed shows in the bar's list at once.
  bar_.FillSiteCombo(true);
  if (rememberedView) ActivateView(rememberedView, rememberedTree);
  if (rememberedTree && rememberedTree->m_hWnd) rememberedTree->SetFocus();
  if (!bringToFront) return;
  // A visible window is only raised, without moving or resizing it; a hidden one is brought up
  // through the site files panel.
  if (IsWindowVisible()) {
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  } else {
    ShowSiteFilesPanel(0);
  }
}
