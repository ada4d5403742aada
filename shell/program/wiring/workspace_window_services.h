// What other parts of the program ask of the active window's workspace:
// whether its page may be saved, its pictures edited outside, the offline
// page and the way back online, its start page, its editor view, its
// refresh after the site list changed, and the pages linking to a page.
#pragma once

void WireWorkspaceWindowServices();
void UnwireWorkspaceWindowServices();
