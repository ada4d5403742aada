// IdleRecipient: the base of objects that the application calls when it is
// idle. The object is registered for its whole life.
#pragma once

#include "platform/base/system/windef.h"

class IdleRecipient {
 public:
  static constexpr DWORD kPriority = 0x80000001u;

  IdleRecipient();
  IdleRecipient(const IdleRecipient&) = delete;
  IdleRecipient& operator=(const IdleRecipient&) = delete;
  virtual ~IdleRecipient();

  // True asks for more idle time.
  virtual BOOL OnIdle(LONG idleCount) = 0;

 private:
  DWORD_PTR handle_ = 0;
};
