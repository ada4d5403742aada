// Random hexadecimal text for temporary names.
#pragma once

#include "platform/base/strings/cstring.h"

// count lower-case hexadecimal digits. The generator is seeded from the
// system's entropy, so that programs started in the same second do not make
// the same names.
CString RandomHexString(int count);
