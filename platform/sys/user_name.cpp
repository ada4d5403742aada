/*
 * Finds the effective user's login name in the password database, or else in $USER, and copies it
 * out as UTF-16.
 */
#include "platform/sys/user_name.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"

namespace {

std::string LoginName() {
  std::vector<char> scratch(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r also returns 0 when there is no entry, leaving found null. The name points into
  // scratch, so it is returned as a copy.
  if (::getpwuid_r(::geteuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found && found->pw_name &&
      *found->pw_name)
    return found->pw_name;
  const char* user = std::getenv("USER");
  return user ? user : "";
}

}  // namespace

BOOL GetUserNameW(LPWSTR buffer, LPDWORD size) {
  const std::u16string name = pl::FromUtf8(LoginName());
  if (name.empty()) {
    SetLastError(ERROR_NOT_FOUND);
    return FALSE;
  }
  const DWORD needed = static_cast<DWORD>(name.size() + 1);
  // A null buffer just asks for the size: "anna" needs 5.
  if (!buffer || *size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  name.copy(buffer, name.size());
  buffer[name.size()] = 0;
  *size = needed;
  return TRUE;
}
