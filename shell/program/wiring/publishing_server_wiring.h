// The publishing server's notification service in the program: site
// validation tests a site's notification server through it, and every
// workspace action that the server must hear of runs in one of its scopes.
#pragma once

void WirePublishingServerNotifications();
void UnwirePublishingServerNotifications();
