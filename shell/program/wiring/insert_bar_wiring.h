// The insert bar's view of the editor: the page objects go into, the
// drawing-tool modes, the focus area, layers and the facts its conditions
// read; and the menus' insertion of an object by name.
#pragma once

void WireInsertBar();
void UnwireInsertBar();
