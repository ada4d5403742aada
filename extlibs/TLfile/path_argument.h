// Path arguments of the file functions.
#pragma once

#include <string>

#include "script/extensions/qv_extension_api.h"

namespace tlfile {

constexpr std::size_t kMaxPath = 260;

// The argument's text, refused when it does not convert or is longer than
// a Windows path may be.
bool PathArgument(JSContext* cx, QVValue value, std::u16string& path);

}  // namespace tlfile
