// The outside browsers the program previews pages in: the editor frame's
// preview commands, the start page's links and the browser list's saving
// and temporary copies.
#pragma once

void WirePreviewBrowsers();
void UnwirePreviewBrowsers();
