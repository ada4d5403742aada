// A picture while it is edited: top-down rows of four bytes per pixel (blue,
// green, red, alpha) with straight alpha, whatever the file held. One layout
// keeps every operation simple; the writers bring it back to the file's kind.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/strings/cstring.h"

struct WorkPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  // The GIF's transparent palette index, kept when the picture is written as
  // GIF again; -1 for none.
  int transparentIndex = -1;

  std::uint8_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width * 4; }
  const std::uint8_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width * 4; }
  void Resize(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
    pixels.assign(static_cast<std::size_t>(newWidth) * newHeight * 4, 0);
  }
  // Whether some pixel is not fully opaque.
  bool HasTransparency() const;
};

// Reads a picture file of the program's path into a work picture: 0, or the
// imaging kit's error number (the picture is then empty).
int ReadWorkPicture(const CString& path, WorkPicture& picture);
