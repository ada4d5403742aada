// The program's debug output, which the user never sees: lines go to the
// file named by $QUILLORY_DEBUG_LOG ("-" for standard error), else nowhere.
#pragma once

#include <string_view>

namespace pl {

void OutputDebugLine(std::string_view line);

}  // namespace pl
