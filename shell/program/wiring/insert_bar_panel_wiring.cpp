/*
 * Lends the insert bar panel the program's services and registers the factory that makes the
 * panel, then takes both back at the end. The reload calls are copied out of the script host's
 * services when WireInsertBarPanel runs, so those must be filled in by then. The other calls look
 * up the frame, container or manager each time they are made and do nothing or answer false when
 * it is not there.
 */
#include "shell/program/wiring/insert_bar_panel_wiring.h"

#include <vector>

#include "engine/view/frame/corvel_frame.h"
#include "extensions-ui/ui_documents.h"
#include "script/menus/insert_bar/pod_doc.h"
#include "script/menus/insert_bar/pod_frame.h"
#include "script/menus/insert_bar/pod_panel_services.h"
#include "script/runtime/script_host.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/panel_theme.h"

namespace {

// Tab mode gives every shown category a tab of the container; the picker
// mode gives the panel back its single tab.
void RebuildContainer(CFloaterFrame* panel) {
  auto* bar = dynamic_cast<CPodFrame*>(panel);
  // A null panel or one of another class leaves bar null, and the condition keeps GetParent from
  // being called on it.
  auto* container = bar ? dynamic_cast<CFloaterContainer*>(bar->GetParent()) : nullptr;
  if (!container || !bar->Doc()) return;
  if (bar->UsesTabs()) {
    CStringArray names;
    std::vector<bool> enabled;
    bar->Doc()->ListCategories(names, enabled);
    std::vector<CString> labels;
    for (int i = 0; i < names.GetSize(); ++i) labels.push_back(names[i]);
    container->SetNamedTabs(kInsertBarPanelId, bar, labels);
    container->SetCategoryTabsInHeader(true);
    container->SetActivePanel(bar, bar->ActiveName());
  } else {
    container->SetCategoryTabsInHeader(false);
    // The named tabs went in under the one panel id, so tabs are removed until RemoveTab answers
    // false. AttachPanel has to follow the loop, or the loop would take the single tab away again.
    while (container->RemoveTab(kInsertBarPanelId)) {
    }
    container->AttachPanel(bar);
    container->SetActivePanel(bar, CString());
  }
  container->LayoutTabs();
  container->FitPanel();
}

bool PanelSystemBusy() {
  const CFloaterManager* manager = GetFloaterManager();
  return manager && manager->IsBusy();
}

void PaintBackground(CDC* dc, const RECT& rect, bool) { ThemeFillPanelBackground(dc, rect, POINT{0, 0}); }

bool FrameDisablesPanels(CWnd* frame) {
  const auto* page = dynamic_cast<CorvelFrame*>(frame);
  return page && page->HasAuxiliaryView() && page->AuxiliaryViewIsSpecial();
}

}  // namespace

void WireInsertBarPanel() {
  PodPanelServices& panel = GetPodPanelServices();
  panel.reloadMenus = GetScriptHostServices().reloadMenus;
  panel.reloadToolbars = GetScriptHostServices().reloadToolbars;
  panel.reloadExtensionDialogs = RefreshAllUIDocuments;
  panel.rebuildContainer = RebuildContainer;
  panel.panelSystemBusy = PanelSystemBusy;
  panel.paintPanelBackground = PaintBackground;
  panel.frameDisablesPanels = FrameDisablesPanels;
  RegisterPanelClass(kInsertBarPanelId, []() -> CFloaterFrame* { return new CPodFrame; });
}

void UnwireInsertBarPanel() {
  // The factory goes before the services, so no new panel is made over an emptied table.
  RegisterPanelClass(kInsertBarPanelId, nullptr);
  GetPodPanelServices() = PodPanelServices();
}
