// Small pieces of the user interface the site cache shares: the wait
// cursor over a long step, numbered messages, and the window that had the
// keyboard focus when a load began.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class WaitCursorScope {
 public:
  WaitCursorScope();
  ~WaitCursorScope();
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;

 private:
  HCURSOR former_;
};

// The numbered text, formatted with the path, in the framework's message box.
void ShowNumberedMessage(int textId, const CString& argument);

// Brings the top-level window of the focus window back to the top.
class FocusKeeper {
 public:
  FocusKeeper();
  void Restore() const;

 private:
  HWND window_;
};
