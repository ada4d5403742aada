// The application natives' neighbour slots that components of the program
// answer now: the panel manager's names, visibility, showing, toggling,
// attention and the page being left, the docked site panel, the editing
// preferences' use of style sheets, the outside-editor preferences' code
// extensions, primary editors and movie validation, the frame manager's
// font names, new pages of a type and its views drawn afresh, the general
// file chooser, the page frame's head view (shown, and left for the
// page's view) and its browser's address, the site list's current server
// configuration, help topics
// shown through the program's help, and the preview browsers the
// preferences keep and the pages the program has open. Slots whose owner
// is not built keep their neutral answers.
#pragma once

void InstallApplicationNeighbourSlots();
