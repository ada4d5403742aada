/*
 * Carries messages and timers to window procedures. A send within one thread calls the procedure
 * directly; a send to another thread puts a shared record in that thread's incoming queue and
 * blocks until the reply, while posts go to the target's MessageQueue. Each thread that needs it
 * gets a ThreadMessaging on first use, kept in a registry by thread id, which serves sent messages
 * and turns due timers into messages when its queue asks. At thread exit that state leaves the
 * registry, is closed, and the thread's windows are removed.
 */
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/base/time/clock.h"
#include "platform/win/messages/atom_table.h"
#include "platform/win/messages/thread_messaging.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_table.h"

namespace pl {
namespace {

class ThreadMessaging;

// Shared by both threads, so it outlives whichever lets go first. The sender pointer keeps the
// sender's state alive until Reply has used its mutex.
struct SentMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::shared_ptr<ThreadMessaging> sender;
  LRESULT result = 0;
  bool done = false;  // under the sender's mutex
};

// The window, id and message together identify a timer, so a WM_TIMER and a WM_SYSTIMER with the
// same id are separate. The due time is on the Clock::TickMilliseconds scale.
struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC procedure;
  ULONGLONG due;
  UINT message = WM_TIMER;  // or WM_SYSTIMER for the layer's own timers
};

class ThreadMessaging : public MessageSource, public std::enable_shared_from_this<ThreadMessaging> {
 public:
  ThreadMessaging(DWORD threadId, MessageQueue& queue)
      : threadId_(threadId), queue_(MessageQueue::ForThread(threadId)) {
    // The queue gets a plain pointer to this object, which Close must clear before the object goes
    // away.
    queue.SetSource(this);
  }

  // Any thread. False when the thread has ended.
  bool Deliver(std::shared_ptr<SentMessage> message) {
    {
      std::lock_guard lock(mutex_);
      // Checked under the mutex Close takes: a message is either refused here or already in the
      // list that Close answers, so no sender is left waiting.
      if (closed_) return false;
      incoming_.push_back(std::move(message));
    }
    // The thread may be blocked in WaitForReply or in its queue; the first call wakes the one
    // wait, Wake the other.
    changed_.notify_all();
    if (queue_) queue_->Wake();
    return true;
  }

  void Reply(SentMessage& message, LRESULT result) {
    {
      // The mutex is this sender's own, the one WaitForReply holds while testing done. Without it
      // the notification could fall between that test and the wait and be lost.
      std::lock_guard lock(mutex_);
      message.result = result;
      message.done = true;
    }
    changed_.notify_all();
  }

  // Own thread: calls the procedures of the messages sent to this thread.
  void ServeIncoming() {
    for (;;) {
      std::shared_ptr<SentMessage> message;
      {
        // Held only to take one message. The procedure runs unlocked because it may send messages
        // itself and come back into this function.
        std::lock_guard lock(mutex_);
        if (incoming_.empty()) return;
        message = std::move(incoming_.front());
        incoming_.pop_front();
      }
      LRESULT result = 0;
      // The window may have gone since the message was queued; the sender then gets 0.
      if (WindowThread(message->hwnd) == threadId_) {
        result = CallWindowProcW(WindowProcedure(message->hwnd), message->hwnd, message->message, message->wParam,
                                 message->lParam);
      }
      message->sender->Reply(*message, result);
    }
  }

  // Own thread: waits for the reply, serving what is sent here meanwhile.
  LRESULT WaitForReply(const SentMessage& message) {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (message.done) return message.result;
      // Serving here prevents a deadlock when the receiver's procedure sends back to this thread
      // before replying. The mutex is released first because ServeIncoming locks it again.
      if (!incoming_.empty()) {
        lock.unlock();
        ServeIncoming();
        lock.lock();
        continue;
      }
      changed_.wait(lock);
    }
  }

  // At the end of the thread: every waiting sender gets 0.
  void Close() {
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      pending.swap(incoming_);
    }
    // Replies go out after mutex_ is released, as each one locks the sender's mutex.
    for (auto& message : pending) message->sender->Reply(*message, 0);
    if (queue_) queue_->SetSource(nullptr);
  }

  void ServeSent() override { ServeIncoming(); }

  bool Synthesize(const MessageFilter& filter, bool remove, MSG& msg) override {
    // Kept for MillisecondsUntilNext, which has no filter parameter.
    lastFilter_ = filter;
    const ULONGLONG now = Clock::TickMilliseconds();
    Timer* next = nullptr;
    for (Timer& timer : timers_) {
      // Picks the earliest due timer; on a tie the one stored first wins. At time 100, timers due
      // at 90 and 70 yield the one due at 70.
      if (timer.due > now || (next && next->due <= timer.due)) continue;
      if (!filter.Matches(MSG{timer.hwnd, timer.message, timer.id, 0, 0, {0, 0}})) continue;
      next = &timer;
    }
    if (!next) return false;
    msg = MSG{next->hwnd, next->message, next->id, reinterpret_cast<LPARAM>(next->procedure), GetTickCount(), {0, 0}};
    // Counted from now, so missed periods merge into one message: a 50 ms timer due at 100 but
    // taken at 230 is next due at 280. A peek that does not remove leaves the timer due.
    if (remove) next->due = now + next->elapse;
    return true;
  }

  DWORD MillisecondsUntilNext() override {
    {
      std::lock_guard lock(mutex_);
      // A waiting sent message must be served at once, whatever the timers say.
      if (!incoming_.empty()) return 0;
    }
    const ULONGLONG now = Clock::TickMilliseconds();
    ULONGLONG soonest = INFINITE;
    for (const Timer& timer : timers_) {
      // Timers the waiting retrieval would not take must not keep waking it.
      if (!lastFilter_.Matches(MSG{timer.hwnd, timer.message, timer.id, 0, 0, {0, 0}})) continue;
      // An overdue timer gives 0; the test also keeps the unsigned subtraction from wrapping. With
      // no matching timer the result stays INFINITE.
      soonest = std::min<ULONGLONG>(soonest, timer.due > now ? timer.due - now : 0);
    }
    return static_cast<DWORD>(std::min<ULONGLONG>(soonest, INFINITE));
  }

  UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC procedure, UINT message = WM_TIMER) {
    elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    const ULONGLONG due = Clock::TickMilliseconds() + elapse;
    // Setting a timer that exists replaces its interval, procedure and due time. For a null window
    // an unknown id is ignored and a fresh one is chosen.
    Timer* existing = Find(hwnd, id, message);
    if (hwnd == nullptr && !existing) {
      // A thread timer gets an id of its own.
      do {
        // Skips 0, which means failure to callers, and ids still in use, so a wrapped counter
        // cannot take over a live timer.
        id = nextThreadTimer_++;
        if (nextThreadTimer_ == 0) nextThreadTimer_ = 1;
      } while (id == 0 || Find(nullptr, id, message));
    }
    if (existing) {
      *existing = Timer{hwnd, id, elapse, procedure, due, message};
    } else {
      timers_.push_back(Timer{hwnd, id, elapse, procedure, due, message});
    }
    // A window timer set with id 0 is stored under 0 but reported as 1, since 0 would read as
    // failure.
    return hwnd == nullptr || id != 0 ? id : 1;
  }

  bool KillTimer(HWND hwnd, UINT_PTR id, UINT message = WM_TIMER) {
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id && t.message == message; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    return true;
  }

  void KillWindowTimers(HWND hwnd) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                  timers_.end());
  }

  // Whether a WM_TIMER's procedure is really that timer's.
  bool IsTimerProcedure(HWND hwnd, UINT_PTR id, TIMERPROC procedure, UINT message) {
    const Timer* timer = Find(hwnd, id, message);
    return timer && timer->procedure == procedure;
  }

 private:
  // The pointer is good only until timers_ is next added to or erased from.
  Timer* Find(HWND hwnd, UINT_PTR id, UINT message) {
    for (Timer& timer : timers_) {
      if (timer.hwnd == hwnd && timer.id == id && timer.message == message) return &timer;
    }
    return nullptr;
  }

  const DWORD threadId_;
  const std::shared_ptr<MessageQueue> queue_;
  // Guards incoming_, closed_, and the result and done of messages this thread has sent. The
  // timers have no lock and belong to the thread itself.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<SentMessage>> incoming_;
  bool closed_ = false;
  // The thread's own: timers and the filter of its last retrieval.
  std::vector<Timer> timers_;
  UINT_PTR nextThreadTimer_ = 0x7FF0;
  MessageFilter lastFilter_;
};

struct Registry {
  std::mutex mutex;
  std::unordered_map<DWORD, std::shared_ptr<ThreadMessaging>> threads;
};

Registry& Threads() {
  // Not freed, so threads that end during static destruction can still use it.
  static Registry* registry = new Registry;
  return *registry;
}

// Does not own the state; the registry does, and EndThread resets this pointer.
thread_local ThreadMessaging* current = nullptr;

std::shared_ptr<ThreadMessaging> ForThread(DWORD threadId) {
  Registry& registry = Threads();
  std::lock_guard lock(registry.mutex);
  auto it = registry.threads.find(threadId);
  return it == registry.threads.end() ? nullptr : it->second;
}

ThreadMessaging& Current() {
  if (current == nullptr) {
    static std::once_flag once;
    std::call_once(once, [] {
      MessageFilter::windowMatches = [](HWND filter, HWND target) { return IsChild(filter, target) != FALSE; };
    });
    const DWORD threadId = GetCurrentThreadId();
    // Must come before the state is made, because the constructor looks the queue up by thread id.
    MessageQueue& queue = MessageQueue::Current();
    auto state = std::make_shared<ThreadMessaging>(threadId, queue);
    Registry& registry = Threads();
    std::lock_guard lock(registry.mutex);
    registry.threads[threadId] = state;
    current = state.get();
  }
  return *current;
}

// A thread's windows go with it; waiting senders get 0.
void EndThread() {
  if (current == nullptr) return;
  std::shared_ptr<ThreadMessaging> state;
  {
    Registry& registry = Threads();
    std::lock_guard lock(registry.mutex);
    auto it = registry.threads.find(GetCurrentThreadId());
    if (it != registry.threads.end()) {
      // Taken out of the registry first, so later senders find no receiver and get 0. Close then
      // runs without the registry lock.
      state = std::move(it->second);
      registry.threads.erase(it);
    }
  }
  current = nullptr;
  if (state) state->Close();
  auto lock = LockWindows();
  for (HWND hwnd : WindowsOfThreadLocked(GetCurrentThreadId())) {
    if (WindowObject* window = LookupWindow(hwnd)) {
      // HWND_MESSAGE is a marker rather than a window, so it has no child list. Any other parent
      // must drop the handle, or it would keep a child that no longer exists.
      if (WindowObject* parent =
              window->parent && window->parent != HWND_MESSAGE ? LookupWindow(window->parent) : nullptr) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
      }
      RemoveWindow(hwnd);
    }
  }
}

// The initialiser registers the exit handler at load; the variable exists only for that.
const bool endThreadRegistered = (AddThreadExitHandler(&EndThread), true);

}  // namespace

void EnsureThreadMessaging() { Current(); }

void KillWindowTimers(HWND hwnd) {
  // Does not call Current(): a thread without state has no timers, and destroying a window need
  // not create any.
  if (current) current->KillWindowTimers(hwnd);
}

UINT_PTR SetSystemTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC procedure) {
  return Current().SetTimer(hwnd, id, elapse, procedure, WM_SYSTIMER);
}

bool KillSystemTimer(HWND hwnd, UINT_PTR id) { return current && current->KillTimer(hwnd, id, WM_SYSTIMER); }

}  // namespace pl

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  const DWORD target = pl::WindowThread(hWnd);
  if (target == 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (target == GetCurrentThreadId()) return CallWindowProcW(pl::WindowProcedure(hWnd), hWnd, Msg, wParam, lParam);
  pl::ThreadMessaging& self = pl::Current();
  std::shared_ptr<pl::ThreadMessaging> receiver = pl::ForThread(target);
  // Shared ownership is needed because the receiver still holds the record while replying, when
  // this thread may already have returned.
  auto message = std::make_shared<pl::SentMessage>(pl::SentMessage{hWnd, Msg, wParam, lParam, self.shared_from_this()});
  if (!receiver || !receiver->Deliver(message)) return 0;
  return self.WaitForReply(*message);
}

BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd == nullptr) {
    pl::EnsureThreadMessaging();
    return pl::MessageQueue::Current().Post(MSG{nullptr, Msg, wParam, lParam, GetTickCount(), {0, 0}});
  }
  std::vector<HWND> targets;
  if (hWnd == HWND_BROADCAST) {
    targets = pl::TopLevelWindows();
  } else {
    targets.push_back(hWnd);
  }
  for (HWND target : targets) {
    const DWORD thread = pl::WindowThread(target);
    std::shared_ptr<pl::MessageQueue> queue = thread ? pl::MessageQueue::ForThread(thread) : nullptr;
    if (!queue) {
      // A broadcast skips windows without a queue and ignores failed posts, so it returns TRUE
      // regardless; a single target reports the failure.
      if (hWnd == HWND_BROADCAST) continue;
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (!queue->Post(MSG{target, Msg, wParam, lParam, GetTickCount(), {0, 0}}) && hWnd != HWND_BROADCAST) return FALSE;
  }
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* lpMsg) {
  if (lpMsg == nullptr) return 0;
  if ((lpMsg->message == WM_TIMER || lpMsg->message == pl::WM_SYSTIMER) && lpMsg->lParam != 0) {
    auto procedure = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
    // The timer may have been killed or given another procedure while its message waited; then
    // nothing is called and the message is dropped.
    if (pl::current && pl::current->IsTimerProcedure(lpMsg->hwnd, lpMsg->wParam, procedure, lpMsg->message)) {
      procedure(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, GetTickCount());
    }
    return 0;
  }
  if (lpMsg->hwnd == nullptr) return 0;  // a thread message has no procedure
  if (pl::WindowThread(lpMsg->hwnd) != GetCurrentThreadId()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return CallWindowProcW(pl::WindowProcedure(lpMsg->hwnd), lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

UINT RegisterWindowMessageW(LPCWSTR lpString) {
  // Equal names, ignoring case, get the same atom, so separate callers agree on the number for the
  // whole run.
  const ATOM atom = lpString ? pl::AddUserAtom(lpString) : 0;
  if (atom == 0) SetLastError(ERROR_INVALID_PARAMETER);
  return atom;
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  if (hWnd != nullptr) {
    const DWORD thread = pl::WindowThread(hWnd);
    // Timers are kept unlocked per thread, so only the window's own thread may set one. Thread 0
    // means the handle names no window.
    if (thread != GetCurrentThreadId()) {
      SetLastError(thread == 0 ? ERROR_INVALID_WINDOW_HANDLE : ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  return pl::Current().SetTimer(hWnd, nIDEvent, uElapse, lpTimerFunc);
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  if (pl::current == nullptr || !pl::current->KillTimer(hWnd, uIDEvent)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
