// The one folder that holds what the program keeps for the user on this
// machine (the user's registry hive, the SSH hosts he accepted):
// $XDG_CONFIG_HOME/quillory, else ~/.config/quillory. Native form, no
// trailing slash; not made here.
#pragma once

#include <string>

namespace pl {

std::string UserSettingsFolder();

}  // namespace pl
