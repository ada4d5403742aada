// The frames a link may aim at: those of the frameset the page being edited
// is shown in, as the frameset's own draft names them.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

// The non-empty NAME values of the frameset's empty FRAME elements, in page
// order; none when the page is in no frameset or its frameset cannot be
// read.
std::vector<CString> FrameNamesOfParentFrameset(const CString& pageAddress);
