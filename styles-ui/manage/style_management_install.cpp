/*
 * Connects the style management dialogs to the code that opens them, by filling entries in three
 * shared places: the style operation hooks, the editing command services and the style panel's
 * neighbours. The adapters in the unnamed namespace fit each caller's arguments to the dialog
 * functions and do nothing on a null document or folder. Removal clears the same four entries that
 * installation sets.
 */
#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/css/sheets/style_operations.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/view/commands/editing_command_services.h"
#include "script/api/panels/style_panel.h"
#include "styles-ui/manage/style_class_rename.h"
#include "styles-ui/manage/style_management_dialog.h"

namespace {

void ManageStylesOfPage(CWnd* owner, CorvelDoc* doc) {
  std::shared_ptr<StyleFolder> root = doc ? doc->GetStyleLookupTable().GetStyleFolder(true) : nullptr;
  if (root) RunStyleManagementDialog(owner, *root, CString());
}

void EditSheetOfPanel(StyleFolder* folder, const CString& selector, CorvelDoc*) {
  // The folder names its own page document, so the document the panel passes is ignored.
  if (folder) EditStyleSheet(nullptr, *folder, selector, folder->GetPageDocument());
}

void RenameOrDeleteClassOfPanel(CorvelDoc* page, const CString& className, int mode) {
  if (page) ManageClass(nullptr, *page, className, mode);
}

}  // namespace

void InstallStyleManagement() {
  // The hooks are read, changed in one member and set again as a whole, so the other hooks keep
  // their values.
  StyleOperationHooks hooks = GetStyleOperationHooks();
  hooks.runManagementDialog = RunStyleManagementDialog;
  SetStyleOperationHooks(hooks);
  GetEditingCommandServices().runStyleManagement = ManageStylesOfPage;
  StylePanelNeighbours& panel = GetStylePanelNeighbours();
  panel.editStyleSheet = EditSheetOfPanel;
  panel.renameOrDeleteStyle = RenameOrDeleteClassOfPanel;
}

void RemoveStyleManagement() {
  StylePanelNeighbours& panel = GetStylePanelNeighbours();
  panel.editStyleSheet = nullptr;
  panel.renameOrDeleteStyle = nullptr;
  GetEditingCommandServices().runStyleManagement = nullptr;
  StyleOperationHooks hooks = GetStyleOperationHooks();
  hooks.runManagementDialog = nullptr;
  SetStyleOperationHooks(hooks);
}
