// The hourglass that stands for a running operation while no window shows
// its progress; the cursor before it comes back when it goes.
#pragma once

#include "platform/win/input/cursor.h"

class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

  // Puts the hourglass up again after something changed the cursor.
  void Restore();

 private:
  HCURSOR previous_;
};
