// Spacer images: GIF files of any size whose every pixel is transparent,
// which layout tables and converted layers use to hold their columns open.
#pragma once

#include <string>

#include "platform/base/strings/cstring.h"

// The GIF89a bytes of a width x height image of palette index 1 (white,
// transparent) over a black-and-white palette; empty for a size of 0 or
// beyond the format's 65535.
std::string SpacerGifBytes(int width, int height);

enum class SpacerWriteResult { kWritten, kAlreadyThere, kFailed };

// Creates the file new; an existing file is left as it is, a partial one
// removed. Unless the size is empty, the site's file view is told to list
// its folder again, whatever the outcome.
SpacerWriteResult WriteSpacerGif(const CString& path, int width, int height);
