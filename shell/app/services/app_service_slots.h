// The slots of the foundation's neighbour tables that the application
// object fills: the data folders and the site of a URL.
#pragma once

void InstallAppServiceSlots();
void RemoveAppServiceSlots();
