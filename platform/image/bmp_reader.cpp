/*
 * Decodes bitmap files into an image descriptor. LoadBMP reads the bytes and hands them to
 * DecodeBMP, which checks the headers, allocates the caller's image, repacks the data as a DIB and
 * converts that into a temporary image. Pixels and colours reach the caller's image only if both
 * agree in size and depth. Zero means success.
 */
#include "platform/image/bmp_reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/dib.h"

namespace {

constexpr long kMaxBmpBytes = 256L * 1024 * 1024;

bool ReadFile(const std::string& path, std::vector<BYTE>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bytes.clear();
  BYTE chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (bytes.size() > static_cast<size_t>(kMaxBmpBytes)) break;
  }
  std::fclose(f);
  return true;
}

int ParseHeader(const std::vector<BYTE>& bytes, BITMAPFILEHEADER& file, BITMAPINFOHEADER& info) {
  if (bytes.size() < sizeof file + sizeof info) return kImageBadData;
  std::memcpy(&file, bytes.data(), sizeof file);
  std::memcpy(&info, bytes.data() + sizeof file, sizeof info);
  if (file.bfType != 0x4D42 || !gdi::DibHeaderValid(info)) return kImageBadData;
  return 0;
}

}  // namespace

int BMPLoadedBitsPerPixel(const BITMAPINFOHEADER& info) {
  // The depths here must match what ImageFromPackedDib produces, or DecodeBMP ends with
  // kImageBadSize. Four bits widen to 8 and 16 to 24; 32 stays 32 unless it uses BI_BITFIELDS.
  if (info.biBitCount == 4) return 8;
  if (info.biBitCount == 16 || (info.biBitCount == 32 && info.biCompression == BI_BITFIELDS)) return 24;
  return info.biBitCount;
}

int DecodeBMP(const std::vector<BYTE>& bytes, ImageDescriptor* image) {
  if (!image) return kImageNoDescriptor;
  BITMAPFILEHEADER file;
  BITMAPINFOHEADER info;
  if (int err = ParseHeader(bytes, file, info)) return err;
  if (int err = AllocateImage(image, info.biWidth, std::abs(info.biHeight), BMPLoadedBitsPerPixel(info))) return err;
  // With a 40-byte header and 256 colours this is 14 + 40 + 1024 = 1078.
  size_t tableEnd = sizeof file + info.biSize + static_cast<size_t>(gdi::DibColorCount(info)) * 4;
  if (tableEnd > bytes.size() || file.bfOffBits < tableEnd || file.bfOffBits > bytes.size()) return kImageBadData;
  // The packed DIB: header and colours, then the rows from where the file puts them.
  std::vector<BYTE> dib(bytes.begin() + sizeof file, bytes.begin() + static_cast<long>(tableEnd));
  // Closes any gap before the rows: with tableEnd 1078 and bfOffBits 1080, two bytes are dropped.
  dib.insert(dib.end(), bytes.begin() + file.bfOffBits, bytes.end());
  ImageDescriptor loaded;
  if (int err = ImageFromPackedDib(&loaded, dib.data(), dib.size())) return err;
  bool fits = ImageWidth(loaded) == ImageWidth(*image) && ImageHeight(loaded) == ImageHeight(*image) &&
              ImageBitsPerPixel(loaded) == ImageBitsPerPixel(*image);
  if (fits) {
    // One block copy is enough because equal width and depth give both images the same row layout.
    std::memcpy(image->buffer, loaded.buffer, static_cast<size_t>(loaded.rowWidth) * ImageHeight(loaded));
    if (image->palette && loaded.palette)
      std::memcpy(image->palette, loaded.palette, sizeof(RGBQUAD) * static_cast<size_t>(loaded.colors));
  }
  FreeImage(&loaded);
  return fits ? 0 : kImageBadSize;
}

int LoadBMP(const std::string& path, ImageDescriptor* image) {
  std::vector<BYTE> bytes;
  if (!ReadFile(path, bytes)) return kImageNoFile;
  return DecodeBMP(bytes, image);
}
