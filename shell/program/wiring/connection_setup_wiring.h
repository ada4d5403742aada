// The connection setup's part of the program: a site's log-in asked in the
// log-in dialog, the start-up's offer to work offline when the machine has
// no connection, and the work-online switch of the Site menu and scripts.
#pragma once

void WireConnectionSetup();
void UnwireConnectionSetup();
