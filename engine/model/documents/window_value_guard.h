// WindowValueGuard: keeps one word of a window object for the length of a
// scope and writes the saved value back when the scope ends.
#pragma once

#include "platform/base/system/windef.h"

class WindowValueGuard {
 public:
  explicit WindowValueGuard(LONG_PTR& word) : word_(word), saved_(word) {}
  ~WindowValueGuard() { word_ = saved_; }
  WindowValueGuard(const WindowValueGuard&) = delete;
  WindowValueGuard& operator=(const WindowValueGuard&) = delete;

 private:
  LONG_PTR& word_;
  LONG_PTR saved_;
};
