// JPEG files of a job's images, baseline at the job's quality, with the
// transparency in a mask container beside them ("i3.jpg", "i3_mask.zlm").
#pragma once

#include <cstdint>

#include "printer/driver/base/shared_string.h"

// Rows of width x 3 bytes red, green, blue. Without an alpha plane an old
// mask of the same name is deleted. Throws FileWriteException (the path)
// when the library fails; any failure deletes the image and its mask.
void WriteJpegFile(const GrendakBase::SharedString& path, std::uint32_t width, std::uint32_t height,
                   const unsigned char* rows, const unsigned char* alphaPlane, std::int32_t quality);
