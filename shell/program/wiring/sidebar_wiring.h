// The sidebar and the Tasks panel beneath it in the program's panel system:
// made by the panel manager as their panel ids ask, the sidebar with the
// workspace and messaging it reads.
#pragma once

void WireSidebar();
void UnwireSidebar();
