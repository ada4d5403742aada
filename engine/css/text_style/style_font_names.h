// Font names and sizes between CSS and the program's fonts.
#pragma once

#include "platform/base/strings/cstring.h"

// Replaces a generic family by the face that shows it: "serif", "cursive"
// and "fantasy" by "Times New Roman", "sans-serif" by "Arial", "monospace"
// by "Courier New" (any letter case); other names stay.
void MapGenericFontFamily(CString& face);

// An HTML font size ("1" to "7", blanks around it ignored) as a CSS length:
// "8pt", "10pt", "12pt", "14pt", "18pt", "24pt", "36pt"; any other text is
// given back unchanged.
void HTMLFontSizeToPoints(CString& out, const CString& size);
