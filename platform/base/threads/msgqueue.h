// Per-thread message queues with Win32's retrieval rules. A thread's queue is
// made the first time the thread calls GetMessage, PeekMessage, WaitMessage or
// PostQuitMessage; posting to a thread without one fails, as on Windows. Any
// thread may post. Retrieval order: posted messages in posting order, then a
// pending quit, then messages a MessageSource synthesises (timers, painting)
// only when nothing posted matches.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/base/system/windef.h"
#include "platform/base/time/clock.h"

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;

// The message numbers the queue itself knows; window messages belong to the
// window layer, which includes this header rather than repeating these.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

namespace pl {

// Which messages a retrieval accepts: hwnd null for any, (HWND)-1 for thread
// messages only, otherwise that window's; min and max both 0 for any number,
// min <= max for that range, min > max for everything outside (max, min).
// A pending quit is retrieved whatever the filter.
struct MessageFilter {
  HWND hwnd = nullptr;
  UINT min = 0;
  UINT max = 0;

  bool Matches(const MSG& msg) const;

  // The window layer widens window matching (a parent accepts its
  // children's messages); the default is the same window only.
  static inline bool (*windowMatches)(HWND filter, HWND target) = nullptr;
};

// Messages made on demand rather than posted. Called only on the queue's
// thread, without the queue's lock held.
class MessageSource {
 public:
  virtual ~MessageSource() = default;
  // Called first in every retrieval: messages sent from other threads are
  // served before anything posted, as on Windows.
  virtual void ServeSent() {}
  // Fills msg and returns true when a message matching the filter is due;
  // remove false only peeks.
  virtual bool Synthesize(const MessageFilter& filter, bool remove, MSG& msg) = 0;
  // How long until Synthesize may have something; a waiting GetMessage wakes
  // by then. INFINITE when nothing is scheduled.
  virtual DWORD MillisecondsUntilNext() { return INFINITE; }
};

// The event loop of a toolkit running on a queue's thread: retrievals let it
// process its events (which may post or send messages), and waiting is done
// inside it, so its events keep flowing while a message loop waits.
class EventPump {
 public:
  virtual ~EventPump() = default;
  // The queue's thread: handles the toolkit's pending events.
  virtual void Process() = 0;
  // The queue's thread: waits for a toolkit event, a Wake or ms (INFINITE:
  // no limit), handling what arrives.
  virtual void WaitFor(DWORD ms) = 0;
  // Any thread.
  virtual void Wake() = 0;
};

class MessageQueue {
 public:
  // Windows' per-queue limit on posted messages.
  static constexpr size_t kMaxPosted = 10000;

  // The calling thread's queue, made on first use.
  static MessageQueue& Current();
  // Null when that thread has no queue.
  static std::shared_ptr<MessageQueue> ForThread(DWORD threadId);

  explicit MessageQueue(DWORD threadId) : threadId_(threadId) {}
  DWORD ThreadId() const { return threadId_; }

  // Any thread. False (ERROR_NOT_ENOUGH_QUOTA) when the queue is full.
  bool Post(const MSG& msg);
  void PostQuit(int exitCode);
  // Any thread: makes a waiting retrieval look again (for instance when a
  // MessageSource gains something to deliver).
  void Wake();

  // The queue's thread only.
  bool Peek(const MessageFilter& filter, UINT removeFlags, MSG& msg);
  // Takes out the first posted message with this window, number and
  // parameters, unretrieved; false when none is waiting.
  bool Withdraw(const MSG& msg);
  // Blocks until something was posted or woken since the last Peek, or until
  // the source's next message is due. In virtual time a due source advances
  // the clock instead of blocking.
  void Wait();
  // The queue's thread: the program-clock time spent blocked in Wait so
  // far, i.e. waiting on the user or the toolkit rather than working.
  unsigned long long WaitedMilliseconds() const { return waited_; }
  void SetSource(MessageSource* source) { source_ = source; }
  // The queue's thread, before any other thread posts to it.
  void SetPump(EventPump* pump) { pump_ = pump; }

 private:
  void WakePump();

  const DWORD threadId_;
  MessageSource* source_ = nullptr;
  std::atomic<EventPump*> pump_{nullptr};

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<MSG> posted_;
  bool quitPending_ = false;
  int quitCode_ = 0;
  unsigned long long sequence_ = 0;
  unsigned long long seenSequence_ = 0;
  unsigned long long waited_ = 0;
};

}  // namespace pl

// FALSE with ERROR_INVALID_THREAD_ID when the thread has no queue.
BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
// 0 when the message retrieved is WM_QUIT, nonzero otherwise.
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
void PostQuitMessage(int nExitCode);
// Returns when a message arrives that was not in the queue at the last
// GetMessage or PeekMessage.
BOOL WaitMessage();
