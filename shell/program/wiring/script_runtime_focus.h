// The main window's frames, views and floating panels as focus restoring
// around a script uses them.
#pragma once

void WireScriptRuntimeFocus();
void UnwireScriptRuntimeFocus();
