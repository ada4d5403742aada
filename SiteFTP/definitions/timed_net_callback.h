// The wait of an operation that must not hang, such as closing a channel:
// it only cancels the operation once it outlives its time limit.
#pragma once

#include <atomic>

#include "SiteFTP/definitions/operation_end_signal.h"
#include "platform/base/system/windef.h"
#include "platform/net/verir/net_callback.h"
#include "platform/net/verir/net_channel.h"

class TimedNetCallback : public QVVerIR::NetCallback {
 public:
  // result non-zero: the answer of Wait instead of the operation's outcome.
  TimedNetCallback(int timeoutSeconds, unsigned char result = 0);
  ~TimedNetCallback() override = default;

  void notify(QVVerIR::NetChannel* operation, int kind) final { OnEvent(operation, kind); }
  virtual void OnEvent(QVVerIR::NetChannel* operation, int kind);
  // Until the end, cancelling once after the time limit; then result, or
  // the operation's outcome (0, or its failure raised).
  virtual int Wait();

 protected:
  std::atomic<QVVerIR::NetChannel*> operation{nullptr};
  OperationEndSignal done;
  unsigned char result;
  std::atomic<ULONGLONG> startTime{0};
  int timeout;
};
