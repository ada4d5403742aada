// The recently published pages as the welcome page reads them: each page
// is opened for editing in place when it is edited directly (a page of a
// direct-edit site, or a local file of no site), else browsed first.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "workflow/workspace/pages/recent_pages.h"

// Title, then the address followed by "#edit" or "#browse", for each page
// in list order.
std::vector<CString> RecentlyPublishedPageList(const std::vector<Workspace::LinkInfo>& pages);
