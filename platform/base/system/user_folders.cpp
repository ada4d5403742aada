#include "platform/base/system/user_folders.h"

#include <cstdlib>

namespace pl {

std::string UserSettingsFolder() {
  // Only an absolute folder counts: the XDG rules ignore a relative one.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
    return std::string(config) + "/quillory";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/quillory";
}

}  // namespace pl
