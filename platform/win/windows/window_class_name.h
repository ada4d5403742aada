// The name of a window's class, as controls that treat the standard
// control classes alike ask for it.
#pragma once

#include "platform/base/system/windef.h"

// The characters copied (without the terminator); 0 for a bad window.
int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount);
inline int GetClassName(HWND h, LPWSTR n, int c) { return GetClassNameW(h, n, c); }
