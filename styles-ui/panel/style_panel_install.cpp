/*
 * Registers the panel's factory and fills the slots through which scripts, the editing view and
 * the style operations reach the panel; removal empties the same slots in the opposite order. The
 * slot functions look the view up at each call, so they can be installed before a panel exists and
 * answer null until then.
 */
#include "engine/css/sheets/style_operations.h"
#include "engine/model/names/attr_ids.h"
#include "engine/view/commands/editing_command_services.h"
#include "script/api/panels/style_panel.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "styles-ui/dialogs/style_name_dialog.h"
#include "styles-ui/panel/style_palette.h"

namespace {

IStylePanel* InstalledStylePanel() { return GetStylePaletteView(); }

IStylesPanelCommands* InstalledStylePanelCommands() { return GetStylePaletteView(); }

// The editing view's CSS bold and italic: the panel takes the formatting
// off the selection's spans.
bool StylePanelRemovesFormatting(CorvelDoc*, int formatting, const CString& value) {
  // Without a view nothing is changed, and false tells the caller so.
  StylePaletteView* view = GetStylePaletteView();
  if (!view) return false;
  view->ApplyStyleAttribute(formatting, value);
  return true;
}

}  // namespace

void InstallStylePanel() {
  RegisterPanelClass(kStylePanelId, []() -> CFloaterFrame* { return new StylePaletteFrame; });
  GetStylePanelNeighbours().panel = InstalledStylePanel;
  EditingCommandServices& editing = GetEditingCommandServices();
  editing.stylesPanel = InstalledStylePanelCommands;
  editing.stylesPanelRemoveFormatting = StylePanelRemovesFormatting;
  // The hooks are copied, changed in one field and set back as a whole, which leaves the other
  // hooks as they were. The editing services above are changed in place through a reference.
  StyleOperationHooks hooks = GetStyleOperationHooks();
  hooks.chooseStyleName = ChooseStyleNameWithDialog;
  SetStyleOperationHooks(hooks);
}

void RemoveStylePanel() {
  StyleOperationHooks hooks = GetStyleOperationHooks();
  hooks.chooseStyleName = nullptr;
  SetStyleOperationHooks(hooks);
  EditingCommandServices& editing = GetEditingCommandServices();
  editing.stylesPanel = nullptr;
  editing.stylesPanelRemoveFormatting = nullptr;
  GetStylePanelNeighbours().panel = nullptr;
  RegisterPanelClass(kStylePanelId, nullptr);
}
