// Opening an address outside the editor: a file or http address in the
// primary browser (the system's default browser becoming primary when none
// is), anything else, or everything when there is no browser, through the
// desktop's opener.
#pragma once

#include "platform/base/strings/cstring.h"

// True when a browser or the desktop accepted the address.
bool OpenURLInExternalBrowser(const CString& address);
