// Picks a file on a connected site, starting where the browser (or the
// page being edited) is, and shows it in the browser.
#pragma once

#include "platform/base/strings/cstring.h"

class TLBrowser;

// Whether the address lies in (or is) the work-in-progress folder of the
// site that serves it.
bool IsInWorkInProgressFolder(const CString& address);

// Without a browser the active frame's browser navigates; false when no
// site is defined (the user is told), no page is being edited or the
// choice was cancelled. The chosen address goes to address when given; the
// title, when given, is the chooser's.
bool RemoteFileBrowserCommand(TLBrowser* browser, bool navigate, CString* address, const CString* title = nullptr);
