#include "SiteManager/states/page_checks.h"

#include <deque>

#include "platform/net/verir/verir_mutex.h"
#include "platform/win/windows/window.h"

namespace {

// The checks post from the networking library's threads, so the queue is
// guarded by the library's own mutex.
class MessageQueue {
 public:
  MessageQueue() { orvn_pthread_mutex_init(&mutex_); }
  ~MessageQueue() { orvn_pthread_mutex_destroy(&mutex_); }

  void Post(const FSMAsyncMessage& message) {
    orvn_pthread_mutex_lock(&mutex_);
    struct Unlock {
      orvn_pthread_mutex_t* mutex;
      ~Unlock() { orvn_pthread_mutex_unlock(mutex); }
    } unlock{&mutex_};
    entries_.push_back(message);
  }

  bool Take(FSMAsyncMessage& message) {
    orvn_pthread_mutex_lock(&mutex_);
    const bool any = !entries_.empty();
    if (any) {
      message = entries_.front();
      entries_.pop_front();
    }
    orvn_pthread_mutex_unlock(&mutex_);
    return any;
  }

 private:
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

PageCheckStarter& GetPageCheckStarter() { return installedStarter ? *installedStarter : Idle(); }

PageCheckStarter* SetPageCheckStarter(PageCheckStarter* starter) {
  PageCheckStarter* former = installedStarter;
  installedStarter = starter;
  return former;
}
