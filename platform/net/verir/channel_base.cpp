/*
 * Runs a channel's operations one after another on a single worker thread, started at the first
 * run() and kept for later ones. run() hands the body over under mutex_; the worker executes it,
 * stores its outcome and reports the end, and finishOperation() waits for that and raises the
 * outcome. stateMutex_ separately guards the options, folders and last line, while the abort flag
 * and progress counts are atomics that need no lock.
 */
#include "platform/net/verir/channel_base.h"

#include <cctype>
#include <new>

#include "platform/net/verir/verir_exception.h"

namespace QVVerIR {
namespace {

constexpr int64_t kProgressStep = 256 * 1024;
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

}  // namespace

ChannelBase::~ChannelBase() { stopWorker(); }

void ChannelBase::destroy() {
  // The abort comes first because the destructor joins the worker and would otherwise wait for the
  // operation's natural end. Not to be called from a callback: the worker cannot join itself.
  abortOperation();
  delete this;
}

void ChannelBase::stopWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // joinable() lets the destructor repeat the call after a channel kind's own destructor has
  // already ended the thread.
  if (worker_.joinable()) worker_.join();
}

void ChannelBase::run(const char* name, const URI& address, NetCallback* callback, std::function<void()> body) {
  {
    std::lock_guard lock(mutex_);
    if (running_) throw VerIRException(kNetOperationPending, "another operation is running on this channel");
    running_ = true;
    ++started_;
    outcome_ = nullptr;
    operationName_ = name;
    operationAddress_ = address.ToString();
    // An abort counts only for an operation already started; one asked for earlier is forgotten
    // here.
    aborted_ = false;
    progressDone_ = 0;
    progressTotal_ = 0;
    pending_ = std::move(body);
    pendingCallback_ = callback;
    if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
  }
  changed_.notify_all();
  if (!callback) finishOperation();
}

void ChannelBase::workerLoop() {
  std::unique_lock lock(mutex_);
  workerId_ = std::this_thread::get_id();
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || pending_; });
    // A body handed over before the stop still runs; the thread ends only when nothing is pending.
    if (!pending_) return;
    std::function<void()> body = std::move(pending_);
    pending_ = nullptr;
    NetCallback* callback = pendingCallback_;
    // Callbacks and the body run without the lock, so they can call the channel's own functions.
    lock.unlock();

    callback_ = callback;
    // No real count is -1, so a first report of 0 is not taken for a repeat.
    reportedDone_ = -1;
    notify(callback, kNetEventStarted);
    std::exception_ptr outcome = execute(body);
    callback_ = nullptr;

    lock.lock();
    outcome_ = outcome;
    // Cleared before the end report, so that the callback can fetch the outcome or start the next
    // operation.
    running_ = false;
    lock.unlock();
    notify(callback, outcome ? kNetEventEndedFailed : kNetEventEnded);
    lock.lock();
    // Counted only once the callback has returned; until then finishOperation() keeps other
    // threads waiting.
    ++endReported_;
    changed_.notify_all();
  }
}

std::exception_ptr ChannelBase::execute(const std::function<void()>& body) {
  try {
    onOperationStart();
    body();
    return nullptr;
  } catch (const VerIRException& e) {
    // After an abort, other failures are mostly its consequence, such as a broken connection, so
    // they become kNetCancelled with the first failure's text passed along.
    if (aborted() && e.code() != kNetCancelled)
      return std::make_exception_ptr(VerIRException(kNetCancelled, "cancelled", e.what()));
    return std::current_exception();
  } catch (const std::bad_alloc&) {
    return std::make_exception_ptr(VerIRException(kNetOutOfMemory, "out of memory"));
  } catch (const std::exception& e) {
    return std::make_exception_ptr(VerIRException(aborted() ? kNetCancelled : kNetLocalIoError, e.what()));
  }
}

void ChannelBase::notify(NetCallback* callback, int event) {
  if (!callback) return;
  try {
    callback->notify(this, event);
  } catch (...) {
    // A caller's failure must not end the channel's thread or lose the
    // ended report.
  }
}

void ChannelBase::finishOperation() {
  std::unique_lock lock(mutex_);
  const bool onWorker = std::this_thread::get_id() == workerId_;
  // A callback runs on the worker, where waiting for the end report would mean waiting for itself,
  // so there the end of the body is enough.
  changed_.wait(lock, [&] { return !running_ && (onWorker || endReported_ == started_); });
  // Kept until the next operation starts: a caller that waited through a
  // callback which finished the operation may ask for the outcome again.
  std::exception_ptr outcome = outcome_;
  lock.unlock();
  if (outcome) std::rethrow_exception(outcome);
}

void ChannelBase::abortOperation() {
  // The flag is set before the wake, so a wait that onAbort() ends finds it set.
  aborted_ = true;
  onAbort();
}

void ChannelBase::throwIfAborted() const {
  if (aborted()) throw VerIRException(kNetCancelled, "cancelled");
}

void ChannelBase::getProgress(int64_t& done, int64_t& total) {
  done = progressDone_.load();
  total = progressTotal_.load();
}

void ChannelBase::setProgress(int64_t done, int64_t total, bool final) {
  progressDone_ = done;
  progressTotal_ = total;
  const auto now = std::chrono::steady_clock::now();
  // With 0 reported last, 100 KB after 20 ms is held back, while 300 KB after 20 ms or 100 KB
  // after 150 ms is reported. getProgress() sees the newest counts either way.
  if (!final &&
      (done == reportedDone_ || (done - reportedDone_ < kProgressStep && now - reportedAt_ < kProgressInterval)))
    return;
  reportedDone_ = done;
  reportedAt_ = now;
  notify(callback_, kNetEventProgress);
}

void ChannelBase::reportLine(std::string line) {
  {
    std::lock_guard lock(stateMutex_);
    lastLine_ = std::move(line);
  }
  // Sent after the lock is released, so that the callback can read the line through
  // getLastMessage().
  notify(callback_, kNetEventLineReady);
}

std::string ChannelBase::getLastMessage() {
  std::lock_guard lock(stateMutex_);
  return lastLine_;
}

URI ChannelBase::getWorkingFolder() {
  std::lock_guard lock(stateMutex_);
  return workingFolder_;
}

void ChannelBase::setWorkingFolder(const URI& folder) {
  std::lock_guard lock(stateMutex_);
  workingFolder_ = folder;
}

void ChannelBase::setRootAddress(const URI& root) {
  std::lock_guard lock(stateMutex_);
  rootAddress_ = root;
}

std::string ChannelBase::getRootAddress() {
  std::lock_guard lock(stateMutex_);
  return rootAddress_.ToString();
}

std::string ChannelBase::getOperationName() {
  std::lock_guard lock(mutex_);
  return operationName_;
}

std::string ChannelBase::getOperationAddress() {
  std::lock_guard lock(mutex_);
  return operationAddress_;
}

void ChannelBase::setOptions(const NetOptions& options) {
  std::lock_guard lock(stateMutex_);
  // Merges into the options already set: a known name takes the new value in its old place, and
  // names not mentioned keep theirs.
  for (const auto& [name, value] : options) {
    bool replaced = false;
    for (auto& existing : options_)
      if (existing.first == name) {
        existing.second = value;
        replaced = true;
      }
    if (!replaced) options_.emplace_back(name, value);
  }
}

NetOptions ChannelBase::getOptions() {
  std::lock_guard lock(stateMutex_);
  return options_;
}

std::string ChannelBase::option(const std::string& name, const std::string& fallback) const {
  std::lock_guard lock(stateMutex_);
  for (const auto& [key, value] : options_)
    if (key == name) return value;
  return fallback;
}

bool ChannelBase::optionFlag(const std::string& name, bool fallback) const {
  std::string text = option(name);
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (text == "1" || text == "true" || text == "yes" || text == "on") return true;
  if (text == "0" || text == "false" || text == "no" || text == "off") return false;
  return fallback;
}

int ChannelBase::optionInt(const std::string& name, int fallback) const {
  std::string text = option(name);
  try {
    // stoi reads a leading number, so "30s" gives 30; text without one, or a number too large for
    // int, throws and gives the fallback.
    return text.empty() ? fallback : std::stoi(text);
  } catch (const std::exception&) {
    return fallback;
  }
}

URI ChannelBase::resolve(const URI& address) const {
  if (!address.IsRelative()) return address;
  // A copy, so ChDir here does not move the channel's own working folder.
  URI absolute = getWorkingFolderLocked();
  if (!absolute.ChDir(address.GetPath(), false))
    throw VerIRException(kNetBadPathname, "the address climbs above the root", address.ToString());
  return absolute;
}

// Takes stateMutex_ itself, so a caller must not already hold it.
URI ChannelBase::getWorkingFolderLocked() const {
  std::lock_guard lock(stateMutex_);
  return workingFolder_;
}

}  // namespace QVVerIR
