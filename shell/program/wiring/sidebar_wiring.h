// The sidebar in the program's panel system: made by the panel manager as
// its panel id asks, with the workspace and messaging it reads.
#pragma once

void WireSidebar();
void UnwireSidebar();
