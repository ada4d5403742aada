// Reading a window's text without caring whether it is a plain window or
// a hosted control.
#pragma once

#include "platform/afx/wnd.h"

// Never fails: a missing window or an empty one gives an empty text.
void GetWindowTextSafe(const CWnd* window, CString& text);
void GetWindowTextSafe(HWND window, CString& text);
