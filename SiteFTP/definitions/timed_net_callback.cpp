/*
 * Waits for a channel operation and aborts it once if it runs too long. OnEvent records the start
 * and marks the end, while Wait polls that state in short passes.
 */
#include "SiteFTP/definitions/timed_net_callback.h"

#include "platform/base/time/clock.h"

using QVVerIR::NetChannel;

namespace {

// Between two passes of the wait; the operation's end cuts it short.
constexpr unsigned kTimedPassMs = 15;

}  // namespace

TimedNetCallback::TimedNetCallback(int timeoutSeconds, unsigned char result)
    : result(result), timeout(timeoutSeconds) {}

void TimedNetCallback::OnEvent(NetChannel* channel, int kind) {
  if (kind == QVVerIR::kNetEventStarted) {
    startTime = pl::Clock::TickMilliseconds();
    // Stored after startTime, so a Wait that sees the channel also sees its start time.
    operation.store(channel, std::memory_order_release);
  } else if (kind == QVVerIR::kNetEventEnded || kind == QVVerIR::kNetEventEndedFailed) {
    done.Mark();
  }
}

int TimedNetCallback::Wait() {
  bool cancelAsked = false;
  while (!done.IsMarked()) {
    NetChannel* channel = operation.load(std::memory_order_acquire);
    if (channel && !cancelAsked &&
        pl::Clock::TickMilliseconds() - startTime.load() > static_cast<ULONGLONG>(timeout) * 1000) {
      // The loop goes on after the abort until the end event arrives.
      channel->abortOperation();
      cancelAsked = true;
    }
    done.WaitFor(kTimedPassMs);
  }
  // A non-zero result skips finishOperation, so no failure is raised.
  if (result) return result;
  if (NetChannel* channel = operation.load(std::memory_order_acquire)) channel->finishOperation();
  return 0;
}
