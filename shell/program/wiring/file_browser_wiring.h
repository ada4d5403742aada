// The local file view's desktop type names; the site window's combo, the
// network listing and the server folder listing wait for their owners.
#pragma once

void WireFileBrowser();
void UnwireFileBrowser();
