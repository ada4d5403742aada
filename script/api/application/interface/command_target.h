// Where the application's commands go when a script asks about them: the
// site window's frame while the keyboard focus is inside the site window,
// else the main frame; and the site commands' own target, the docked site
// panel when it handles the command.
#pragma once

#include "platform/base/system/windef.h"
#include "script/runtime/js_api.h"

class CWnd;

// Null when there is no such window.
CWnd* ApplicationCommandTarget();
// The program's own answers, which the neighbour slots take.
CWnd* FocusCommandTarget();
bool IsCommandEnabledAtTarget(UINT commandId);
// As a menu would ask the application's command target; the object is the
// script object the native was called on (unused: the target is the
// application's, whatever the page).
bool IsApplicationCommandEnabled(UINT commandId, JSObject* object);
// commandId 0 asks for the panel whatever it handles.
CWnd* GetSiteCommandTarget(void* unused, UINT commandId);
// The answer of the control's window to the user message (WM_USER, no
// arguments), how the dialog test functions read a control's value.
LRESULT QueryControlValue(HWND control);
