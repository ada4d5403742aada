// The system and application answers the lower libraries ask for: colours,
// windows, keys, drawing, idle time, menus and the interface language.
#pragma once

void WireDesktopServices();
void UnwireDesktopServices();
