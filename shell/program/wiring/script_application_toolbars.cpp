/*
 * Connects the script toolbar natives to the live toolbar windows and to the program's toolbar
 * manager. Item activation searches the live frame lists by owner, while ids and labels are read
 * from the manager at each call, so the manager may come or go after wiring.
 */
#include "shell/program/wiring/script_application_toolbars.h"

#include "script/api/views/view_natives.h"
#include "script/menus/frames/frame_toolbar_lists.h"
#include "script/menus/frames/program_menus.h"
#include "script/menus/toolbars/js_toolbar_manager.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"

namespace {

// The owner's toolbar windows are among the live lists, whichever frame
// kind holds them.
void ActivateToolbarItem(CWnd* owner, const CString& toolbar, const CString& item, bool click) {
  for (ScriptFrameToolbars* toolbars : ScriptFrameToolbars::Live()) {
    if (toolbars->Frame() != owner) continue;
    if (auto* window = dynamic_cast<JSToolbarWnd*>(toolbars->FindToolbar(toolbar))) window->ActivateItem(item, click);
    // The first list whose frame is the owner ends the search, even if it lacks the toolbar or
    // holds one that is not a JSToolbarWnd; nothing is activated then.
    return;
  }
}

// Every toolbar of the set, whatever name the script asks with.
std::vector<CString> ToolbarIds(const CString&) {
  const JSToolbarManager* manager = ProgramToolbarManager();
  return manager ? manager->ToolbarOrder() : std::vector<CString>();
}

CString ToolbarLabel(const CString& toolbar) {
  const JSToolbarManager* manager = ProgramToolbarManager();
  return manager ? manager->GetToolbarLabel(toolbar) : CString();
}

}  // namespace

void WireScriptToolbarSet() {
  ToolbarNeighbours& toolbars = GetToolbarNeighbours();
  toolbars.activateItem = ActivateToolbarItem;
  toolbars.toolbarIds = ToolbarIds;
  toolbars.toolbarLabel = ToolbarLabel;
}

void UnwireScriptToolbarSet() {
  ToolbarNeighbours& toolbars = GetToolbarNeighbours();
  toolbars.activateItem = nullptr;
  toolbars.toolbarIds = nullptr;
  toolbars.toolbarLabel = nullptr;
}
