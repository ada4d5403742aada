// The script class CZWorkspaceManager: the global name is bound to its
// prototype, which carries the natives; each workspace's object inherits
// them and holds its manager in the private slot.
#pragma once

#include "script/runtime/js_api.h"

class WorkspaceManager;

// An object of the class with the kept prototype, the manager in its
// private slot; null when the class is not registered or the engine failed.
JSObject* NewWorkspaceManagerJSObject(JSContext* cx, JS::HandleObject parent, WorkspaceManager* manager);

// Registers the class on every new global and binds the workspaces to
// their script objects.
void InstallWorkspaceScriptClass();
void RemoveWorkspaceScriptClass();
