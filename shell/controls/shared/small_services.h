// Small services called from elsewhere: text in the OEM code page, the low
// byte of a window's style, and the case-insensitive prefix test the
// document parsers use on a document's start.
#pragma once

#include "platform/base/system/windef.h"

class CWnd;

// Converts with the OEM code page (composite check, separate characters, no
// default character); the bytes written, 0 on failure.
int WideToOem(const char16_t* text, int length, char* out, int outSize);
// The low 8 bits of the window's style (0 push button, 1 default push
// button, 4 radio button for buttons).
int GetWindowStyleByte(CWnd* window);
// Whether [text, end) starts with prefix, letters compared by their Unicode
// case folding; false for a shorter text, which is never read past end.
bool StartsWithNoCase(const char16_t* text, const char16_t* end, const char16_t* prefix);
