// The commands a script's end sends to the program's windows: the exit
// command to the main window when a script asked to quit, a frame's close
// command when it asked to close its window.
#pragma once

void InstallScriptWindowCommands();
void RemoveScriptWindowCommands();
