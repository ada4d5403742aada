/*
 * Hands each beep to an installed hook, or else to the toolkit when a widget application exists; a
 * mutex guards the hook.
 */
#include "platform/win/system/message_beep.h"

#include <QApplication>

#include <mutex>

namespace {

std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}

pl::MessageBeepHook& Hook() {
  static pl::MessageBeepHook hook;
  return hook;
}

}  // namespace

BOOL MessageBeep(UINT type) {
  // Copied under the lock and called after its release, so a hook may itself replace or remove the
  // hook.
  pl::MessageBeepHook hook;
  {
    std::lock_guard lock(HookMutex());
    hook = Hook();
  }
  if (hook) {
    hook(type);
  } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QApplication::beep();
  }
  return TRUE;
}

namespace pl {

void SetMessageBeepHook(MessageBeepHook hook) {
  std::lock_guard lock(HookMutex());
  Hook() = std::move(hook);
}

}  // namespace pl
