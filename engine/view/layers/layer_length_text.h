// Lengths a layer drag writes back into style text: in the unit the author
// wrote the property in, at most three decimals, trailing zeros dropped.
#pragma once

#include <string_view>

#include "platform/base/strings/cstring.h"

// Trailing "0" characters after a decimal point, then a trailing ".".
CString StripTrailingZeros(const CString& text);

// "cm", "in", "mm", "pc" or "pt" when the written value is a number in
// that unit, else "px": keywords such as "inherit" and "auto" are pixels.
const char16_t* WrittenLengthUnit(std::u16string_view written);

// The pixels in the unit, through inches; pixelsPerInch is the screen's
// resolution along the property's axis.
CString FormatPixelsInUnit(double pixels, const char16_t* unit, double pixelsPerInch);
