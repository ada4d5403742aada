// What the floating panels ask of the program, answered by the application
// object: its main frame and document frames, the active page, the
// selection manager, its help, its menu-loop flag and the messages the user
// may switch off.
#pragma once

void InstallPanelServiceSlots();
void RemovePanelServiceSlots();
