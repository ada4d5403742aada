// The picture preview beside the file list: where a picture is drawn in the
// preview box, and the caption under it.
#pragma once

#include <cstdint>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// A byte count as people read it: "512 bytes", "13 KB", "2.4 MB".
CString FormatFileSizeText(uint64_t size);

// Fits a w x h picture into the box: pictures that reach the box's width or
// height are scaled down keeping their proportions, smaller ones keep their
// size; either way centred. True when the picture is stretched.
bool FitPreview(int width, int height, const RECT& box, RECT& drawn);

// "20 x 10 PNG, 1 KB": the size in pixels, the type word for GIF, JPEG and
// PNG, and the byte size when it is known (negative: unknown).
CString PreviewCaption(int width, int height, const CString& mimeType, int64_t bytes);
