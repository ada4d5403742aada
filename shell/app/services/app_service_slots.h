// The slots of the foundation's neighbour tables that the application
// object fills: the data folders.
#pragma once

void InstallAppServiceSlots();
void RemoveAppServiceSlots();
