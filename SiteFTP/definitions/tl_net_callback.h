// The wait of the connection agent's channel operations: progress and the
// file text in the site status dialog, "server not responding" after 3
// quiet seconds with a count toward the site preferences' time-out, abort
// on cancel or time-out, and the protocol lines for the FTP log with every
// credential cut out.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "SiteFTP/definitions/operation_end_signal.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "platform/net/verir/net_callback.h"
#include "platform/net/verir/net_channel.h"

// Makes the status text of a transfer from its progress.
using TransferProgressFunction = void (*)(CString& text, int64_t done, int64_t total, void* data);

// "FTP Timeout" of the site preferences, in seconds (60 when not set).
int SiteOperationTimeoutSeconds();

// A protocol line as it may be logged: the argument of a command that
// carries a credential (PASS, ACCT, an authorization header) is cut off.
std::string RedactedProtocolLine(const std::string& line);

class TLNetCallback : public QVVerIR::NetCallback {
 public:
  TLNetCallback(QVVerIR::NetChannel* channel, const CString& siteName);
  ~TLNetCallback() override = default;
  TLNetCallback(const TLNetCallback&) = delete;
  TLNetCallback& operator=(const TLNetCallback&) = delete;

  // On the library's threads.
  void notify(QVVerIR::NetChannel* channel, int event) override;
  // Until the operation ended; raises code 2 after a cancel, 5 after the
  // time-out, else the operation's own failure.
  virtual void Wait();
  // For the next operation on this callback.
  virtual void Reset(QVVerIR::NetChannel* channel);
  virtual void SetProgressFunction(TransferProgressFunction function, void* data);
  // Handles the pending window messages; false when the program quits.
  virtual bool PumpMessages();
  CString GetTranscript() const;

  static constexpr ULONGLONG kNotRespondingMs = 3000;

 private:
  QVVerIR::NetChannel* channel_;
  CString siteName_;
  OperationEndSignal done_;
  // Tick milliseconds of the last sign of life; 0 before a start.
  std::atomic<ULONGLONG> start_{0};
  std::atomic<int64_t> highestProgress_{0};
  std::atomic<int64_t> total_{0};
  TransferProgressFunction progressFunction_ = nullptr;
  void* progressData_ = nullptr;
  int timeoutSeconds_ = 60;
  mutable std::mutex transcriptLock_;
  std::string transcript_;
};
