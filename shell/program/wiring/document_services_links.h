// Following the selection's link and editing its image or movie in an
// outside editor: where linked files open and which programs edit them.
#pragma once

void WireLinkServices();
void UnwireLinkServices();
