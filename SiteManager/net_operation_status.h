// The record a failed networking operation carries: the library's error
// number and what the program adds to it. NetStatusError raises it as the
// library's own exception, so one catch serves both.
#pragma once

#include <string>

#include "platform/net/verir/uri.h"
#include "platform/net/verir/verir_exception.h"

struct NetOperationStatus {
  explicit NetOperationStatus(int errorNumber = 0) : error(errorNumber) {}

  int error = 0;
  std::string message;
  QVVerIR::URI address;
  int value = 0;
  std::string text;
  int perr = 0;  // first secondary code, logged as "perr"
  int rerr = 0;  // second secondary code, logged as "rerr"
  std::string secondText;
  int secondValue = 0;
  int thirdValue = 0;
};

class NetStatusError : public QVVerIR::VerIRException {
 public:
  explicit NetStatusError(NetOperationStatus status)
      : VerIRException(status.error, status.message.empty() ? QVVerIR::NetErrorName(status.error) : status.message),
        status_(std::move(status)) {}

  const NetOperationStatus& status() const { return status_; }

 private:
  NetOperationStatus status_;
};

// The status of any library failure: its own when it carries one, else
// its error number and message.
NetOperationStatus StatusOf(const QVVerIR::VerIRException& failure);
