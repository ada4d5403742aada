#include "platform/image/gif_reader.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct GifFile {
  GifFileType* gif = nullptr;
  explicit GifFile(const std::string& path) {
    int error = 0;
    gif = DGifOpenFileName(path.c_str(), &error);
  }
  ~GifFile() {
    if (gif) DGifCloseFile(gif, nullptr);
  }
};

// Walks the records up to the first image descriptor, noting the
// transparency its graphic control block declares.
bool FindFirstImage(GifFileType* gif, int& transparent) {
  transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) != GIF_ERROR;
    if (type == TERMINATE_RECORD_TYPE) return false;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
      while (block) {
        if (code == GRAPHICS_EXT_FUNC_CODE && block[0] >= 4) {
          GraphicsControlBlock gcb;
          if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
        }
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
      }
    }
  }
}

const ColorMapObject* ColourMap(GifFileType* gif) { return gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap; }

// Past this many pixels a logical screen is not filled with background
// beyond the first image: a few bytes of header must not cost a picture
// of hundreds of megabytes before a pixel of it is read.
constexpr long long kMaxScreenPixels = 16LL * 1024 * 1024;

// The picture's size: the logical screen, or, for a screen too large, the
// part of it the first image reaches.
void PictureSize(const GifFileType* gif, int& width, int& height) {
  width = gif->SWidth;
  height = gif->SHeight;
  if (static_cast<long long>(width) * height <= kMaxScreenPixels) return;
  const GifImageDesc& d = gif->Image;
  width = std::clamp(d.Left + d.Width, 1, width);
  height = std::clamp(d.Top + d.Height, 1, height);
}

}  // namespace

int ReadGIFHeader(const std::string& path, GifHeaderInfo* info) {
  GifFile file(path);
  if (!file.gif) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return kImageNoFile;
    std::fclose(f);
    return kImageBadData;
  }
  GifFileType* gif = file.gif;
  int transparent = -1;
  if (!FindFirstImage(gif, transparent) || !ColourMap(gif)) return kImageBadData;
  if (gif->SWidth <= 0 || gif->SHeight <= 0) return kImageBadData;
  if (info) {
    PictureSize(gif, info->width, info->height);
    info->bitsPerPixel = ColourMap(gif)->BitsPerPixel == 1 ? 1 : 8;
    info->transparentIndex = transparent;
  }
  return 0;
}

int LoadGIF(const std::string& path, ImageDescriptor* image) {
  if (!image || !image->header) return kImageNoDescriptor;
  GifFile file(path);
  if (!file.gif) return kImageNoFile;
  GifFileType* gif = file.gif;
  int transparent = -1;
  if (!FindFirstImage(gif, transparent)) return kImageBadData;
  const ColorMapObject* map = ColourMap(gif);
  int width = 0;
  int height = 0;
  PictureSize(gif, width, height);
  if (!map || width != ImageWidth(*image) || height != ImageHeight(*image)) return kImageBadData;
  int bpp = ImageBitsPerPixel(*image);
  // Palette: the file's colours; the rest black.
  std::memset(image->palette, 0, sizeof(RGBQUAD) * static_cast<size_t>(image->colors));
  for (int i = 0; i < map->ColorCount && i < image->colors; ++i)
    image->palette[i] = {map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red, 0};
  // The picture has as many colours as the file's table.
  image->colors = std::min(map->ColorCount, image->colors);
  image->header->biClrUsed = static_cast<DWORD>(image->colors);
  const GifImageDesc& d = gif->Image;
  if (d.Width <= 0 || d.Height <= 0 || d.Width > kImageMaxSide || d.Height > kImageMaxSide) return kImageBadData;
  // Outside the first image the screen shows its background (or the
  // transparent index, so that it stays see-through).
  int fill = transparent >= 0 ? transparent : gif->SBackGroundColor;
  auto put = [&](int x, int y, int index) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    BYTE* row = ImageRowFromTop(*image, y);
    if (bpp == 8) {
      row[x] = static_cast<BYTE>(index);
    } else {
      BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
      row[x >> 3] = static_cast<BYTE>((index & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit);
    }
  };
  const size_t rowBytes = bpp == 8 ? static_cast<size_t>(width) : (static_cast<size_t>(width) + 7) / 8;
  const int rowFill = bpp == 8 ? (fill & 0xFF) : ((fill & 1) ? 0xFF : 0);
  for (int y = 0; y < height; ++y) std::memset(ImageRowFromTop(*image, y), rowFill, rowBytes);
  std::vector<GifPixelType> line(static_cast<size_t>(d.Width));
  auto readRow = [&](int row) {
    if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return false;
    for (int x = 0; x < d.Width; ++x) put(d.Left + x, d.Top + row, line[static_cast<size_t>(x)]);
    return true;
  };
  if (d.Interlace) {
    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int row = start[pass]; row < d.Height; row += step[pass])
        if (!readRow(row)) return kImageBadData;
  } else {
    for (int row = 0; row < d.Height; ++row)
      if (!readRow(row)) return kImageBadData;
  }
  return 0;
}
