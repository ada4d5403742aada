/*
 * Installs the program's side of the script runtime: host services first, then the translation,
 * command and toolbar hooks, the node creators, and last the tables for views, focus, menu host
 * and behavior links. These are global tables of function pointers, and the functions here that
 * need the application or a manager look it up at each call, giving false, null or no action when
 * it is missing. Unwiring drops the extension objects first and then clears the groups in reverse
 * order.
 */
#include "shell/program/wiring/script_runtime_wiring.h"

#include "engine/markup/formatting/source_format_profile.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/services/view_services.h"
#include "script/commands/command_document.h"
#include "script/commands/command_map.h"
#include "script/documents/document_scripts.h"
#include "script/extensions/extension_libraries.h"
#include "script/menus/insert_bar/pod_frame.h"
#include "script/menus/toolbars/toolbar_window_services.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/script_host.h"
#include "script/translators/translation_host.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/program/wiring/script_behavior_links.h"
#include "shell/program/wiring/script_runtime_focus.h"
#include "shell/program/wiring/script_runtime_menu_host.h"
#include "shell/program/wiring/script_runtime_views.h"

namespace {

bool AppInitialized() {
  const CorvelApp* app = GetCorvelApp();
  return app && app->initialised;
}

void UpdateSelection() {
  if (CorvelSelectionManager* manager = ViewSelectionManager()) manager->Update();
}

// What the insert bar does with the file is left to it; it is made so that
// it can hear of it.
void AnnounceObjectsFile(const CString&) { FindFloaterByID(kInsertBarPanelId, true); }

bool RunScriptsOf(CorvelDoc* doc, CString& errorText) { return ::RunDocumentScripts(doc, &errorText) != 0; }

void LoadCommands(const CString& path) { ::LoadCommandFile(path); }

int LineBreakSetting() {
  // Starts at 0, so that is the answer if the profile leaves the variable unset.
  int type = 0;
  ProgramSourceFormatProfile().GetLineBreakType(&type);
  return type;
}

void BusyCursor(bool on) {
  // Turning on adds one to the cursor count and turning off takes one away, so a missed off leaves
  // the wait cursor showing.
  if (CorvelApp* app = GetCorvelApp()) app->DoWaitCursor(on ? 1 : -1);
}

CFrameWnd* LastActiveFrame() {
  const CorvelApp* app = GetCorvelApp();
  const CorvelFrameManager* frames = app ? app->GetFrameManager() : nullptr;
  return frames ? frames->GetActiveFrame() : nullptr;
}

// Kinds that have no creator of their own get the generic node object.
constexpr int kFirstNodeKind = 1;

}  // namespace

void WireScriptRuntime() {
  ScriptHostServices& host = GetScriptHostServices();
  host.messageBox = [](const CString& text, UINT flags) { return AppMessageBox(nullptr, text, flags, 0); };
  host.appInitialized = AppInitialized;
  host.updateSelection = UpdateSelection;
  host.commandDialogShowing = [] { return GetShowingCommandDialog() != nullptr; };
  host.announceObjectsFile = AnnounceObjectsFile;
  host.runDocumentScripts = RunScriptsOf;
  host.loadCommandFile = LoadCommands;
  host.lineBreakSetting = LineBreakSetting;
  GetTranslationHostServices().busyCursor = BusyCursor;
  GetCommandDocumentServices().lastActiveFrame = LastActiveFrame;
  GetToolbarWindowServices().drawStyleEntry = toolbar_windows::DrawStyleEntryInItsStyle;
  ScriptApiServices& api = GetScriptApiServices();
  // Slots that already have a creator are kept, so creators for particular kinds have to be set
  // before this runs or replace the generic one later. The loop starts at 1 and leaves slot 0
  // alone. If kinds 1 and 3 are empty and 2 is taken, 1 and 3 get the generic creator and 2 stays.
  for (int kind = kFirstNodeKind; kind < kNodeScriptKindCount; ++kind)
    if (!api.nodeCreators[kind]) api.nodeCreators[kind] = NewNodeJSObject;
  WireScriptRuntimeViews();
  WireScriptRuntimeFocus();
  WireScriptRuntimeMenuHost();
  WireScriptBehaviorLinks();
}

void UnwireScriptRuntime() {
  // The script engine outlives the program's services; a program started
  // again in this process reads its own extension folder.
  ClearExtensionObjects();
  UnwireScriptBehaviorLinks();
  UnwireScriptRuntimeMenuHost();
  UnwireScriptRuntimeFocus();
  UnwireScriptRuntimeViews();
  ScriptApiServices& api = GetScriptApiServices();
  // Only slots that hold the generic creator are emptied; one set by other code stays in place,
  // just as wiring left it. Comparing the function pointers tells the two apart, so no list of the
  // filled slots is needed.
  for (JSNodeObjectCreator& creator : api.nodeCreators)
    if (creator == NewNodeJSObject) creator = nullptr;
  GetToolbarWindowServices().drawStyleEntry = nullptr;
  GetCommandDocumentServices().lastActiveFrame = nullptr;
  GetTranslationHostServices().busyCursor = nullptr;
  ScriptHostServices& host = GetScriptHostServices();
  host.messageBox = nullptr;
  host.appInitialized = nullptr;
  host.updateSelection = nullptr;
  host.commandDialogShowing = nullptr;
  host.announceObjectsFile = nullptr;
  host.runDocumentScripts = nullptr;
  host.loadCommandFile = nullptr;
  host.lineBreakSetting = nullptr;
}
