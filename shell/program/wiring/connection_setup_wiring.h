// The connection setup's part of the program: a site's log-in asked in the
// log-in dialog, the start-up's offer to work offline when the machine has
// no connection, the work-online switch of the Site menu and scripts, and
// the connection wizard of the Site menu, scripts and the welcome page, with
// the FTP server check it runs on a new site.
#pragma once

void WireConnectionSetup();
void UnwireConnectionSetup();
