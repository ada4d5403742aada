// The script menus' items as a document frame meets them: the items of the
// menu file and their dynamic entries run and update through the script
// menu manager, which also prepares each pop-up before it shows. The script
// layer installs the hooks at start-up; without them the frame leaves these
// commands alone.
#pragma once

#include "platform/afx/cmd_target.h"
#include "platform/base/system/windef.h"

class CCmdUI;

inline constexpr UINT kFirstScriptMenuCommand = 27000;
inline constexpr UINT kLastScriptMenuCommand = 29499;

struct FrameScriptMenuHooks {
  // Runs the item; false when no item has the id.
  bool (*runItem)(UINT commandId) = nullptr;
  // The item's state: enabled, checked, its text, a dynamic item's entries.
  void (*updateItem)(CCmdUI* ui) = nullptr;
  // Before a pop-up shows (its show-if conditions applied).
  void (*preparePopup)(HMENU menu, UINT index, BOOL systemMenu) = nullptr;
};

FrameScriptMenuHooks& GetFrameScriptMenuHooks();

// Pop-ups of the menu file that the program fills from an extension folder
// (the behaviors' actions): their items are the folder's and run through
// these hooks, and each such pop-up is filled again before it shows.
struct FrameFolderMenuHooks {
  // Whether an item of such a pop-up has the id (false).
  bool (*ownsItem)(UINT commandId) = nullptr;
  void (*runItem)(UINT commandId) = nullptr;
  void (*preparePopup)(HMENU menu) = nullptr;
};

FrameFolderMenuHooks& GetFrameFolderMenuHooks();
// Before a pop-up of the frame's menus shows: the script menus' hook, then
// the folder menus'.
void PrepareFramePopup(HMENU menu, UINT index, BOOL systemMenu);

// A command or state query of the script menus' range or of a folder menu's
// item, handed to the hooks; FALSE for other ids, for a handler lookup and
// for an item that did not run. A folder menu's items are always enabled.
BOOL RouteScriptMenuCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info);
