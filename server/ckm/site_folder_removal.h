// The local folders of a site definition that its publishing server no
// longer lists: the site's local folder and its assets folder. Folders the
// program made for the site (inside its own data folder) go without a
// question; any other folder (an adopted site's own) only when the user
// agrees. A link is removed as a link: nothing behind it is touched.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

// Whether the folder lies inside the program's own data folder.
bool IsProgramMadeFolder(const CString& folder);
void RemoveSiteFolders(const CSiteInfo& site);
