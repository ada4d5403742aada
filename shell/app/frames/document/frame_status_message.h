// The message a page frame shows as its idle prompt: a locked message
// stays until it is unlocked; an unlocked one goes after three seconds of
// idle prompt.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

inline constexpr ULONGLONG kStatusMessageLifetimeMs = 3000;

class FrameStatusMessage {
 public:
  // Ignored while a locked message shows; empty text clears. True when
  // the message changed.
  bool Set(const CString& text, bool lock, ULONGLONG now);
  void Unlock() { ++lockCount_; }
  void Clear();
  // An idle turn with the idle prompt showing: an expired unlocked message
  // goes. True when it went.
  bool OnIdle(ULONGLONG now);

  const CString& Text() const { return text_; }
  bool Shown() const { return shown_; }
  bool Locked() const { return lockCount_ < 0; }

 private:
  CString text_;
  ULONGLONG setAt_ = 0;
  int lockCount_ = 0;
  bool shown_ = false;
};
