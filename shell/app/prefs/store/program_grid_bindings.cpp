/*
 * Connects three hooks of the editing views to the preferences model. Reads and writes of the
 * program's grid convert between GridSettings and the model's GridValues, and the dialog command
 * runs the grid dialog. The frame update converts the values it is given and applies them to the
 * active editor frame. Installing and removing must cover the same three hooks.
 */
#include "shell/app/prefs/store/program_grid_bindings.h"

#include "engine/view/commands/editor_grid.h"
#include "engine/view/commands/grid_commands.h"
#include "engine/view/frame/corvel_frame.h"
#include "shell/app/corvel_app.h"
#include "shell/app/prefs/store/editor_dialog_bindings.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/dialogs/editors/grid_settings_dialog.h"

namespace {

GridSettings SettingsOfGridValues(const GridValues& values) {
  GridSettings settings;
  settings.visible = values.visible;
  settings.resolution = values.resolution;
  settings.units = values.units;
  settings.drawType = values.drawType;
  settings.SetColourText(values.color.text);
  settings.snap = values.snap;
  return settings;
}

void ReadProgramGrid(GridSettings& out) { out.Assign(SettingsOfGridValues(GetPrefsModel().grids.values())); }

void StoreProgramGrid(const GridSettings& settings) {
  PrefsModel& model = GetPrefsModel();
  // Starts from the current values, so whatever the group holds beyond the six fields set here is
  // kept.
  GridValues values = model.grids.values();
  values.visible = settings.visible;
  values.resolution = settings.resolution;
  values.units = settings.units;
  values.drawType = settings.drawType;
  values.color.Set(settings.colourText);
  values.snap = settings.snap;
  model.AssignGrids(values, true);
}

bool RunGridSettingsDialog(CWnd* owner) {
  CorvelDialogGridSettings dialog(owner);
  // Leaving the dialog by anything but OK counts as not run.
  return dialog.DoModal() == IDOK;
}

void HandGridToActiveEditorFrame(const GridValues& values) {
  CorvelApp* app = GetCorvelApp();
  // Without an application, or with an active frame that is not an editor frame, the pointer is
  // null and nothing is updated.
  auto* frame = app ? dynamic_cast<CorvelFrame*>(app->GetActiveFrame()) : nullptr;
  if (frame) frame->ApplyStyleDefaults(SettingsOfGridValues(values));
}

}  // namespace

void InstallProgramGridBindings() {
  GetProgramGridAccess() = ProgramGridAccess{ReadProgramGrid, StoreProgramGrid};
  GetGridCommandServices().runGridSettingsDialog = RunGridSettingsDialog;
  SetActiveEditorFrameGridUpdate(HandGridToActiveEditorFrame);
}

void RemoveProgramGridBindings() {
  // Hooks are taken down in the reverse of the order they were set.
  SetActiveEditorFrameGridUpdate(nullptr);
  GetGridCommandServices().runGridSettingsDialog = nullptr;
  GetProgramGridAccess() = ProgramGridAccess{};
}
