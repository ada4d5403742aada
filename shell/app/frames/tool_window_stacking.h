// Keeping the program's tool windows (mini frames, the find dialog,
// floating panels) above the main window while it moves in the z-order.
// Message boxes and other modal code switch the restacking off meanwhile.
#pragma once

void SetToolWindowRestacking(bool on);
bool IsToolWindowRestackingOn();
