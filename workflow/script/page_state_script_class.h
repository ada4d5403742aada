// The script class FileStateManager: scripts read and set a window's page,
// query pages and states, make new pages and names, and take part in the
// page-state machine as conditions, effects and listeners. The global name
// is bound to the class's prototype, which has no manager of its own.
#pragma once

#include "script/runtime/js_api.h"

class FileStateManager;

// An object of the class with the manager in its private slot; null when
// the class is not registered.
JSObject* NewFileStateManagerJSObject(JSContext* cx, JS::HandleObject parent, FileStateManager* manager);

void InstallPageStateScriptClass();
// The managers lose their script objects and every glue goes.
void RemovePageStateScriptClass();
