// The application object's command bridge: whether a menu command is
// enabled for the active document frame, the main window or the window
// that takes edit commands, and running it as the menu would; the natives
// over it (undo, clipboard, print, window lists) and the document-level
// save natives and moves between document windows.
#pragma once

#include <span>

#include "platform/base/system/windef.h"
#include "script/runtime/js_api.h"

class CWnd;

std::span<const JSFunctionSpec> ApplicationCommandFunctions();

// The windows the commands go to; null when there is none. Edit commands
// go to the site files panel when it is shown and handles the command.
CWnd* ActiveFrameTarget();
CWnd* MainWindowTarget();
CWnd* EditTarget(UINT commandId);

bool IsFrameCommandEnabled(UINT commandId);
bool IsEditCommandEnabled(UINT commandId);
bool IsMainWindowCommandEnabled(UINT commandId);
// Sends the command when its target has it enabled; otherwise, with a
// context, reports numbered text 3054 naming the native (or the table
// error for a table native) and fails.
bool RunFrameCommand(JSContext* cx, const char* nativeName, UINT commandId);
bool RunEditCommand(JSContext* cx, const char* nativeName, UINT commandId);
bool RunMainWindowCommand(JSContext* cx, const char* nativeName, UINT commandId);
// The same for the application's command target, enabled as
// IsApplicationCommandEnabled answers.
bool RunApplicationCommand(JSContext* cx, const char* nativeName, UINT commandId);
