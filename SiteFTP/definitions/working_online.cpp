/*
 * Keeps one online flag for the whole program, true at start; disconnecting the sites neither
 * reads nor changes it.
 */
#include "SiteFTP/definitions/working_online.h"

#include "SiteFTP/definitions/site_list.h"

namespace {
bool online = true;
}

bool IsWorkingOnline() { return online; }
void SetWorkingOnline(bool value) { online = value; }

void DisconnectAllSites() {
  CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i)
    if (CSiteInfo* site = sites.GetAt(i)) site->DisconnectChannel();
}
