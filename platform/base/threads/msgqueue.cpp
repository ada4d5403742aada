/*
 * Implements the per-thread message queues and the Win32-style calls over them. A registry maps
 * thread ids to queues, so any thread can find a target and post to it, while retrieval goes
 * through the calling thread's own queue. Peek looks for a message and Wait sleeps until another
 * look is worthwhile; GetMessage alternates the two. A sequence counter, raised by each post, quit
 * or wake and noted by Peek, tells Wait whether something arrived in between, so no arrival is
 * slept through.
 */
#include "platform/base/threads/msgqueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <unordered_map>

#include "platform/base/system/last_error.h"
#include "platform/base/threads/queue_taking.h"
#include "platform/base/threads/thread.h"

namespace pl {

namespace {

// A marker to compare with, never a real window.
const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<INT_PTR>(-1));

// The queues are shared so that a poster that has found one can finish even if the owning thread
// ends at that moment.
struct Registry {
  std::mutex mutex;
  std::unordered_map<DWORD, std::shared_ptr<MessageQueue>> queues;
};

Registry& Queues() {
  static Registry registry;
  return registry;
}

// Trivially destructible, so that the exit handler can still use it.
thread_local MessageQueue* currentQueue = nullptr;

void DropCurrentQueue() {
  if (currentQueue == nullptr) return;
  // Declared outside the locked block, so the queue is destroyed after the registry's lock is
  // released.
  std::shared_ptr<MessageQueue> dropped;
  {
    std::lock_guard lock(Queues().mutex);
    const auto found = Queues().queues.find(currentQueue->ThreadId());
    dropped = std::move(found->second);
    Queues().queues.erase(found);
  }
  currentQueue = nullptr;
}

const bool dropQueueAtThreadExit = (AddThreadExitHandler(DropCurrentQueue), true);

// One follower for the queues of all threads; it is called on whichever thread takes a message.
std::atomic<void (*)(MSG&)> takingFollower{nullptr};

}  // namespace

bool MessageFilter::Matches(const MSG& msg) const {
  if (hwnd == kThreadMessagesOnly) {
    if (msg.hwnd != nullptr) return false;
  } else if (hwnd != nullptr && hwnd != msg.hwnd) {
    if (windowMatches == nullptr || !windowMatches(hwnd, msg.hwnd)) return false;
  }
  if (min == 0 && max == 0) return true;
  // With min 5 and max 3, numbers from 5 up and from 3 down pass and only 4 is refused.
  return min <= max ? msg.message >= min && msg.message <= max : msg.message >= min || msg.message <= max;
}

MessageQueue& MessageQueue::Current() {
  // Only the thread itself makes its queue, so this check needs no lock; the registry's lock
  // guards the map.
  if (currentQueue == nullptr) {
    auto queue = std::make_shared<MessageQueue>(GetCurrentThreadId());
    std::lock_guard lock(Queues().mutex);
    currentQueue = queue.get();
    Queues().queues.emplace(queue->ThreadId(), std::move(queue));
  }
  return *currentQueue;
}

std::shared_ptr<MessageQueue> MessageQueue::ForThread(DWORD threadId) {
  std::lock_guard lock(Queues().mutex);
  const auto found = Queues().queues.find(threadId);
  return found != Queues().queues.end() ? found->second : nullptr;
}

bool MessageQueue::Post(const MSG& msg) {
  {
    std::lock_guard lock(mutex_);
    // The limit applies to posted messages only; a quit or a wake gets through a full queue.
    if (posted_.size() >= kMaxPosted) {
      SetLastError(ERROR_NOT_ENOUGH_QUOTA);
      return false;
    }
    posted_.push_back(msg);
    ++sequence_;
  }
  changed_.notify_one();
  WakePump();
  return true;
}

// The time and point are not compared. The sequence counter is left as it is, so a Wait after this
// may return with nothing to find, and the caller looks again.
bool MessageQueue::Withdraw(const MSG& msg) {
  std::lock_guard lock(mutex_);
  const auto found = std::find_if(posted_.begin(), posted_.end(), [&](const MSG& posted) {
    return posted.hwnd == msg.hwnd && posted.message == msg.message && posted.wParam == msg.wParam &&
           posted.lParam == msg.lParam;
  });
  if (found == posted_.end()) return false;
  posted_.erase(found);
  return true;
}

void MessageQueue::PostQuit(int exitCode) {
  {
    std::lock_guard lock(mutex_);
    // A flag rather than a queued message: a second quit before retrieval only replaces the exit
    // code.
    quitPending_ = true;
    quitCode_ = exitCode;
    ++sequence_;
  }
  changed_.notify_one();
  WakePump();
}

void MessageQueue::Wake() {
  {
    std::lock_guard lock(mutex_);
    ++sequence_;
  }
  changed_.notify_one();
  WakePump();
}

void MessageQueue::WakePump() {
  // The queue's own thread is not waiting while it posts.
  if (EventPump* pump = pump_; pump && GetCurrentThreadId() != threadId_) pump->Wake();
}

bool MessageQueue::Peek(const MessageFilter& filter, UINT removeFlags, MSG& msg) {
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  // The pump and the source run before the lock is taken, because they may post to this same
  // queue, and mutex_ is not recursive.
  if (EventPump* pump = pump_) pump->Process();
  if (source_ != nullptr) source_->ServeSent();
  {
    std::unique_lock lock(mutex_);
    // Noted under the same lock as the search. If it is 7 here and a post then makes sequence_ 8,
    // the next Wait returns at once.
    seenSequence_ = sequence_;
    for (auto it = posted_.begin(); it != posted_.end(); ++it) {
      if (!filter.Matches(*it)) continue;
      msg = *it;
      if (!remove) return true;
      posted_.erase(it);
      // Unlocked first, so the follower may use the queue itself. It sees only posted messages
      // that are removed, not quits or synthesised ones.
      lock.unlock();
      if (const auto follower = takingFollower.load()) follower(msg);
      return true;
    }
    // Reached only when no posted message matches, so messages the filter skipped stay queued
    // behind the quit.
    if (quitPending_) {
      msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode_), 0, GetTickCount(), {0, 0}};
      if (remove) quitPending_ = false;
      return true;
    }
  }
  return source_ != nullptr && source_->Synthesize(filter, remove, msg);
}

void MessageQueue::Wait() {
  // The destructor adds the elapsed time on every way out of Wait, including the early returns.
  struct WaitTimer {
    unsigned long long& total;
    const ULONGLONG start = Clock::TickMilliseconds();
    ~WaitTimer() { total += Clock::TickMilliseconds() - start; }
  } timer{waited_};
  const DWORD untilNext = source_ != nullptr ? source_->MillisecondsUntilNext() : INFINITE;
  std::unique_lock lock(mutex_);
  const auto newArrival = [this] { return sequence_ != seenSequence_; };
  if (newArrival() || untilNext == 0) return;
  // A pump does the waiting, except in virtual time with a message scheduled: there the clock must
  // be advanced, as sleeping in the pump would not move it.
  if (EventPump* pump = pump_; pump && !(Clock::IsVirtual() && untilNext != INFINITE)) {
    // Events handled inside WaitFor may post here, which needs mutex_.
    lock.unlock();
    pump->WaitFor(untilNext);
    return;
  }
  if (untilNext == INFINITE) {
    changed_.wait(lock, newArrival);
  } else if (Clock::IsVirtual()) {
    lock.unlock();
    VirtualClock::AdvanceTime(untilNext);
  } else {
    changed_.wait_for(lock, std::chrono::milliseconds(untilNext), newArrival);
  }
}

// Replaces the previous follower; null turns following off.
void SetQueueTakingFollower(void (*follower)(MSG& msg)) { takingFollower = follower; }

}  // namespace pl

BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // Holding the pointer keeps the queue valid during Post even if the target thread ends
  // meanwhile.
  const std::shared_ptr<pl::MessageQueue> queue = pl::MessageQueue::ForThread(idThread);
  if (queue == nullptr) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return queue->Post(MSG{nullptr, Msg, wParam, lParam, GetTickCount(), {0, 0}});
}

BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  pl::MessageQueue& queue = pl::MessageQueue::Current();
  const pl::MessageFilter filter{hWnd, wMsgFilterMin, wMsgFilterMax};
  while (!queue.Peek(filter, PM_REMOVE, *lpMsg)) queue.Wait();
  // Wait may end without a matching message, so the loop above retrieves again until the filter or
  // a quit is met.
  return lpMsg->message != WM_QUIT;
}

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  // A WM_QUIT also gives TRUE here, so callers must check the message number themselves.
  return pl::MessageQueue::Current().Peek(pl::MessageFilter{hWnd, wMsgFilterMin, wMsgFilterMax}, wRemoveMsg, *lpMsg);
}

void PostQuitMessage(int nExitCode) { pl::MessageQueue::Current().PostQuit(nExitCode); }

BOOL WaitMessage() {
  pl::MessageQueue::Current().Wait();
  return TRUE;
}
