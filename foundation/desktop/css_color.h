// A colour written in a style sheet, read as CSS reads it: the page's
// dialogs show the colour the browser draws.
#pragma once

#include "foundation/desktop/html_color.h"
#include "platform/base/strings/cstring.h"

// A colour name (any case), "#rgb" (each digit doubled), "#rrggbb", or
// rgb() of three numbers or percentages (clamped to the channel's range),
// with blanks around it and between its parts. Anything else leaves the
// colour unset; true when it is set.
bool ParseCSSColor(const CString& text, HTMLColor& color);
