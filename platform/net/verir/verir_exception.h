// The failure every networking operation raises: a code from NetError, a
// message for people and a detail (the server's reply line, a key hash, a
// path). Callers branch on the code only; the texts are for logs and dialogs.
#pragma once

#include <stdexcept>
#include <string>

namespace QVVerIR {

enum NetError : int {
  kNetOk = 0,
  kNetOutOfMemory = 1,
  kNetCancelled = 2,
  kNetUnknownHost = 3,
  kNetConnectFailed = 4,
  kNetTimedOut = 5,
  kNetLoginFailed = 6,
  kNetProtocolError = 7,
  kNetUnknownProtocol = 8,
  kNetChannelOpen = 9,
  kNetChannelClosed = 10,
  kNetOperationPending = 11,
  kNetBadParameters = 12,
  kNetResourceExists = 13,
  kNetResourceDoesntExist = 14,
  kNetResourceInUse = 15,
  kNetAccessDenied = 16,
  kNetOutOfDisk = 17,
  kNetLocalIoError = 18,
  kNetRemoteIoError = 19,
  kNetNotEmpty = 20,
  kNetNotDirectory = 21,
  kNetNotFile = 22,
  kNetBadPathname = 23,
  kNetNotImplemented = 24,
  kNetNotLocked = 25,
  kNetLocked = 26,
  kNetMethodNotAllowed = 27,
  kNetResourceRedirected = 28,
};

// The upper-case name of a code ("TIMED_OUT"), or the number as text.
std::string NetErrorName(int code);

class VerIRException : public std::runtime_error {
 public:
  VerIRException(int code, const std::string& message, std::string detail = {})
      : std::runtime_error(message), code_(code), detail_(std::move(detail)) {}

  int code() const { return code_; }
  std::string message() const { return what(); }
  const std::string& detail() const { return detail_; }

 private:
  int code_;
  std::string detail_;
};

}  // namespace QVVerIR
