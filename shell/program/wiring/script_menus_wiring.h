// The script menus' tables filled with the program's own windows: the insert
// bar panel and what it reads of the editing frames, the menu host's object
// insertion, the snippets' edit target and the toolbars' frames and colours.
#pragma once

// After StartProgramMenus, before the application makes its panels.
void WireScriptMenus();
void UnwireScriptMenus();
