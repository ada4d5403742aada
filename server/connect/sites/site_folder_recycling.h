// A removed site's drafts go to the desktop's trash under the site's name:
// the local folder is first moved into the user's Documents folder under a
// unique safe name, so that the trash lists it by that name.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

// The Documents folder with a trailing backslash; empty when it is missing.
CString GetMyDocumentsFolder();
// folder + the safe form of name ("DeletedSite" when nothing is left),
// else with "_0", "_1", ... while that exists.
CString MakeUniqueTargetPath(const CString& folder, const CString& name);
// True when the site's local folder went to the trash. On false the folder
// is back where it was (or, when it cannot be, the moved copy is deleted),
// so that a permanent delete of the recorded folder finds it.
bool RecycleSiteFolder(const CSiteInfo& site);
