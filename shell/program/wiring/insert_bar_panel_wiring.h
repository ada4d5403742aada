// The insert bar panel in the program's panel system: made by the panel
// manager among the standard panels at start-up, its container rebuilt for
// the tab mode, painted and disabled as the editing frames say.
#pragma once

void WireInsertBarPanel();
void UnwireInsertBarPanel();
