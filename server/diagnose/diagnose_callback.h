// The wait of one channel operation of the diagnostics battery: the
// program's network wait, which also keeps the server's replies of the
// operation. The commands sent are left out, so no password reaches the
// report.
#pragma once

#include <mutex>
#include <string>

#include "SiteManager/net_callback.h"

class MyCallback : public CZNetCallback {
 public:
  void OnEvent(QVVerIR::NetChannel* channel, int kind) override;
  // Returns when the operation is over; a cancel or time-out is left for
  // the channel's finishOperation to report.
  void WaitUntilDone();
  // The replies, each followed by a line feed.
  std::string Transcript() const;

 private:
  mutable std::mutex transcriptLock;
  std::string transcript;
};
