/*
 * Gives the editing commands their dialogs, role rules, clipboard check and tip hiding through
 * EditingCommandServices. Two entries are adapters written here, and the rest point straight at
 * functions of other parts. Unwiring replaces the whole table with a default one.
 */
#include "shell/program/wiring/engine_view_wiring.h"

#include <string_view>

#include "engine/view/commands/editing_command_services.h"
#include "platform/commctrl/tooltip.h"
#include "platform/win/input/activation.h"
#include "platform/win/windows/window_class_name.h"
#include "script/api/roles/role_permissions.h"
#include "script/api/roles/role_settings.h"
#include "shell/controls/shared/scratch_document.h"
#include "shell/dialogs/editors/add_rows_columns_dialog.h"
#include "styles-ui/picker/picker_runs.h"

namespace {

// Picks out tooltips by window class name. It returns TRUE for other windows too, because FALSE
// would end the enumeration.
BOOL CALLBACK PopTip(HWND window, LPARAM) {
  char16_t name[32] = {};
  if (::GetClassNameW(window, name, 32) > 0 && std::u16string_view(name) == TOOLTIPS_CLASSW)
    ::SendMessageW(window, TTM_POP, 0, 0);
  return TRUE;
}

// The program's tips are the tooltip controls' (each a top-level popup).
void HidePopupTips() { ::EnumWindows(&PopTip, 0); }

// Translates the settings into the dialog's numbers and back: two rows after the current one go in
// as mode 0, position 1, count 2. Cancelling leaves the settings untouched; the split flag and the
// span limits only go in.
bool RunRowsColumnsDialog(CWnd* owner, RowsColumnsSettings& settings) {
  InsertRowsColumnsRecord record;
  record.mode = settings.columns ? 1 : 0;
  record.position = settings.before ? 0 : 1;
  record.count = settings.count;
  record.splitCell = settings.split;
  record.cellRows = settings.rowSpanLimit;
  record.cellColumns = settings.columnSpanLimit;
  CorvelDialogAddRowsColumns dialog(record, owner);
  if (dialog.DoModal() != IDOK) return false;
  settings.columns = record.mode == 1;
  settings.before = record.position == 0;
  settings.count = record.count;
  return true;
}

}  // namespace

void WireEngineView() {
  EditingCommandServices& editing = GetEditingCommandServices();
  editing.hidePopupTips = HidePopupTips;
  editing.clipboardHasScratchFormat = ClipboardHasScratchFormat;
  editing.useCssForCurrentRole = GetUseCSSForCurrentRole;
  editing.roleAllowsChange = RoleAllowsChange;
  editing.runColorPicker = RunColorPickerAt;
  editing.rowsColumnsDialog = RunRowsColumnsDialog;
}

void UnwireEngineView() { GetEditingCommandServices() = EditingCommandServices(); }
