// The embedded browser in the program: every editor frame's browse pane is
// a page browser, the script class TLBrowser finds it through the frame,
// and previews in the frame's own browser go to it.
#pragma once

void WireBrowser();
void UnwireBrowser();
