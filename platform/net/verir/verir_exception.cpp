/*
 * Turns a networking error code into text for logs and dialogs: a code in the table gives its
 * name, any other number gives its decimal digits.
 */
#include "platform/net/verir/verir_exception.h"

#include <array>

namespace QVVerIR {

std::string NetErrorName(int code) {
  // The position in the table is the code itself, so the order must follow NetError exactly:
  // kNetTimedOut is 5 and picks the sixth entry, "TIMED_OUT". A new code needs its name at the
  // same place and the array size raised with it. A size raised without a name would leave a null
  // pointer at the end, which std::string cannot be built from.
  static constexpr std::array<const char*, 29> kNames = {"OK",
                                                         "OUT_OF_MEMORY",
                                                         "CANCELLED",
                                                         "UNKNOWN_HOST",
                                                         "CONNECT_FAILED",
                                                         "TIMED_OUT",
                                                         "LOGIN_FAILED",
                                                         "PROTOCOL_ERROR",
                                                         "UNKNOWN_PROTOCOL",
                                                         "CHANNEL_OPEN",
                                                         "CHANNEL_CLOSED",
                                                         "OPERATION_PENDING",
                                                         "BAD_PARAMETERS",
                                                         "RESOURCE_EXISTS",
                                                         "RESOURCE_DOESNT_EXIST",
                                                         "RESOURCE_IN_USE",
                                                         "ACCESS_DENIED",
                                                         "OUT_OF_DISK",
                                                         "LOCAL_IO_ERROR",
                                                         "REMOTE_IO_ERROR",
                                                         "NOT_EMPTY",
                                                         "NOT_DIRECTORY",
                                                         "NOT_FILE",
                                                         "BAD_PATHNAME",
                                                         "NOT_IMPLEMENTED",
                                                         "NOT_LOCKED",
                                                         "LOCKED",
                                                         "METHOD_NOT_ALLOWED",
                                                         "RESOURCE_REDIRECTED"};
  // Both bounds are tested before indexing, since an exception can carry any int. The size is cast
  // so that the comparison stays signed.
  if (code >= 0 && code < static_cast<int>(kNames.size())) return kNames[code];
  // For example, 29 gives "29" and -1 gives "-1".
  return std::to_string(code);
}

}  // namespace QVVerIR
