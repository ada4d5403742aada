// Drafts of a site taken over from the program's own name.
#pragma once

class CSiteInfo;

// The drafts of a site taken over were locked in the program's name; they go
// to the user the connection now names, on both locations.
void RetakeDraftLocks(CSiteInfo& site);
