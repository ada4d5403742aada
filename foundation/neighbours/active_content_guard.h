// The active-content converter list's flag word and the guard that puts it
// back after a fix-up changed it.
#pragma once

#include "platform/base/system/windef.h"

class CActiveContentConverterList {
 public:
  // Returns the previous word.
  DWORD SetFlags(DWORD flags) {
    const DWORD previous = flags_;
    flags_ = flags;
    return previous;
  }
  DWORD GetFlags() const { return flags_; }
  // The fix-ups clear the three lowest bits directly.
  void ClearLowFlags() { flags_ &= ~DWORD{7}; }

 private:
  DWORD flags_ = 0;
};

// Filled with the list and its flag word as it was before the change; its
// destruction writes that word back, whatever the flags became meanwhile.
struct ActiveContentFlagsGuard {
  CActiveContentConverterList* list = nullptr;
  DWORD savedFlags = 0;

  ActiveContentFlagsGuard() = default;
  ActiveContentFlagsGuard(CActiveContentConverterList* converters, DWORD saved) : list(converters), savedFlags(saved) {}
  ActiveContentFlagsGuard(const ActiveContentFlagsGuard&) = delete;
  ActiveContentFlagsGuard& operator=(const ActiveContentFlagsGuard&) = delete;
  ~ActiveContentFlagsGuard();
};
