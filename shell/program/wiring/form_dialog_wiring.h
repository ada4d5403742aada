// The HTML form dialogs as the program's commands, insert-bar objects and
// scripts reach them.
#pragma once

void WireFormDialogs();
void UnwireFormDialogs();
