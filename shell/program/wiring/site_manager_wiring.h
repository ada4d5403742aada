// The site manager's part of the program: every document window gets its
// page-state machine, and the results of the background checks of the
// pages reach those machines in idle time.
#pragma once

void WireSiteManager();
void UnwireSiteManager();
