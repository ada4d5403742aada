// The whole-number fields of the page dialogs: only digits are taken, and a
// field left with leading zeros loses them.
#pragma once

#include "platform/base/strings/cstring.h"

// Whether the text is made only of decimal digits (an empty text is).
bool IsDigitText(const CString& text);
// "007" is "7"; "0", "000" are "0"; an empty text stays empty.
CString WithoutLeadingZeros(const CString& text);
