/*
 * Connects the panels and the preview to the script menus, the insert bar, the extension panels
 * and the open documents. The script menus and the application object are looked up when a slot is
 * called, not when it is wired, so wiring may run before they exist. The panel services are
 * copied, changed and installed again, while the preview services are changed in place.
 */
#include "shell/program/wiring/document_services_panels.h"

#include "SiteFTP/transfer/dependent_files.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/commands/preview_services.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/win_app.h"
#include "script/menus/frames/program_menus.h"
#include "script/menus/insert_bar/pod_frame.h"
#include "script/menus/js_menu_manager.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/frame_script_menus.h"
#include "shell/controls/panels/extension/extension_panels.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/dialogs/optional/warning_dialogs.h"

namespace {

HACCEL MenuAccelerators(const CString& menuName) {
  JSMenuManager* menus = ProgramMenuManager();
  // Before there is a menu manager the answer is a null table, which means no accelerators.
  return menus ? menus->CreateAcceleratorTable(menuName) : nullptr;
}

bool InsertPanelSize(SIZE& size) {
  auto* insertBar = dynamic_cast<CPodFrame*>(FindFloaterByID(kInsertBarPanelId, false));
  // The size is written just when the insert bar is found and has the expected class. Otherwise
  // the caller's value stays and false says so.
  if (!insertBar) return false;
  size = insertBar->GetInsertBarDefaultSize();
  return true;
}

// The script menus install their hooks after the panels start.
bool ScriptMenuCommand(UINT id) {
  // The hook is therefore read on each call. A copy taken during wiring could still be null and
  // would stay so. Without a hook the command counts as not handled.
  auto run = GetFrameScriptMenuHooks().runItem;
  return run && run(id);
}

void ScriptMenuUpdate(CCmdUI* ui) {
  if (auto update = GetFrameScriptMenuHooks().updateItem) update(ui);
}

// The optional question with a Help button.
constexpr UINT kPreviewQuestionTemplate = 603;

int AskDocPanelsRememberedQuestion(int textId, int helpId, const CString& name) {
  // The text is looked up by number and the name is passed beside it. The caller gets the dialog's
  // own result code.
  CorvelWarningHelpDialog question(name, CString(LookupNumberedString(textId)), CString(), CString(u"Cancel"),
                                   kPreviewQuestionTemplate, AfxGetMainWnd(), TRUE, TRUE, -1, -1, helpId);
  return static_cast<int>(question.DoModal());
}

std::vector<CString> PreviewDependentFiles(CorvelDoc* doc) {
  // A document that has never been saved has no path to collect from, so it gives an empty list,
  // as a null document does.
  if (!doc || doc->GetPathName().IsEmpty()) return {};
  DependentFilesMgr collector(doc->GetPathName());
  // The preview finds and saves open pages by these paths.
  collector.LimitToLocalRoot();
  // The limit is set before this call so that it is in force while the files are gathered.
  collector.CollectDependents();
  return collector.Dependents();
}

}  // namespace

void WirePanelAndPreviewServices() {
  // Starting from the installed services keeps members that are set elsewhere; a new empty object
  // would wipe them out.
  PanelServices panels = GetPanelServices();
  panels.menuAccelerators = MenuAccelerators;
  panels.extensionTitle = [](int panelId, CString& title) {
    // The title function's outcome is judged by the string: an empty title is reported as false,
    // meaning there is none.
    GetExtensionPanelTitle(panelId, title);
    return !title.IsEmpty();
  };
  // The slot takes the panel first and the size second, the function the other way round, so the
  // lambda swaps them.
  panels.extensionSize = [](int panelId, SIZE& size) { return GetExtensionPanelSize(size, panelId); };
  panels.insertPanelSize = InsertPanelSize;
  panels.scriptMenuCommand = ScriptMenuCommand;
  panels.scriptMenuUpdate = ScriptMenuUpdate;
  InstallPanelServices(panels);

  PreviewServices& preview = GetPreviewServices();
  preview.findOpenDocument = [](const CString& path) -> CorvelDoc* {
    // The application object is checked on each call, so a preview made without one finds no open
    // document and records no temporary file.
    CorvelApp* app = GetCorvelApp();
    return app ? app->FindOpenDocument(path) : nullptr;
  };
  preview.recordTemporaryFile = [](const CString& path) {
    if (CorvelApp* app = GetCorvelApp()) app->AddTempFile(path);
  };
  preview.askRememberedQuestion = AskDocPanelsRememberedQuestion;
  preview.dependentFiles = PreviewDependentFiles;
}

void UnwirePanelAndPreviewServices() {
  // The copy has to be installed again below, because clearing members of the local object alone
  // changes nothing for the panels.
  PanelServices panels = GetPanelServices();
  panels.menuAccelerators = nullptr;
  panels.extensionTitle = nullptr;
  panels.extensionSize = nullptr;
  panels.insertPanelSize = nullptr;
  panels.scriptMenuCommand = nullptr;
  panels.scriptMenuUpdate = nullptr;
  InstallPanelServices(panels);

  // Just the four members set here are cleared. The two browser members of the same object belong
  // to WireBrowser and UnwireBrowser.
  PreviewServices& preview = GetPreviewServices();
  preview.findOpenDocument = nullptr;
  preview.recordTemporaryFile = nullptr;
  preview.askRememberedQuestion = nullptr;
  preview.dependentFiles = nullptr;
}
