// Small generated pictures for the pixel and manipulator tests: each pixel's
// colour comes from a function of its position.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "images/edit/pixels/work_picture.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"

using TestColour = std::array<std::uint8_t, 4>;  // blue, green, red, alpha

inline WorkPicture GeneratedPicture(int width, int height, const std::function<TestColour(int x, int y)>& colour) {
  WorkPicture picture;
  picture.Resize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const TestColour c = colour(x, y);
      std::copy(c.begin(), c.end(), picture.Row(y) + x * 4);
    }
  return picture;
}

inline TestColour PixelAt(const WorkPicture& picture, int x, int y) {
  const std::uint8_t* p = picture.Row(y) + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

inline CString ProgramPath(const std::string& native) { return CString(pl::FromNative(native).c_str()); }
