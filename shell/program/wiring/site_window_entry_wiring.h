// What addresses the site window without one: the site files commands and
// the script's panel switch show the site files panel, the site object's
// link visibility asks the site map, and the accepted preferences dialog
// hands its site values to the site list.
#pragma once

void WireSiteWindowEntries();
void UnwireSiteWindowEntries();
