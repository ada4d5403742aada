// The active-content converter list's mode word (what the list does after
// an edit: 1 removes scripts whose element is gone, 2 rewrites the script of
// edited elements, 4 converts new content) and the guards that put it back.
#pragma once

#include "platform/base/system/windef.h"

class CActiveContentConverterList {
 public:
  static constexpr DWORD kRemoveOrphans = 1;
  static constexpr DWORD kRegenerate = 2;
  static constexpr DWORD kConvertNew = 4;
  static constexpr DWORD kModeBits = kRemoveOrphans | kRegenerate | kConvertNew;
  static constexpr DWORD kDefaultMode = kRemoveOrphans | kRegenerate;

  virtual ~CActiveContentConverterList() = default;

  // The word becomes set | (old & ~clear); without clear it is replaced.
  // Returns the previous word.
  DWORD SetFlags(DWORD set, DWORD clear = ~DWORD{0}) {
    const DWORD previous = flags_;
    flags_ = set | (previous & ~clear);
    return previous;
  }
  DWORD GetFlags() const { return flags_; }
  // The fix-ups clear the three lowest bits directly.
  void ClearLowFlags() { flags_ &= ~kModeBits; }
  // After every edit the word returns to this.
  void RestoreDefaultMode() { flags_ = kDefaultMode; }

 private:
  DWORD flags_ = kDefaultMode;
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

// Sets and clears mode bits for its lifetime (a null list is left alone).
class ActiveContentModeScope {
 public:
  ActiveContentModeScope(CActiveContentConverterList* list, DWORD set, DWORD clear)
      : guard_(list, list ? list->SetFlags(set, clear) : 0) {}

 private:
  ActiveContentFlagsGuard guard_;
};
