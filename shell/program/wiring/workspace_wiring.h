// The workspace's part of the program: every document window gets its
// workspace, the script natives reach the active window's, the program
// pages are placed, and what the workspace needs of later subsystems waits
// in its neighbour slots.
#pragma once

void WireWorkspace();
void UnwireWorkspace();
