// The application's help as dialogs reach it: the application installs
// its help when it starts; until then help requests go nowhere.
#pragma once

#include <functional>

#include "platform/base/system/windef.h"

// The help command that shows the topic of a context id, and the one that
// shows the help's contents.
constexpr UINT kHelpContextCommand = 0x0001;
constexpr UINT kHelpContentsCommand = 0x0003;
// The Help command (ID_HELP) and the message asking a window for its help
// (WM_COMMANDHELP).
constexpr UINT kHelpCommandId = 0xE146;
constexpr UINT kCommandHelpMessage = 0x0365;
// Sheet and tree-list pages are helped under their page id plus this.
constexpr DWORD kPageHelpBase = 0x20000;

using DialogHelpHandler = std::function<void(DWORD data, UINT command)>;

void SetDialogHelpHandler(DialogHelpHandler handler);
void ShowDialogHelp(DWORD data, UINT command);
