// The program's list of publishing servers: read at start-up once the site
// list is, its entries found by the site definitions bound to them, and
// the site checks and the connection wizard answered through them.
#pragma once

void WirePublishingServerList();
void UnwirePublishingServerList();
