// The editing view's focus and activation handling asks the application for
// its modes and frames and the floating-panel manager for its panels; these
// answer it from the running program.
#pragma once

void InstallViewShellBridges();
void RemoveViewShellBridges();
