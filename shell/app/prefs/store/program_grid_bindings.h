// The editing views' layout grid over the preferences model: the program's
// grid settings are its grid group, the editor frame's grid settings command
// runs the grid dialog, and what the dialog stores reaches the views of the
// active editor frame.
#pragma once

void InstallProgramGridBindings();
void RemoveProgramGridBindings();
