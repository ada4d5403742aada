/*
 * Fills the script layer's frame slots: the open frames, the command target, the
 * source-beside-design test, the selected table, the grid spacing and the live plug-in properties.
 * Small lookups are made here, while the table, grid and plug-in functions come from the
 * neighbouring wiring sources. Wiring and unwiring touch the same slots, so a slot added to one
 * has to be added to the other.
 */
#include "shell/program/wiring/script_api_frame_wiring.h"

#include <vector>

#include "engine/view/frame/corvel_frame.h"
#include "engine/view/view/corvel_view.h"
#include "script/api/application/interface/command_target.h"
#include "script/api/forms/plugin_properties.h"
#include "script/api/frame/api_neighbours.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_evaluate.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/program/wiring/script_api_frame_grid.h"
#include "shell/program/wiring/script_api_frame_plugins.h"
#include "shell/program/wiring/script_api_frame_tables.h"

namespace {

// Before the program or its frame manager exists the answer is an empty list, so callers can loop
// over it without a check.
std::vector<CorvelFrame*> ManagedFrames() {
  CorvelApp* app = GetCorvelApp();
  CorvelFrameManager* manager = app ? app->GetFrameManager() : nullptr;
  return manager ? manager->Frames() : std::vector<CorvelFrame*>{};
}

// The toolbar pass's batch of condition results is also the span in which
// selection queries are kept.
bool ToolbarPassCaching() { return IsEvaluationCaching(); }

// The page's first view leads to its frame, but the frame's active view must show this same page
// as well. If the frame is split while another document is active in it, the answer for this page
// is false.
bool ShowsSourceBesideDesign(CorvelDoc* page) {
  CView* view = FindFirstDocOfKind(page, false);
  auto* frame = view ? dynamic_cast<CorvelFrame*>(view->GetParentFrame()) : nullptr;
  CorvelView* active = frame ? CorvelView::CastToCorvelView(frame->GetActiveView()) : nullptr;
  return active && active->GetCorvelDocument() == page && frame->ShownViews() == kSourceAndDesignViews;
}

}  // namespace

void WireScriptApiFrame() {
  ScriptApiNeighbours& n = GetScriptApiNeighbours();
  n.documentFrames = ManagedFrames;
  n.applicationCommandTarget = FocusCommandTarget;
  n.applicationCommandEnabled = IsCommandEnabledAtTarget;
  n.selectionQueriesCached = ToolbarPassCaching;
  n.showsSourceBesideDesign = ShowsSourceBesideDesign;
  n.selectedTable = ViewSelectedTable;
  n.selectedTableExtents = ViewSelectedTableExtents;
  n.frameGridSpacing = ReadFrameGridSpacing;
  n.setFrameGridSpacing = ApplyFrameGridSpacing;
  n.saveGridSpacing = StoreGridSpacing;
  PluginPropertyNeighbours& plugins = GetPluginPropertyNeighbours();
  plugins.read = ReadLivePluginProperty;
  plugins.write = WriteLivePluginProperty;
}

// These slots are cleared singly because GetScriptApiNeighbours() also carries firstViewRects,
// which the command wiring sets. The plug-in slots are replaced as a whole.
void UnwireScriptApiFrame() {
  ScriptApiNeighbours& n = GetScriptApiNeighbours();
  n.documentFrames = nullptr;
  n.applicationCommandTarget = nullptr;
  n.applicationCommandEnabled = nullptr;
  n.selectionQueriesCached = nullptr;
  n.showsSourceBesideDesign = nullptr;
  n.selectedTable = nullptr;
  n.selectedTableExtents = nullptr;
  n.frameGridSpacing = nullptr;
  n.setFrameGridSpacing = nullptr;
  n.saveGridSpacing = nullptr;
  GetPluginPropertyNeighbours() = PluginPropertyNeighbours{};
}
