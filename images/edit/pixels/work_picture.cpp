/*
 * Turns a loaded image of any supported depth into the one layout the editor uses. ReadWorkPicture
 * loads the descriptor, checks it and sizes the picture, then CopyRow converts row by row
 * according to the bits per pixel. Palette pixels get their alpha from the transparent index,
 * 32-bit ones from their own fourth byte.
 */
#include "images/edit/pixels/work_picture.h"

#include <algorithm>
#include <memory>

#include "platform/image/image_files.h"

namespace {

// FreeImage needs the descriptor's contents, so it runs before the descriptor itself is deleted.
struct FreedImage {
  void operator()(ImageDescriptor* image) const {
    FreeImage(image);
    delete image;
  }
};

// The kit keeps alpha pictures premultiplied; editing wants straight alpha.
void CopyPremultipliedRow(const BYTE* source, std::uint8_t* target, int width) {
  for (int x = 0; x < width; ++x, source += 4, target += 4) {
    const int alpha = source[3];
    // Undoes the multiplication with rounding: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The
    // limit of 255 catches colours larger than their alpha.
    for (int c = 0; c < 3; ++c)
      target[c] = alpha == 0 ? 0 : static_cast<std::uint8_t>(std::min(255, (source[c] * 255 + alpha / 2) / alpha));
    target[3] = static_cast<std::uint8_t>(alpha);
  }
}

void CopyRow(const ImageDescriptor& image, int y, int transparentIndex, std::uint8_t* target) {
  const BYTE* source = ImageRowFromTop(image, y);
  const int width = ImageWidth(image);
  switch (ImageBitsPerPixel(image)) {
    case 32: CopyPremultipliedRow(source, target, width); return;
    case 24:
      for (int x = 0; x < width; ++x, source += 3, target += 4) {
        target[0] = source[0];
        target[1] = source[1];
        target[2] = source[2];
        target[3] = 255;
      }
      return;
    default: break;
  }
  const bool oneBit = ImageBitsPerPixel(image) == 1;
  for (int x = 0; x < width; ++x, target += 4) {
    // In one-bit rows the leftmost pixel is the highest bit of its byte.
    const int index = oneBit ? (source[x / 8] >> (7 - x % 8)) & 1 : source[x];
    // An index beyond the palette is read as black instead of reading past the entries.
    const RGBQUAD colour = index < image.colors ? image.palette[index] : RGBQUAD{0, 0, 0, 0};
    target[0] = colour.rgbBlue;
    target[1] = colour.rgbGreen;
    target[2] = colour.rgbRed;
    target[3] = index == transparentIndex ? 0 : 255;
  }
}

}  // namespace

bool WorkPicture::HasTransparency() const {
  // Starts at byte 3 and steps by 4, so it looks at alpha bytes only.
  for (std::size_t i = 3; i < pixels.size(); i += 4)
    if (pixels[i] != 255) return true;
  return false;
}

int ReadWorkPicture(const CString& path, WorkPicture& picture) {
  // Cleared first, so that each failure return leaves an empty picture.
  picture = WorkPicture{};
  int transparentIndex = -1;
  int result = 0;
  std::unique_ptr<ImageDescriptor, FreedImage> image(LoadImageFile(path, &transparentIndex, 0, &result));
  if (!image) return kImageBadData;
  // An image may come back together with an error number; the error wins, and the deleter still
  // frees the image.
  if (result != 0) return result;
  const int width = ImageWidth(*image);
  const int height = ImageHeight(*image);
  if (width <= 0 || height <= 0) return kImageBadSize;
  picture.Resize(width, height);
  // Only palette images of up to 8 bits have an index to keep.
  picture.transparentIndex = ImageBitsPerPixel(*image) <= 8 ? transparentIndex : -1;
  for (int y = 0; y < height; ++y) CopyRow(*image, y, picture.transparentIndex, picture.Row(y));
  return 0;
}
