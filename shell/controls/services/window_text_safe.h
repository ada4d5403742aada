// Reading a window's text without caring whether it is a plain window or
// a hosted control, and the data exchange of a text with a control that
// reads it the same way.
#pragma once

#include "platform/afx/wnd.h"

class CDataExchange;

// Never fails: a missing window or an empty one gives an empty text.
void GetWindowTextSafe(const CWnd* window, CString& text);
void GetWindowTextSafe(HWND window, CString& text);

// Storing sets the control's text; loading reads all of it.
void DDX_TextUnicode(CDataExchange* exchange, int controlId, CString& text);
