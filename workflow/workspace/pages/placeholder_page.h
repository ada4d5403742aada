// The page the browse pane shows for a site file it cannot display.
#pragma once

#include "platform/base/strings/cstring.h"

// The items of the placeholder page for the page name: its title and the
// name, escaped.
CString PlaceholderPageItems(const CString& pageName);
