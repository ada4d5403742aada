// The application natives' neighbour slots that components of the program
// answer now: the panel manager's names, visibility, showing, toggling and
// attention, and the docked site panel. Slots whose owner is not built keep
// their neutral answers.
#pragma once

void InstallApplicationNeighbourSlots();
