// The wait cursor for the length of a long piece of tree work; the cursor
// shown before comes back when it ends.
#pragma once

#include "platform/win/input/cursor.h"

class TreeWaitCursor {
 public:
  TreeWaitCursor() : previous_(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}
  ~TreeWaitCursor() { ::SetCursor(previous_); }
  TreeWaitCursor(const TreeWaitCursor&) = delete;
  TreeWaitCursor& operator=(const TreeWaitCursor&) = delete;

 private:
  HCURSOR previous_;
};
