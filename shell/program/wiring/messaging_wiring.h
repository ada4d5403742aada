// Messaging's part of the program: the message store the sites make their
// managers and access objects with, so a site's user list travels as
// messages on its server.
#pragma once

void WireMessaging();
void UnwireMessaging();
