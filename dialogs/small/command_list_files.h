// The files behind the user's command list: each command is the page of
// its name in the per-user "Commands" configuration folder.
#pragma once

#include "platform/base/strings/cstring.h"

CString UserCommandPath(const CString& name);
bool UserCommandExists(const CString& name);
// Moves the command's page to the new name, over an existing one only when
// replace is set.
bool RenameUserCommand(const CString& oldName, const CString& newName, bool replace);
// Deletes the command's page for this user; a read-only page is kept.
bool DeleteUserCommand(const CString& name);
