// Table sizes are written to attributes as plain decimal numbers.
#pragma once

#include "platform/base/strings/cstring.h"

inline CString Decimal(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}
