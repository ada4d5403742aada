#include "shell/program/wiring/styles_ui_wiring.h"

#include "script/menus/frames/program_menus.h"
#include "script/menus/js_menu_manager.h"
#include "shell/controls/buttons/color_button.h"
#include "shell/controls/buttons/menu_button.h"
#include "styles-ui/manage/style_management_dialog.h"
#include "styles-ui/panel/style_palette.h"
#include "styles-ui/picker/picker_runs.h"

namespace {

HMENU FindScriptMenu(const CString& name) {
  const JSMenuManager* menus = ProgramMenuManager();
  return menus ? menus->FindMenu(name) : nullptr;
}

}  // namespace

void WireStylesUi() {
  CColorButton::SetPicker(MakeColorPickerPopup);
  CMenuButton::SetMenuFinder(FindScriptMenu);
  InstallStylePanel();
  InstallStyleManagement();
}

void UnwireStylesUi() {
  RemoveStyleManagement();
  RemoveStylePanel();
  CMenuButton::SetMenuFinder(nullptr);
  CColorButton::SetPicker(nullptr);
}
