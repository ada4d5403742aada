/*
 * Keeps both values in file-level variables that SetStartUpPassword replaces together;
 * AcceptedStartUpPassword points into them, so a later clearing call ends that pointer.
 */
#include "SiteFTP/definitions/startup_password.h"

#include <optional>

namespace {

bool exists = false;
std::optional<CString> accepted;

}  // namespace

bool HasStartUpPassword() { return exists; }

const CString* AcceptedStartUpPassword() { return accepted ? &*accepted : nullptr; }

void SetStartUpPassword(bool hasPassword, const CString* password) {
  exists = hasPassword;
  if (password)
    accepted.emplace(*password);
  else
    accepted.reset();
}
