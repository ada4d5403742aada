// A filter of the thread's messages: registered with the application, it is
// offered every message before translation, in registration order, until
// one consumes it.
#pragma once

#include "platform/win/messages/window_messages.h"

class AppMessageHandler {
 public:
  virtual ~AppMessageHandler() = default;
  // Nonzero: the message is consumed.
  virtual BOOL HandleMessage(MSG* msg) = 0;
};
