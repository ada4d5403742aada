// A quick look at a page's file before it is read as a page.
#pragma once

#include "platform/base/strings/cstring.h"

// False only when the file surely holds no FRAMESET: its bytes keep ASCII
// letters as they are (no NUL, as UTF-16 and UTF-32 have) and never spell the
// tag's name in any case. A file that cannot be read is left to the page's
// own reading.
bool MayHoldFrameset(const CString& path);
