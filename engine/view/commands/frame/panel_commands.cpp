// The frame's commands on the floating panels: the insert and HTML styles
// panels shown or hidden, all panels hidden or shown again, and arranged;
// and the site window's files panel, checked while the site window shows it.
#include "engine/view/commands/frame/frame_command_ids.h"
#include "engine/view/commands/frame/frame_command_services.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frameset_view.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/win_app.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"

namespace {

constexpr int kInsertPanelId = 1;
constexpr int kHtmlStylesPanelId = 11;
constexpr int kShowPanelsText = 2135;
constexpr int kHidePanelsText = 2083;
// The main frame's four dock bars: top, left, right, bottom.
constexpr int kFirstDockBarId = 59419;
constexpr int kLastDockBarId = 59422;

bool MainFrameHasDockBar() {
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->m_hWnd) return false;
  for (int id = kFirstDockBarId; id <= kLastDockBarId; ++id) {
    if (main->GetDlgItem(id)) return true;
  }
  return false;
}

}  // namespace

void CorvelFrame::OnTogglePanel(UINT id) {
  if (CFloaterManager* panels = GetFloaterManager())
    panels->ToggleFloater(id == kToggleInsertPanelCommand ? kInsertPanelId : kHtmlStylesPanelId);
}

void CorvelFrame::OnToggleHideAllPanels() {
  if (CFloaterManager* panels = GetFloaterManager()) panels->ToggleHideAll();
}

void CorvelFrame::OnUpdateToggleHideAllPanels(CCmdUI* ui) {
  if (IsModalStateActive()) {
    ui->Enable(FALSE);
    return;
  }
  CFloaterManager* panels = GetFloaterManager();
  if (!panels) {
    ui->SetText(u"");
    return;
  }
  if (panels->IsAllHidden()) {
    ui->SetText(LookupNumberedString(kShowPanelsText));
    ui->Enable(TRUE);
    return;
  }
  ui->SetText(LookupNumberedString(kHidePanelsText));
  ui->Enable(panels->AnyPanelWindowVisible() || MainFrameHasDockBar());
}

void CorvelFrame::OnArrangePanels() {
  if (CFloaterManager* panels = GetFloaterManager()) panels->ArrangeFloaters();
}

void CorvelFrame::OnInsertPanelCommand(UINT id) {
  if (CFloaterFrame* insertPanel = FindFloaterByID(kInsertPanelId, false)) insertPanel->SendMessage(WM_COMMAND, id, 0);
}

void CorvelFrame::OnUpdateInsertPanelCommand(CCmdUI* ui) {
  ui->Enable(!hiddenStart_ && !dynamic_cast<CorvelFramesetView*>(GetActiveView()));
}

namespace {

// The files view mode the site window shows its remote files in, and the
// site bar mode that holds the files panel.
constexpr int kRemoteFilesViewMode = 3;
constexpr int kLocalFilesViewMode = 1;
constexpr int kFilesInSiteBarMode = 2;

}  // namespace

void CorvelFrame::OnSiteFilesPanel(UINT id) {
  FrameCommandServices& services = GetFrameCommandServices();
  if (id == kSiteBarFilesPanelCommand) {
    services.ShowSiteFilesPanel(kFilesInSiteBarMode);
    return;
  }
  // The view mode counts whether or not the window shows: it is the one
  // the window shows when it comes.
  FrameCommandServices::SiteWindowState site;
  services.SiteWindowShown(&site);
  services.ShowSiteFilesPanel(site.viewMode == kRemoteFilesViewMode ? kRemoteFilesViewMode : kLocalFilesViewMode);
}

void CorvelFrame::OnUpdateSiteFilesPanel(CCmdUI* ui) {
  FrameCommandServices::SiteWindowState site;
  const bool shown = GetFrameCommandServices().SiteWindowShown(&site);
  const bool inSiteBar = site.siteBarMode == kFilesInSiteBarMode;
  const bool checked = shown && (ui->m_nID == kSiteBarFilesPanelCommand ? inSiteBar : !inSiteBar);
  ui->SetCheck(checked ? 1 : 0);
}
