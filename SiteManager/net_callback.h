// The waits of the program's networking operations. An operation started on
// a channel reports to its callback, possibly on the library's own threads;
// the caller then waits in it. CZNetCallback shows progress, offers cancel,
// warns when the server stops answering for 3 seconds, gives up after 90,
// and logs one row per operation in the network performance log.
#pragma once

#include <atomic>
#include <ctime>
#include <string>

#include "SiteFTP/definitions/operation_end_signal.h"
#include "SiteFTP/definitions/timed_net_callback.h"
#include "foundation/support/ustopwatch.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "platform/net/verir/net_callback.h"
#include "platform/net/verir/net_channel.h"

class CZNetCallback : public QVVerIR::NetCallback {
 public:
  CZNetCallback();
  ~CZNetCallback() override = default;
  CZNetCallback(const CZNetCallback&) = delete;
  CZNetCallback& operator=(const CZNetCallback&) = delete;

  void notify(QVVerIR::NetChannel* operation, int kind) final { OnEvent(operation, kind); }

  // Kinds: 0 started, 1 and 2 ended, 3 progress.
  virtual void OnEvent(QVVerIR::NetChannel* operation, int kind);
  // Waits for the started operation to end; raises its failure, error 2
  // when the user cancelled and 5 when the server stayed silent for 90 s.
  virtual void Wait();
  // The progress entry's texts for the next operation; null empties one.
  virtual void SetTexts(const CString* message, const CString* title);
  // Forgets the last operation; with none also the texts.
  virtual void Reset(QVVerIR::NetChannel* operation);
  // Handles the waiting window messages; false when the program quits.
  virtual bool PumpMessages();
  virtual void LogResult(int error, int perr, int rerr);

  static constexpr ULONGLONG kNotRespondingMs = 3000;
  static constexpr ULONGLONG kGiveUpMs = 90000;

 protected:
  // The wait proper: progress, cancel, the not-responding phase.
  void WaitLoop();

  // Written on the library's threads and polled by the wait.
  std::atomic<QVVerIR::NetChannel*> operation{nullptr};
  OperationEndSignal done;
  std::atomic<double> progress{0};
  std::atomic<double> total{0};
  std::atomic<ULONGLONG> lastActivity{0};  // tick milliseconds; 0 before a start
  OperationEndSignal started;

  CString message;
  CString title;
  // Read by the waiting thread only after done.
  std::string operationName;
  std::string firstAddress;
  std::string secondAddress;
  UStopWatch stopwatch;
  std::time_t startTime = 0;

 private:
  enum class NotResponding { kResumed, kGaveUp };
  NotResponding WaitWhileNotResponding();
  void CancelAndWait(QVVerIR::NetChannel* channel);
};
