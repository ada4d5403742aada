// The native path of a program path for the image readers; empty when it
// cannot be mapped. Internal.
#pragma once

#include <string>

namespace image_internal {
std::string NativeImagePath(const char16_t* path);
}
