// Whether the program works online; the work-offline choice of the
// connection setup switches it. Sites are not reached while offline.
#pragma once

bool IsWorkingOnline();
void SetWorkingOnline(bool online);

// Closes the remote channel of every listed site, in list order; a server
// that does not answer the close holds it at most 3 seconds.
void DisconnectAllSites();
