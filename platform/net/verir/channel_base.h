// What every channel kind shares: the one thread its operations run on, the
// started/progress/ended reports, the outcome finishOperation raises, the
// abort flag, the options and the working folder. A channel kind supplies
// only the bodies of its operations, which run on that thread, poll
// aborted() where they wait, and raise VerIRException on failure.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/verir/net_callback.h"
#include "platform/net/verir/net_channel.h"

namespace QVVerIR {

class ChannelBase : public NetChannel {
 public:
  void abortOperation() override;
  void finishOperation() override;
  void getProgress(int64_t& done, int64_t& total) override;
  std::string getLastMessage() override;
  URI getWorkingFolder() override;
  void setOptions(const NetOptions& options) override;
  NetOptions getOptions() override;
  std::string getOperationName() override;
  std::string getOperationAddress() override;
  std::string getRootAddress() override;
  void destroy() override;

 protected:
  ChannelBase() = default;
  ~ChannelBase() override;

  // Runs body as the named operation: on the channel's thread with a
  // callback (answering at once), else to its end, raising its failure.
  void run(const char* name, const URI& address, NetCallback* callback, std::function<void()> body);
  // Ends the thread; a kind's destructor calls it before its members go.
  void stopWorker();

  bool aborted() const { return aborted_.load(std::memory_order_relaxed); }
  void throwIfAborted() const;
  // Reports progress; repeated values and bursts are merged unless final.
  void setProgress(int64_t done, int64_t total, bool final = false);
  void reportLine(std::string line);
  // Called from abortOperation on the caller's thread, to wake a wait.
  virtual void onAbort() {}
  // Called on the channel's thread before each operation's body.
  virtual void onOperationStart() {}

  std::string option(const std::string& name, const std::string& fallback = {}) const;
  int optionInt(const std::string& name, int fallback) const;
  // Sites write switches as "true"/"false" or "yes"/"no", older callers as
  // "1"/"0"; any other text keeps the fallback.
  bool optionFlag(const std::string& name, bool fallback) const;
  // An address against the working folder; its path always absolute.
  URI resolve(const URI& address) const;
  void setWorkingFolder(const URI& folder);
  void setRootAddress(const URI& root);

 private:
  URI getWorkingFolderLocked() const;
  void workerLoop();
  std::exception_ptr execute(const std::function<void()>& body);
  void notify(NetCallback* callback, int event);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread worker_;
  std::thread::id workerId_;
  std::function<void()> pending_;
  NetCallback* pendingCallback_ = nullptr;
  bool running_ = false;
  bool stopping_ = false;
  uint64_t started_ = 0;
  uint64_t endReported_ = 0;
  std::exception_ptr outcome_;
  std::string operationName_;
  std::string operationAddress_;

  std::atomic<bool> aborted_{false};
  std::atomic<int64_t> progressDone_{0};
  std::atomic<int64_t> progressTotal_{0};
  int64_t reportedDone_ = -1;
  std::chrono::steady_clock::time_point reportedAt_{};
  NetCallback* callback_ = nullptr;  // of the running operation; its thread only

  mutable std::mutex stateMutex_;  // options, folders, last line
  NetOptions options_;
  URI workingFolder_;
  URI rootAddress_;
  std::string lastLine_;
};

}  // namespace QVVerIR
