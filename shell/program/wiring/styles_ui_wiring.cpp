#include "shell/program/wiring/styles_ui_wiring.h"

#include "SiteFTP/definitions/commands/site_file_commands.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "engine/css/sheets/style_operations.h"
#include "foundation/strings/string_tables.h"
#include "script/api/editing/formatting_natives.h"
#include "script/menus/frames/program_menus.h"
#include "script/menus/js_menu_manager.h"
#include "script/menus/toolbars/toolbar_window_services.h"
#include "shell/controls/buttons/color_button.h"
#include "shell/controls/buttons/menu_button.h"
#include "shell/dialogs/questions/custom_message_dialog.h"
#include "styles-ui/dialogs/style_attach_dialog.h"
#include "styles-ui/htmlstyles/html_style_palette.h"
#include "styles-ui/manage/style_management_dialog.h"
#include "styles-ui/panel/style_apply.h"
#include "styles-ui/panel/style_palette.h"
#include "styles-ui/picker/picker_runs.h"

namespace {

HMENU FindScriptMenu(const CString& name) {
  const JSMenuManager* menus = ProgramMenuManager();
  return menus ? menus->FindMenu(name) : nullptr;
}

// The scripts' class and id changes: on the element named, else on the
// page's selection, as the styles panel applies them; its rows follow.
void ApplyStyleForScript(CorvelDoc* page, Run* element, const CString& value, int attributeId, bool newSpan) {
  if (!page) return;
  StyleApplyRequest request;
  request.attributeId = attributeId;
  request.value = value;
  request.element = element;
  request.newSpan = newSpan;
  ApplyStyleToSelection(*page, request);
  if (StylePaletteView* panel = GetStylePaletteView()) panel->SyncClassListSelection();
}

// The site's copy of a sheet comes down over the local one unasked; a
// sheet the server does not have is left to the dialog's missing-sheet
// question, a failed transfer is told.
void FetchSiteSheet(CSiteInfo& site, const CString& path) {
  const int result = site.GetFile(path, false, true, true);
  if (result != 0 && result != kFileNotListed) SiteFileCommands::ShowFileMessage(path, kMessageTransferFailed);
}

constexpr int kMakeWritableQuestion = 11217;
constexpr int kMakeWritableAnswer = 10066;
constexpr int kLeaveReadOnlyAnswer = 10068;

// A style changed in a read-only sheet file: the user makes the file
// writable, or the change is not made.
bool ConfirmMakeWritable(const CString& path) {
  CString question;
  FormatNumberedString(question, kMakeWritableQuestion, path.GetString());
  CustomMessageDialog ask(question, LookupNumberedString(kMakeWritableAnswer),
                          LookupNumberedString(kLeaveReadOnlyAnswer), nullptr, kCustomMessageTemplate);
  return ask.DoModal() == IDOK;
}

// The class styles the CSS styles panel lists for the page.
int StylePanelStyleCount() {
  StylePaletteView* panel = GetStylePaletteView();
  return panel ? panel->ClassNameCount() : 0;
}

}  // namespace

void WireStylesUi() {
  CColorButton::SetPicker(MakeColorPickerPopup);
  CMenuButton::SetMenuFinder(FindScriptMenu);
  InstallStylePanel();
  InstallHStylePanel();
  InstallStyleManagement();
  GetFormattingNeighbours().applyStyle = ApplyStyleForScript;
  GetStyleAttachNeighbours().fetchSiteSheet = FetchSiteSheet;
  StyleOperationHooks hooks = GetStyleOperationHooks();
  hooks.confirmMakeWritable = ConfirmMakeWritable;
  SetStyleOperationHooks(hooks);
  GetToolbarWindowServices().stylePanelStyleCount = StylePanelStyleCount;
}

void UnwireStylesUi() {
  GetToolbarWindowServices().stylePanelStyleCount = nullptr;
  StyleOperationHooks hooks = GetStyleOperationHooks();
  hooks.confirmMakeWritable = nullptr;
  SetStyleOperationHooks(hooks);
  GetStyleAttachNeighbours().fetchSiteSheet = nullptr;
  GetFormattingNeighbours().applyStyle = nullptr;
  RemoveStyleManagement();
  RemoveHStylePanel();
  RemoveStylePanel();
  CMenuButton::SetMenuFinder(nullptr);
  CColorButton::SetPicker(nullptr);
}
