// The per-user overlay of the configuration folder. Configuration code names
// files by their path in the program's configuration folder; on multi-user
// systems each such path has up to three copies: the user's (the same
// relative path under the user's data folder), all users' (under the
// all-users data folder) and the shared file itself. Reading takes the first
// that exists, writing always goes to the user's copy, and a shared file the
// user deleted is on the user's deleted list (deleted_config_list.h).
#pragma once

#include "platform/base/strings/cstring.h"

// Whether the overlay maps paths at all: only on multi-user configurations.
bool IsConfigurationOverlayActive();

// The part of a path after the program's configuration folder (prefix
// compared ignoring case, the rest as written); false when the overlay is off
// or the path lies elsewhere.
bool GetConfigurationRelativePath(const CString& path, CString& relative);

// The user's copy of a configuration path (mustExist false: whether it
// exists or not, deleted paths included). With mustExist the user's copy if
// it exists, else the all-users copy if that exists; deleted paths are not
// mapped then. Both outputs are emptied first.
bool MapToUserConfigurationPath(const CString& path, CString& userPath, CString& relative, bool mustExist);
bool GetUserConfigurationPath(const CString& path, CString& userPath, bool mustExist);

// The path lies in the program's configuration folder (whether or not the
// overlay is on).
bool IsInAppConfigurationFolder(const CString& path);
// The user-interface fallback flag for TLFile::ReadText: configuration files
// (in the program's folder or under the user's data folder) whose encoding
// cannot be detected are in the user-interface code page.
BOOL GetConfigurationFileCodePage(const CString& path);
