// The state machine of one background page check, driven by its channel's
// events on the networking library's threads: connect, folder or page,
// index pages of a folder, then the page's lock (the server's own, or a lock
// file beside it). Its findings go to the page-state machine as queued
// messages; after the last one it starts nothing more, and its owner frees
// it once the channel is gone.
#pragma once

#include <atomic>
#include <mutex>
#include <sstream>
#include <vector>

#include "SiteManager/states/page_checks.h"
#include "platform/base/strings/cstring.h"
#include "platform/net/verir/net_callback.h"
#include "platform/net/verir/net_channel.h"
#include "platform/net/verir/uri.h"

class FSMAsyncCallback : public QVVerIR::NetCallback {
 public:
  // What the callback waits for.
  enum State : int {
    kConnecting = 1,
    kAskingFolder = 2,
    kTryingIndex = 3,
    kAskingLockFile = 5,
    kQueryingLock = 6,
    kReadingLockFile = 8,
    kFailed = 9,
    kDone = 10,
  };

  FSMAsyncCallback(const QVVerIR::URI& pageURL, const QVVerIR::URI& serverURL, std::vector<CString> indexNames,
                   FSMAsyncResult* result);
  FSMAsyncCallback(const FSMAsyncCallback&) = delete;
  FSMAsyncCallback& operator=(const FSMAsyncCallback&) = delete;
  ~FSMAsyncCallback() override = default;

  // Connects the channel to the address; false when the library refused to
  // start, and then no message comes.
  bool Start(QVVerIR::NetChannel* channel, const QVVerIR::URI& connectURL);
  void notify(QVVerIR::NetChannel* channel, int event) override;
  // Starts no further request; the one running still ends the check.
  void Abandon() { abandoned_ = true; }
  int GetState() const { return state_; }

 private:
  // The outcome of an ended request: 0 done, else the library's code when
  // it is one of the two that carry an answer, or -1 for a failure.
  int Collect(QVVerIR::NetChannel* channel, int event);
  void Advance(QVVerIR::NetChannel* channel, int outcome);
  void TryNextIndex(QVVerIR::NetChannel* channel);
  void CheckLock(QVVerIR::NetChannel* channel);
  void TakeOwnerText(const std::string& bytes);
  // Starts a request; a refusal fails the check.
  template <typename Request>
  void Ask(State next, Request request);
  void Report();

  QVVerIR::URI pageURL_;
  std::vector<CString> indexNames_;
  QVVerIR::NetChannel* channel_ = nullptr;
  FSMAsyncResult* result_;
  QVVerIR::URI serverURL_;
  // The running request's out values: the library writes them on its
  // thread before the request's ended event, whose notification takes them
  // into the findings below; the texts under textsMutex_.
  bool answer_ = false;
  std::ostringstream lockText_;
  QVVerIR::NetLockInfo lockInfo_;
  // Findings, read by whichever library thread reports.
  std::atomic<bool> isFolder_{false};
  std::atomic<bool> exists_{false};
  std::atomic<bool> locked_{false};
  std::atomic<bool> resolvedToIndex_{false};
  std::atomic<bool> reported_{false};
  std::atomic<bool> abandoned_{false};
  std::atomic<bool> finished_{false};
  size_t nextIndex_ = 0;
  QVVerIR::URI candidateURL_;
  QVVerIR::URI lockFileURL_;
  std::mutex textsMutex_;
  CString ownerName_;
  CString ownerEmail_;
  std::atomic<int> state_{0};
};
