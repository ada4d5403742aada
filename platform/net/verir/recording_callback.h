// A NetCallback for tests: keeps every event, progress value and protocol
// line, lets the test wait for the end, and runs an operation to its
// outcome (0 or the failure's code) while checking that it reported
// started first and exactly one ended last.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/net/verir/net_callback.h"
#include "platform/net/verir/net_channel.h"
#include "platform/net/verir/verir_exception.h"

namespace QVVerIR::testing {

class RecordingCallback : public NetCallback {
 public:
  void notify(NetChannel* channel, int event) override {
    std::lock_guard lock(mutex_);
    events.push_back(event);
    if (std::this_thread::get_id() == caller_) onCallersThread = true;
    if (event == kNetEventProgress) {
      int64_t done = 0, total = 0;
      channel->getProgress(done, total);
      progress.emplace_back(done, total);
    } else if (event == kNetEventLineReady) {
      lines.push_back(channel->getLastMessage());
    } else if (event == kNetEventEnded || event == kNetEventEndedFailed) {
      ++ends_;
      ended_.notify_all();
    }
  }

  void waitForEnd() {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return ends_ > 0; });
  }

  // Starts the operation, waits, and answers 0 or the raised code.
  int run(NetChannel& channel, const std::function<void(NetCallback*)>& start) {
    clear();
    start(this);
    waitForEnd();
    int code = 0;
    try {
      channel.finishOperation();
    } catch (const VerIRException& e) {
      code = e.code();
      detail = e.detail();
    }
    std::lock_guard lock(mutex_);
    EXPECT_FALSE(events.empty());
    if (!events.empty()) {
      EXPECT_EQ(events.front(), kNetEventStarted);
      EXPECT_EQ(events.back(), code ? kNetEventEndedFailed : kNetEventEnded);
    }
    EXPECT_EQ(ends_, 1);
    EXPECT_FALSE(onCallersThread) << "an event came on the caller's thread";
    return code;
  }

  void clear() {
    std::lock_guard lock(mutex_);
    caller_ = std::this_thread::get_id();
    onCallersThread = false;
    events.clear();
    progress.clear();
    lines.clear();
    ends_ = 0;
  }

  std::string transcript() {
    std::lock_guard lock(mutex_);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }

  std::vector<int> events;
  std::vector<std::pair<int64_t, int64_t>> progress;
  std::vector<std::string> lines;
  std::string detail;
  bool onCallersThread = false;

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  int ends_ = 0;
  std::thread::id caller_;
};

}  // namespace QVVerIR::testing
