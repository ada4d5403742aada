// What the application natives take from the application shell and the
// site list: the focus area, the preferences, help, message boxes, the
// start page's new-file list and connection state and the site's
// administration right.
#pragma once

void WireScriptApplicationShell();
void UnwireScriptApplicationShell();
