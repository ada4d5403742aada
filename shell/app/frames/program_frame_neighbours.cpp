/*
 * Finds other windows of the running program and hands them out as plain pointers, null when there
 * is no live window behind them. Nothing is cached: each call asks the panel manager, the
 * application, the search context or the FTP log afresh, so an answer holds only while that window
 * lives. Panel frames and the site container are looked up through LiveManager, which hides a
 * manager that is shutting down.
 */
#include "shell/app/frames/program_frame_neighbours.h"

#include "SiteFTP/definitions/site_status.h"
#include "engine/document/search/search_context.h"
#include "platform/afx/wnd.h"
#include "platform/win/windows/window.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/document/frame_browser.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/dock/floater_mini_frame.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/manager/panel_names.h"

namespace {

// The manager while it runs; null before start-up and during teardown.
CFloaterManager* LiveManager() {
  // A manager being destroyed can still be reached here. Treating it as null gives callers a
  // single test for both cases.
  CFloaterManager* manager = GetFloaterManager();
  return manager && !manager->IsDestroying() ? manager : nullptr;
}

// An object can exist without its window: the handle is null before creation, and IsWindow rejects
// a handle whose window is gone.
bool HasWindow(CWnd* window) { return window && window->m_hWnd && ::IsWindow(window->m_hWnd); }

}  // namespace

std::vector<CWnd*> ProgramFrameNeighbours::FloatingPanelFrames() {
  std::vector<CWnd*> frames;
  if (CFloaterManager* manager = LiveManager()) {
    for (CFloaterMiniFrame* frame : manager->FloatingFrames()) {
      if (HasWindow(frame)) frames.push_back(frame);
    }
  }
  return frames;
}

bool ProgramFrameNeighbours::ShowsPanel(CWnd* frame) {
  // The permanent map gives the object attached to the handle, so a temporary wrapper of the same
  // window still leads to the real frame. A window of another class fails the cast and shows no
  // panel.
  auto* mini = dynamic_cast<CFloaterMiniFrame*>(frame ? CWnd::FromHandlePermanent(frame->m_hWnd) : nullptr);
  CFloaterDock* dock = mini ? mini->GetDock() : nullptr;
  if (!dock) return false;
  for (int i = 0; i < dock->ContainerCount(); ++i) {
    CFloaterContainer* container = dock->GetContainer(i);
    // A container may name its current panel before it has made it active:
    // it shows that panel all the same.
    if (HasWindow(container) && ::IsWindowVisible(container->m_hWnd) && container->GetCurrentPanelId() >= 0) {
      return true;
    }
  }
  return false;
}

bool ProgramFrameNeighbours::PanelContainerName(CWnd* window, CString& name) {
  auto* container = dynamic_cast<CFloaterContainer*>(window ? CWnd::FromHandlePermanent(window->m_hWnd) : nullptr);
  // On false the caller's name is left as it was.
  if (!container || !LiveManager()) return false;
  name = GetPanelName(container->GetCurrentPanelId());
  return true;
}

CWnd* ProgramFrameNeighbours::SiteWindow() {
  CorvelApp* app = GetCorvelApp();
  CWnd* site = app ? app->Services().GetSiteFrame() : nullptr;
  return HasWindow(site) ? site : nullptr;
}

CWnd* ProgramFrameNeighbours::SiteContainer() {
  CFloaterManager* manager = LiveManager();
  CFloaterContainer* container = manager ? manager->GetContainerOf(kSiteFilesPanelId) : nullptr;
  return HasWindow(container) ? container : nullptr;
}

CWnd* ProgramFrameNeighbours::FtpLogWindow() {
  // The log need not be a window. The cast gives null for one that is not, and for no log at all.
  auto* log = dynamic_cast<CWnd*>(GetFTPLog());
  return HasWindow(log) ? log : nullptr;
}

CWnd* ProgramFrameNeighbours::FindDialog() {
  SearchContext* context = GetSearchContext();
  auto* dialog = dynamic_cast<CWnd*>(context ? context->Dialog() : nullptr);
  return HasWindow(dialog) ? dialog : nullptr;
}

void ProgramFrameNeighbours::NavigateFrameBrowser(CWnd* frame, const CString& address) {
  auto* document = dynamic_cast<CZCorvelFrame*>(frame);
  if (FrameBrowser* browser = document ? document->GetBrowser(true) : nullptr) browser->Navigate(address);
}
