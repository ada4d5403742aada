// The editor frame's own commands bound to the program: its frame manager,
// the open-files preference, the outside editor and the preferences.
#pragma once

void InstallFrameCommandBindings();
void RemoveFrameCommandBindings();
