// The wait cursor for the length of a site operation, the cursor before it
// put back however the operation ends.
#pragma once

#include "platform/win/input/cursor.h"

class SiteWaitCursor {
 public:
  SiteWaitCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  ~SiteWaitCursor() { SetCursor(previous_); }
  SiteWaitCursor(const SiteWaitCursor&) = delete;
  SiteWaitCursor& operator=(const SiteWaitCursor&) = delete;

 private:
  HCURSOR previous_;
};
