// The site list dialog and a new server configuration's settings, of the
// Site menu and scripts, over the program's publishing-server list and the
// active window's workspace.
#pragma once

void WireSiteList();
void UnwireSiteList();
