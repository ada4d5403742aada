// The palette and indices a GIF of a work picture is written with. A picture
// of at most 256 colours keeps them exactly; a richer one is reduced by the
// GIF library's quantiser. Pixels more than half transparent take the
// transparent index, which stays the one the picture was read with.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "images/edit/pixels/work_picture.h"

struct GifColour {
  std::uint8_t red = 0, green = 0, blue = 0;
};

struct IndexedPicture {
  std::vector<std::uint8_t> indices;  // top-down, one byte per pixel
  std::array<GifColour, 256> palette{};
  int colours = 0;  // entries in use, the transparent one included
  int transparentIndex = -1;
};

// False when the quantiser failed.
bool IndexForGif(const WorkPicture& picture, IndexedPicture& out);
