// The file names connection keys are proposed and mailed under: the site's
// name, with the role's for a key that hands out a role, made safe for any
// file system the key may travel to.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

// Each name part is cut to this many characters.
inline constexpr int kConnectionKeyNamePartLength = 30;

// "NAME.stc", or "NAME-ROLE.stc" when forRole and the site names a role.
CString MakeConnectionKeyFileName(const CSiteInfo& site, bool forRole);
