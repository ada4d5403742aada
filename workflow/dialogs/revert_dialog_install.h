// The revert command's dialog: installing puts RevertDialog in place of the
// site manager's stand-in.
#pragma once

#include <functional>

// afterRevert runs after each revert the user started, done or failed.
void InstallRevertDialogs(std::function<void()> afterRevert);
void RemoveRevertDialogs();
