/*
 * Copies a window's class name under the window lock, then writes it to the caller's buffer after
 * releasing the lock.
 */
#include "platform/win/windows/window_class_name.h"

#include <algorithm>

#include "platform/win/windows/window_table.h"

int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
  if (!lpClassName || nMaxCount <= 0) return 0;
  std::u16string name;
  {
    auto lock = pl::LockWindows();
    const pl::WindowObject* window = pl::LookupWindow(hWnd);
    if (!window || !window->windowClass) return 0;
    name = window->windowClass->name;
  }
  // One place is kept for the terminator: with nMaxCount 4, "Button" is cut to "But" and the
  // answer is 3.
  const int count = std::min(static_cast<int>(name.size()), nMaxCount - 1);
  std::copy_n(name.data(), count, lpClassName);
  lpClassName[count] = 0;
  return count;
}
