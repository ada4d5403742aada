// Script tests compare and print the texts they read as UTF-8.
#pragma once

#include <string>

#include "platform/base/strings/cstring.h"
#include "platform/base/strings/utf.h"

namespace script_testing {

inline std::string Text(const CString& text) { return pl::ToUtf8(text.View()); }

}  // namespace script_testing
