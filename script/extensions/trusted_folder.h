// Native code and configuration scripts are taken only from folders that no
// other user can change: owned by the system's administrator or the user,
// writable by no group and nobody else.
#pragma once

#include <string>

// A native path of a file; its folder is checked.
bool IsInTrustedFolder(const std::string& nativeFile);
