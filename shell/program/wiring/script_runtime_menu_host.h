// The editor frames, the site window and the main frame's command routing
// as the script-defined menus ask for them.
#pragma once

void WireScriptRuntimeMenuHost();
void UnwireScriptRuntimeMenuHost();
