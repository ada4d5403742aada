// The user's data protection: secrets sealed with authenticated encryption
// under a key only this user can read, so a settings file copied elsewhere,
// or read by another user, gives nothing away, and a sealed value that was
// changed or moved to another purpose does not open.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pl {

// Seals plain for this user; purpose (a field's name) is bound to the
// result, which opens only with the same purpose. Nothing when there is no
// usable key: the key file (made on first use, 0600, in the user's settings
// folder) cannot be made, or is not the user's own and private.
std::optional<std::string> ProtectData(std::string_view plain, std::string_view purpose);
// The plain bytes of a sealed value; nothing when there is no usable key or
// the value was not sealed by this user's key for this purpose, or was
// changed since.
std::optional<std::string> UnprotectData(std::string_view sealed, std::string_view purpose);

}  // namespace pl
