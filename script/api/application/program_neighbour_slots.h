// The application natives' neighbour slots that components of the program
// answer now: the panel manager's names, visibility, showing, toggling and
// attention, the docked site panel, the outside-editor preferences' code
// extensions and primary editors, help topics shown through the program's
// help-topic map, and the preview browsers the preferences keep and the
// pages the program has open. Slots whose owner is not built keep their
// neutral answers.
#pragma once

void InstallApplicationNeighbourSlots();
