/*
 * Carries requests from the rest of the program to a site window that may not exist. One
 * registered target receives the view switches, the time-out, the layout and the shutdown; without
 * it those steps are skipped, while settings still go into CSites and the panel is still asked for
 * through the floater manager.
 */
#include "siteviews/shared/entry/site_window_entry.h"

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_map/site_map_view.h"
#include "engine/view/frame/corvel_frame.h"
#include "platform/win/input/activation.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/frames/program_frame_neighbours.h"
#include "shell/app/prefs/dialog/site_preferences_run.h"
#include "shell/controls/panels/manager/floater_manager.h"

namespace {

constexpr int kBothFileViewsMode = 3;

// Not owned: whoever registers the target keeps it alive until it is replaced, cleared or shut
// down.
SiteWindowEntryTarget* entryTarget = nullptr;

}  // namespace

void SetSiteWindowEntryTarget(SiteWindowEntryTarget* target) { entryTarget = target; }
SiteWindowEntryTarget* GetSiteWindowEntryTarget() { return entryTarget; }

int ShowSiteFilesPanel(int viewMode) {
  CFloaterManager* manager = GetFloaterManager();
  if (viewMode == kBothFileViewsMode) {
    if (manager) manager->ShowFloater(kSiteFilesPanelId, 0, CString());
    FocusActiveDocumentFrame();
    return 1;
  }
  if (manager) manager->ShowFloater(kSiteFilesPanelId, 1, CString());
  // Mode 0 never switches. With m_SiteBarMode at 1, mode 1 does nothing more and mode 2 switches.
  if (entryTarget && viewMode != 0 && viewMode != CSites::Get().m_SiteBarMode) entryTarget->SwitchToViewMode(viewMode);
  return 1;
}

void FocusActiveDocumentFrame() {
  CorvelApp* app = GetCorvelApp();
  CorvelFrameManager* frames = app ? app->GetFrameManager() : nullptr;
  CorvelFrame* frame = frames ? frames->GetActiveFrame() : nullptr;
  // A frame can remain listed after its window is gone, so the handle itself is tested too.
  if (!frame || !frame->m_hWnd || !::IsWindow(frame->m_hWnd)) return;
  frames->ActivateFrame(frame);
  CWnd* topLevel = frame->GetTopLevelParent();
  ::SetForegroundWindow(topLevel ? topLevel->m_hWnd : frame->m_hWnd);
  frame->SetFocus();
}

void ApplySitePreferences(const SitePreferencesRun& run) {
  CSites& sites = CSites::Get();
  sites.m_HideDependentDialogOnGet = run.hideDependentsOnGet != 0;
  sites.m_HideDependentDialogOnPut = run.hideDependentsOnPut != 0;
  sites.m_UseDisconnectTimer = run.useDisconnectTimer != 0;
  sites.m_DisconnectTime = run.disconnectTime;
  sites.m_FirewallPort = run.firewallPort;
  sites.m_FirewallHost = run.firewallHost;
  sites.m_SaveBeforePut = run.saveBeforePut != 0;
  sites.m_AutoDismissDialogs = run.autoDismissDialogs != 0;
  sites.m_AutoDismissTime = run.autoDismissTime;
  const bool localOnLeft = run.localViewOnLeft != 0;
  const bool primaryLocal = run.primaryViewIsLocal != 0;
  // Compared before the new values are stored; afterwards the two sides would be equal and the
  // layout would never be redone.
  const bool layoutChanged = localOnLeft != sites.m_LocalViewOnLeft || primaryLocal != sites.m_PrimaryViewIsLocal;
  if (layoutChanged) {
    sites.m_LocalViewOnLeft = localOnLeft;
    sites.m_PrimaryViewIsLocal = primaryLocal;
  }
  if (!entryTarget) return;
  entryTarget->SetTransferTimeout(run.transferTimeout);
  // Runs after both settings are stored, so the target finds the new values in CSites.
  if (layoutChanged) entryTarget->LayOutAgain();
}

BOOL AreSelectedLinksVisible() {
  SiteMapPaneParts* parts = GetSiteMapPaneParts();
  if (!parts) return TRUE;
  // One hidden node decides; an empty selection falls through to TRUE.
  for (const bool hidden : parts->SelectedNodesHidden()) {
    if (hidden) return FALSE;
  }
  return TRUE;
}

void ShutdownSiteWindow() {
  SiteWindowEntryTarget* target = entryTarget;
  // Cleared before the call, so a request made during Shutdown finds no target and a second exit
  // call does nothing.
  entryTarget = nullptr;
  if (target) target->Shutdown();
}
