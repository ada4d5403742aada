/*
 * Connects the lower layers to the application object by storing function pointers in their shared
 * tables. InstallAppServiceSlots fills the slots and RemoveAppServiceSlots takes them out again,
 * so the two have to be kept in step when a slot is added. The lambdas that need the application
 * look it up with GetCorvelApp at the time of the call, not when they are installed.
 */
#include "shell/app/services/app_service_slots.h"

#include "engine/document/files/corvel_doc_save_services.h"
#include "foundation/neighbours/app_neighbours.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/window_snapping.h"
#include "shell/app/services/link_hook_slots.h"
#include "shell/app/services/program_help.h"
#include "shell/app/services/temporary_document_slots.h"
#include "shell/controls/choosers/relative_links.h"
#include "shell/dialogs/base/dialog_help.h"

void InstallAppServiceSlots() {
  AppNeighbours& neighbours = GetAppNeighbours();
  // Every user has a data folder of their own here: configuration files the
  // program writes go to the user's copy, never into the program's folder.
  neighbours.isMultiUserConfiguration = [] { return true; };
  neighbours.getUserDataFolder = [](CString& folder) {
    GetCorvelApp()->GetUserDataFolder(folder);
    return true;
  };
  neighbours.getAllUsersDataFolder = [](CString& folder) {
    GetCorvelApp()->GetAllUsersDataFolder(folder);
    return true;
  };
  neighbours.findSiteRootForURL = FindSiteRootForURL;
  // Without an application object no file counts as temporary.
  GetDocumentSaveServices().isTemporaryFile = [](const CString& path) {
    CorvelApp* app = GetCorvelApp();
    return app && app->IsTempFile(path);
  };
  InstallRelativeLinkPathNeighbour();
  InstallLinkHookSlots();
  SetDialogHelpHandler([](DWORD data, UINT command) { GetCorvelApp()->ShowHelp(data, command); });
  InstallTemporaryDocumentSlots();
  // The help follows the resources this application runs with.
  ResetProgramHelp();
  InstallPanelWindowSnapping();
}

// Plain slots are set to null; the link hooks, the temporary documents and the panel snapping have
// remove functions of their own.
void RemoveAppServiceSlots() {
  AppNeighbours& neighbours = GetAppNeighbours();
  neighbours.isMultiUserConfiguration = nullptr;
  neighbours.getUserDataFolder = nullptr;
  neighbours.getAllUsersDataFolder = nullptr;
  neighbours.findSiteRootForURL = nullptr;
  neighbours.makeRelativeLinkPath = nullptr;
  GetDocumentSaveServices().isTemporaryFile = nullptr;
  RemoveLinkHookSlots();
  SetDialogHelpHandler(nullptr);
  RemoveTemporaryDocumentSlots();
  ResetProgramHelp();
  RemovePanelWindowSnapping();
}
