#pragma once

#include "platform/base/strings/cstring.h"

// A numbered text of the resource library; empty when it has none.
inline CString LoadNumberedText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}
