/*
 * Connects the editor dialogs to the preferences model through a table of function pointers.
 * Installing fills the table with two read and two assign functions, one pair for layout
 * conversions and one for the grid. Reading copies model values into the dialog's structure;
 * assigning starts from a copy of the model's values, changes the fields the dialog covers and
 * hands the copy back to the model. A stored grid is then also passed to the frame's receiver, if
 * one is set.
 */
#include "shell/app/prefs/store/editor_dialog_bindings.h"

#include "shell/app/prefs/store/prefs_model.h"
#include "shell/dialogs/editors/editor_dialog_services.h"

namespace {

ActiveEditorFrameGridUpdate activeFrameGridUpdate = nullptr;

void ReadConversion(LayoutConversion kind, LayoutConversionSettings& settings) {
  const LayoutValues& layout = GetPrefsModel().layout;
  if (kind == LayoutConversion::kLayersToTable) {
    // The initializer goes by position, so its order must match the members of
    // LayoutConversionSettings. Two swapped flags would still compile.
    settings = {layout.devolveShowGrids,         layout.devolveSnapToGrid,      layout.devolvePreventOverlaps,
                layout.devolveShowLayersPalette, layout.devolveTransparentGIFs, layout.devolveCenterTable,
                layout.devolveMostAccurate,      layout.devolveCollapsibleWidth};
  } else {
    // This direction has only four settings; the reset gives the others their defaults instead of
    // what the caller's structure held before.
    settings = LayoutConversionSettings{};
    settings.showGrid = layout.evolveShowGrids;
    settings.snapToGrid = layout.evolveSnapToGrid;
    settings.preventOverlaps = layout.evolvePreventOverlaps;
    settings.showLayersPanel = layout.evolveShowLayersPalette;
  }
}

void AssignConversion(LayoutConversion kind, const LayoutConversionSettings& settings) {
  PrefsModel& model = GetPrefsModel();
  // Working on a copy of all current values keeps the opposite direction's fields: storing a
  // layers-to-table conversion leaves the evolve fields as they were.
  LayoutValues layout = model.layout.values();
  if (kind == LayoutConversion::kLayersToTable) {
    layout.devolveShowGrids = settings.showGrid;
    layout.devolveSnapToGrid = settings.snapToGrid;
    layout.devolvePreventOverlaps = settings.preventOverlaps;
    layout.devolveShowLayersPalette = settings.showLayersPanel;
    layout.devolveTransparentGIFs = settings.transparentGIFs;
    layout.devolveCenterTable = settings.centreTable;
    layout.devolveMostAccurate = settings.mostAccurate;
    layout.devolveCollapsibleWidth = settings.collapsibleWidth;
  } else {
    layout.evolveShowGrids = settings.showGrid;
    layout.evolveSnapToGrid = settings.snapToGrid;
    layout.evolvePreventOverlaps = settings.preventOverlaps;
    layout.evolveShowLayersPalette = settings.showLayersPanel;
  }
  model.AssignLayoutPrefs(layout, true);
}

void ReadGrids(GridDialogValues& settings) {
  const GridValues& grids = GetPrefsModel().grids;
  // Also filled by position. The colour travels as text, and AssignGrids turns it back with Set.
  settings = {grids.visible, grids.resolution, grids.units, grids.drawType, grids.color.text, grids.snap};
}

void AssignGrids(const GridDialogValues& settings) {
  PrefsModel& model = GetPrefsModel();
  GridValues grids = model.grids.values();
  grids.visible = settings.visible;
  grids.resolution = settings.spacing;
  grids.units = settings.units;
  grids.drawType = settings.drawType;
  grids.color.Set(settings.colorText);
  grids.snap = settings.snap;
  model.AssignGrids(grids, true);
  // Runs after the model has taken the grid and passes the model's own values, so the frame gets
  // what the model now holds.
  if (activeFrameGridUpdate) activeFrameGridUpdate(model.grids.values());
}

}  // namespace

void InstallEditorDialogServices() {
  EditorDialogServices& services = GetEditorDialogServices();
  services.readConversion = ReadConversion;
  services.assignConversion = AssignConversion;
  services.readGrids = ReadGrids;
  services.assignGrids = AssignGrids;
}

// Empties the whole table but leaves the frame's receiver, which has to be cleared separately with
// a null update.
void RemoveEditorDialogServices() { GetEditorDialogServices() = EditorDialogServices{}; }

void SetActiveEditorFrameGridUpdate(ActiveEditorFrameGridUpdate update) { activeFrameGridUpdate = update; }
