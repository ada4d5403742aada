// The embedded browser in the program: every editor frame's browse pane is
// a page browser, the script class TLBrowser finds it through the frame,
// previews in the frame's own browser go to it, and the floating panels
// follow the active frame's browser for its focus.
#pragma once

void WireBrowser();
void UnwireBrowser();
