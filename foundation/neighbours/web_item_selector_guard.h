// The nesting count of the remote file browser dialog's item-list
// notification handler (notifications 0x2C and 0x2D of control 100). The
// handler raises the count on entry, arms a guard, and works only when the
// count is then 1; the guard lowers the count on every way out, an
// exception included. Plain counting: one user-interface thread delivers
// the notifications.
#pragma once

#include "platform/base/system/windef.h"

class WebItemSelectorDialog {
 public:
  static LONG notifyNesting;

  class NotifyNestingGuard {
   public:
    NotifyNestingGuard() = default;
    NotifyNestingGuard(const NotifyNestingGuard&) = delete;
    NotifyNestingGuard& operator=(const NotifyNestingGuard&) = delete;
    ~NotifyNestingGuard();
  };
};
