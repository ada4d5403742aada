// The loaders on a path already made native, and on bytes already read, for
// the callers that converted the path or read the file themselves. Internal.
#pragma once

#include <string>
#include <vector>

#include "platform/image/image_files.h"

namespace image_internal {
int ReadJPEGHeaderAt(const std::string& native, JpegHeaderInfo* info);
int LoadJPEGAt(const std::string& native, ImageDescriptor* image);
int LoadPNGAt(const std::string& native, ImageDescriptor* image);
int DecodePNG(const std::vector<BYTE>& bytes, ImageDescriptor* image);
}  // namespace image_internal
