// The Windows faces the program names and the installed fonts that the
// project's fontconfig file (fonts.conf beside this file) binds them to.
#pragma once

#include <vector>

#include "platform/gdi/wingdi.h"

namespace gdi {

struct WindowsFace {
  const char16_t* face;
  const char16_t* target;
  BYTE pitchAndFamily;
};

const std::vector<WindowsFace>& WindowsFaces();

}  // namespace gdi
