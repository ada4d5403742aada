// Outside programs started for the user's files: detached, in a session of
// their own, working in a given folder, with their arguments handed over as
// a list that no shell reads, so no file name can become a command.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

// program and the files must exist (program paths, as the program writes
// them); the folder is left to the program when it is empty or missing.
// False when the program did not start.
bool StartDetachedWithFiles(const CString& program, const std::vector<CString>& files, const CString& folder);
