// Tests write their texts as UTF-8 and hand them over, or read them back, as
// the program's own strings.
#pragma once

#include <string>

#include "platform/base/strings/cstring.h"
#include "platform/base/strings/utf.h"

namespace text_testing {

inline CString Wide(const std::string& text) { return CString(pl::FromUtf8(text)); }
inline std::string Utf8(const CString& text) { return pl::ToUtf8(text.View()); }

}  // namespace text_testing
