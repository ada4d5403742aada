/*
 * Runs the Qt event loop beneath a thread's message queue. Process handles pending events, WaitFor
 * blocks for more up to a time limit, and Wake ends such a wait from another thread.
 */
#include "platform/win/messages/toolkit_pump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include "platform/base/threads/msgqueue.h"

namespace pl {
namespace {

class ToolkitPump : public EventPump {
 public:
  void Process() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }

  void WaitFor(DWORD ms) override {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) return;
    QTimer limit;
    // The timer serves only to end the wait below. INFINITE starts none, and other large values
    // are capped to fit an int.
    if (ms != INFINITE) {
      limit.setSingleShot(true);
      limit.start(static_cast<int>(std::min<DWORD>(ms, 0x7FFFFFFF)));
    }
    dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }

  void Wake() override {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread_)) dispatcher->wakeUp();
  }

  // Read when the pump is built, so the QCoreApplication must already exist.
  QThread* thread_ = QCoreApplication::instance()->thread();
};

}  // namespace

void InstallToolkitPump() {
  static ToolkitPump* pump = new ToolkitPump;
  MessageQueue::Current().SetPump(pump);
}

}  // namespace pl
