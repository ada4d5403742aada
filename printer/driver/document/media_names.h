// The names of a job's image files: "i" and the image number, the type's
// extension, and "_mask" before it for a JPEG image's transparency.
#pragma once

#include <cstdint>

#include "printer/driver/base/shared_string.h"
#include "printer/driver/document/media_image.h"

// Empty for a number that names no type.
const char16_t* MediaExtension(std::int32_t type);
// Throws InternalErrorException for a kind that is neither JPEG nor zlib.
GrendakBase::SharedString MediaFileName(const MediaImage& image, std::uint32_t number);
// The text before the path's last "." (folders are not considered) with
// "_mask" and the type's extension.
GrendakBase::SharedString MaskFileName(const GrendakBase::SharedString& path, std::int32_t type);
