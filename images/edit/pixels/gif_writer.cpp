/*
 * Writes a work picture as a single-image GIF through the GIF library. The picture is indexed
 * before the file is opened, then the blocks go out in the order the format needs: header and
 * screen with the global palette, transparency, image, rows. The first failing step ends the
 * writing, while the palette map and the file are still released.
 */
#include <gif_lib.h>

#include "images/edit/pixels/gif_palette.h"
#include "images/edit/pixels/picture_writers.h"
#include "platform/image/image_descriptor.h"

namespace {

// A GIF colour table holds a power of two entries.
int GifTableSize(int colours) {
  // Five colours give 8 entries, one gives 2, and 256 stays 256.
  int size = 2;
  while (size < colours) size *= 2;
  return size;
}

int PutGifPicture(GifFileType* gif, const WorkPicture& picture, const IndexedPicture& indexed) {
  ColorMapObject* map = GifMakeMapObject(GifTableSize(indexed.colours), nullptr);
  if (!map) return kImageNoMemory;
  for (int i = 0; i < indexed.colours; ++i)
    map->Colors[i] = {indexed.palette[i].red, indexed.palette[i].green, indexed.palette[i].blue};
  // Must come before the screen descriptor, which writes the header. Transparency needs the GIF89
  // version.
  EGifSetGifVersion(gif, true);
  int result = EGifPutScreenDesc(gif, picture.width, picture.height, map->BitsPerPixel, 0, map);
  // The control block applies to the image that follows it, so it has to be written before the
  // image descriptor.
  if (result == GIF_OK && indexed.transparentIndex >= 0) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.TransparentColor = indexed.transparentIndex;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    result = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
  }
  if (result == GIF_OK) result = EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, false, nullptr);
  for (int y = 0; y < picture.height && result == GIF_OK; ++y)
    result = EGifPutLine(gif, const_cast<GifPixelType*>(&indexed.indices[static_cast<std::size_t>(y) * picture.width]),
                         picture.width);
  GifFreeMapObject(map);
  return result == GIF_OK ? 0 : kImageBadData;
}

}  // namespace

int WriteGifPicture(const std::string& nativePath, const WorkPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return kImageBadSize;
  IndexedPicture indexed;
  if (!IndexForGif(picture, indexed)) return kImageNoMemory;
  int error = 0;
  // The false lets the library open a file that already exists, as it does when the imaging engine
  // passes the temporary file it has just created.
  GifFileType* gif = EGifOpenFileName(nativePath.c_str(), false, &error);
  if (!gif) return kImageNoFile;
  int result = PutGifPicture(gif, picture, indexed);
  // Closing can fail too, for instance while writing the trailer, so it counts as an error unless
  // an earlier one is already being reported.
  if (EGifCloseFile(gif, &error) != GIF_OK && result == 0) result = kImageNoFile;
  return result;
}
