// The toolkit's font for a font handle, for controls whose widgets draw
// their own text: the handle's face, pixel height, weight, slant and
// underline; the application's font without a handle.
#pragma once

#include <QFont>

#include "platform/gdi/wingdi.h"

namespace pl {

QFont ToolkitFont(HFONT font);

}  // namespace pl
