#include "SiteManager/states/page_checks.h"

#include <atomic>
#include <deque>

#include "platform/net/verir/verir_mutex.h"
#include "platform/win/windows/window.h"

namespace {

// While the queue's mutex is held, the holder's thread; cleared before the
// mutex goes, so that it never names a thread that no longer holds it.
std::atomic<orvn_pthread_t> queueHolder{};

// The checks post from the networking library's threads, so the queue is
// guarded by the library's own mutex.
class MessageQueue {
 public:
  MessageQueue() { orvn_pthread_mutex_init(&mutex_); }
  ~MessageQueue() { orvn_pthread_mutex_destroy(&mutex_); }

  void Post(const FSMAsyncMessage& message) {
    const Held held(&mutex_);
    entries_.push_back(message);
  }

  bool Take(FSMAsyncMessage& message) {
    const Held held(&mutex_);
    if (entries_.empty()) return false;
    message = entries_.front();
    entries_.pop_front();
    return true;
  }

 private:
  // The mutex taken and its holder noted; both undone on every way out.
  class Held {
   public:
    explicit Held(orvn_pthread_mutex_t* mutex) : mutex_(mutex) {
      orvn_pthread_mutex_lock(mutex_);
      queueHolder = orvn_pthread_self();
    }
    ~Held() {
      queueHolder = orvn_pthread_t{};
      orvn_pthread_mutex_unlock(mutex_);
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    orvn_pthread_mutex_t* mutex_;
  };

  orvn_pthread_mutex_t mutex_;
  std::deque<FSMAsyncMessage> entries_;
};

MessageQueue& Queue() {
  static MessageQueue queue;
  return queue;
}

class NoChecks : public PageCheckStarter {
 public:
  PageCheck* Start(const CString&, FSMAsyncResult*) override { return nullptr; }
};

NoChecks& Idle() {
  static NoChecks idle;
  return idle;
}

PageCheckStarter* installedStarter = nullptr;

}  // namespace

UINT RegisterFSMAsyncMessage() {
  static const UINT id = RegisterWindowMessageW(u"orvn.com/FSM async");
  return id;
}

FSMAsyncMessage MakeAsyncMessage(int kind, FSMAsyncResult* result) {
  FSMAsyncMessage message{};
  message.message = RegisterFSMAsyncMessage();
  message.wParam = static_cast<WPARAM>(kind);
  message.lParam = reinterpret_cast<LPARAM>(result);
  return message;
}

void PostAsyncMessage(const FSMAsyncMessage& message) { Queue().Post(message); }

bool TakeAsyncMessage(FSMAsyncMessage& message) { return Queue().Take(message); }

orvn_pthread_t AsyncQueueHolder() { return queueHolder; }

PageCheckStarter& GetPageCheckStarter() { return installedStarter ? *installedStarter : Idle(); }

PageCheckStarter* SetPageCheckStarter(PageCheckStarter* starter) {
  PageCheckStarter* former = installedStarter;
  installedStarter = starter;
  return former;
}
