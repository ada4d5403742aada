/*
 * Turns errno values into Win32 errors, looking at the disk again to tell a missing name from a
 * missing folder.
 */
#include "platform/fs/native_errors.h"

#include <cerrno>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"

namespace pl {

DWORD FileErrorFromErrno(int error, const std::string& native) {
  if (error == ENOENT) {
    size_t slash = native.rfind('/');
    // A slash at 0, as in "/x", means the root folder, not an empty name.
    std::string folder = slash == 0 ? "/" : native.substr(0, slash);
    struct stat st;
    if (slash == std::string::npos || (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
      return ERROR_FILE_NOT_FOUND;
    }
    return ERROR_PATH_NOT_FOUND;
  }
  return Win32ErrorFromErrno(error);
}

BOOL FailWith(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace pl
