// The site bar's two-pixel vertical divider in the bar's face colours.
#pragma once

#include "platform/base/system/windef.h"

class CDC;

// Style 1 draws an etched line (dark shadow, then highlight one pixel to
// the right) from top down to bottom's height, bottom excluded; any other
// style draws it in the face colour, so nothing shows against the bar.
// bottom.x is not used.
void DrawEtchedDivider(CDC* dc, POINT top, POINT bottom, int style);
