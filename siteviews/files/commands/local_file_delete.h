// A site's local file leaves together with its companions: its lock file
// beside it (under every name a lock may carry) and its design note in the
// folder's "_notes" folder, which goes too once it is empty. Everything goes
// to the desktop's trash, so the user can restore it; a file the trash
// refuses is deleted directly. The local file view's marks of the file
// follow.
#pragma once

#include "platform/base/strings/cstring.h"

// path: the file's full local path. True when the file itself was deleted;
// false when it did not exist or could not be deleted (its companions are
// then left in place).
bool DeleteLocalFileWithCompanions(const CString& path);
