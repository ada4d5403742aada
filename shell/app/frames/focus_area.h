// The name of the part of the program that has the keyboard focus, as the
// script API reports it: "site", a floating panel's name, "document",
// "browser", "none", or empty when no window has the focus.
#pragma once

#include "platform/base/strings/cstring.h"

void GetFocusAreaName(CString& out, bool withPanels);
