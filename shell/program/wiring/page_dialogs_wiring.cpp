/*
 * Fills callback slots owned by the engine, script and server layers with functions that open
 * concrete dialogs, so those layers can raise a dialog without naming its class. WirePageDialogs
 * stores the functions and UnwirePageDialogs clears the same slots in reverse. Small adapters
 * stand in between where a slot's signature differs from the dialog's: they drop an argument, fix
 * a flag or copy the chosen fields into the caller's type. The service objects holding the slots
 * are shared, so other wiring may own other fields of the same object.
 */
#include "shell/program/wiring/page_dialogs_wiring.h"

#include "dialogs/assets/insert_shared_asset_dialog.h"
#include "dialogs/assets/mult_shared_asset_props_dialog.h"
#include "dialogs/assets/shared_asset_props_dialog.h"
#include "dialogs/images/alt_text_prompts.h"
#include "dialogs/images/image_properties_command.h"
#include "dialogs/links/insert_link_dialog.h"
#include "dialogs/pageprops/page_props_sheet.h"
#include "dialogs/small/edit_commands_dialog.h"
#include "dialogs/small/list_properties_prompt.h"
#include "dialogs/small/spelling_prompt.h"
#include "dialogs/small/tracing_adjust_dialog.h"
#include "dialogs/small/value_dialog.h"
#include "dialogs/tables/table_property_sheet.h"
#include "engine/view/commands/editing_command_services.h"
#include "engine/view/commands/object_command_services.h"
#include "engine/view/commands/tracing_commands.h"
#include "engine/view/drop/drop_services.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/services/view_shell_services.h"
#include "engine/view/spelling/spelling_dialog.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/editing/clipboard_natives.h"
#include "script/api/editing/editing_natives.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/templates/template_natives.h"
#include "script/menus/frames/program_menus.h"
#include "script/menus/js_menu_manager.h"
#include "server/admin/records/shared_asset.h"
#include "server/admin/roles/role_sheet_neighbours.h"

namespace {

// Modal over the frame whose page it edits.
void ShowFramePageProperties(CorvelFrame& frame, int page) { ShowPagePropertiesDialog(&frame, &frame, page); }

// The slot returns nothing, so the dialog's answer is dropped here.
void AdjustTracingImage(CorvelView& view) {
  AdjustDialog dialog(view, nullptr);
  dialog.DoModal();
}

// Without a menu manager the answer is 0 and names is left untouched, so asking too early or too
// late looks like an empty command list.
int ProgramUserCommandNames(CStringArray& names) {
  JSMenuManager* menus = ProgramMenuManager();
  return menus ? menus->GetFormatCommandNames(names) : 0;
}

void RunEditCommands() {
  EditCommands dialog(nullptr);
  dialog.DoModal();
}

// The dialog fills a local record, of which four fields are carried over: altText becomes text and
// locked becomes keepLinked. When the dialog answers false, choice keeps what the caller had in
// it.
bool ChooseSharedAsset(int kind, SharedAssetChoice& choice) {
  SharedAsset asset;
  if (!RunInsertSharedAssetDialog(asset, kind)) return false;
  choice.kind = asset.kind;
  choice.address = asset.address;
  choice.text = asset.altText;
  choice.keepLinked = asset.locked;
  return true;
}

bool EditAssetProperties(CWnd* owner, SharedAsset& asset, CZGroupSettings* role) {
  return RunSharedAssetPropsDialog(owner, asset, role);
}

// The records are handed over as raw pointers, so they must stay alive until the modal dialog has
// closed. Any way out but OK gives false.
bool EditSeveralAssetProperties(CWnd* owner, int kind, const std::vector<SharedAsset*>& assets, CZGroupSettings* role) {
  MultSharedAssetPropsDialog dialog(owner, kind, assets, role);
  return dialog.DoModal() == IDOK;
}

}  // namespace

// Each assignment overwrites the slot without keeping its former value, so unwiring can only empty
// it, not restore an earlier handler.
void WirePageDialogs() {
  ApplicationNeighbours& application = GetApplicationNeighbours();
  application.showPictureProperties = ShowSelectedImageProperties;
  // One sheet serves both slots: false opens it for the table, true for the cell.
  application.showTableProperties = [](CView* view) { ShowTableProperties(view, false); };
  // The slot's own flag is not used; the true passed on is fixed.
  application.showCellProperties = [](CView* view, bool) { ShowTableProperties(view, true); };
  GetObjectCommandServices().imageProperties = [](CorvelView& view, Run* image) {
    ShowImagePropertiesDialog(view, image);
  };
  GetDropServices().promptAltTextForRole = PromptAltTextForRole;
  GetDropServices().askImageAccessibility = AskDroppedImageAccessibility;
  // This slot passes a document, which is ignored, and -1 goes to the dialog in place of a
  // caller's value. The clipboard slot below takes the function directly, so there the caller
  // chooses the argument.
  GetEditingNeighbours().insertLinkDialog = [](CorvelDoc*) { ShowInsertLinkDialog(-1); };
  GetClipboardNeighbours().insertLinkDialog = ShowInsertLinkDialog;
  GetEditingCommandServices().listPropertiesDialog = ProgramListPropertiesDialog;
  GetSpellingDialogHooks().makeDialog = MakeProgramSpellingDialog;
  GetViewShellServices().isSpellingDialog = IsProgramSpellingDialog;
  GetTracingImageCommandServices().adjustDialog = AdjustTracingImage;
  GetTracingImageCommandServices().pageProperties = ShowFramePageProperties;
  GetEditingCommandServices().editValue = EditNumberedValue;
  GetScriptApiNeighbours().promptForText = PromptForScriptText;
  SetUserCommandNamesSource(ProgramUserCommandNames);
  application.runEditCommandsDialog = RunEditCommands;
  GetTemplateNeighbours().sharedAssetDialog = ChooseSharedAsset;
  GetRoleSheetNeighbours().editAssetProperties = EditAssetProperties;
  GetRoleSheetNeighbours().editSeveralAssetProperties = EditSeveralAssetProperties;
}

// Each slot set in WirePageDialogs has its null here. A slot added there needs a line here too, or
// it would go on pointing at its dialog after the unwiring.
void UnwirePageDialogs() {
  GetRoleSheetNeighbours().editSeveralAssetProperties = nullptr;
  GetRoleSheetNeighbours().editAssetProperties = nullptr;
  GetTemplateNeighbours().sharedAssetDialog = nullptr;
  GetApplicationNeighbours().runEditCommandsDialog = nullptr;
  SetUserCommandNamesSource(nullptr);
  GetScriptApiNeighbours().promptForText = nullptr;
  GetEditingCommandServices().editValue = nullptr;
  GetTracingImageCommandServices().pageProperties = nullptr;
  GetTracingImageCommandServices().adjustDialog = nullptr;
  GetViewShellServices().isSpellingDialog = nullptr;
  GetSpellingDialogHooks().makeDialog = nullptr;
  GetEditingCommandServices().listPropertiesDialog = nullptr;
  GetClipboardNeighbours().insertLinkDialog = nullptr;
  GetEditingNeighbours().insertLinkDialog = nullptr;
  GetDropServices().askImageAccessibility = nullptr;
  GetDropServices().promptAltTextForRole = nullptr;
  GetObjectCommandServices().imageProperties = nullptr;
  ApplicationNeighbours& application = GetApplicationNeighbours();
  application.showCellProperties = nullptr;
  application.showTableProperties = nullptr;
  application.showPictureProperties = nullptr;
}
