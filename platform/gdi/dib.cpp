/*
 * Turns device-independent bitmaps into top-down images. Both public decoders check the header
 * first, because the stride, table and offset arithmetic relies on its limits, and then hand over
 * to one shared row decoder. That decoder finds each pixel's colour through the colour table, the
 * channel masks or the bytes themselves. Only the header is checked, so the caller must supply a
 * table and rows as long as the header implies.
 */
#include "platform/gdi/dib.h"

#include <cstring>
#include <limits>

namespace gdi {

// Rounds the row's bits up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, which take 3
// units, or 12 bytes.
int DibStride(int width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

int DibColorCount(const BITMAPINFOHEADER& h) {
  if (h.biCompression == BI_BITFIELDS) return 3;
  if (h.biBitCount > 8) return 0;
  // A count larger than the depth can index is capped: 300 at 8 bits gives 256. Zero means a full
  // table.
  if (h.biClrUsed) return static_cast<int>(std::min<DWORD>(h.biClrUsed, 1u << h.biBitCount));
  return 1 << h.biBitCount;
}

int DibHeaderSize(const BITMAPINFO* bmi) {
  return static_cast<int>(bmi->bmiHeader.biSize) + DibColorCount(bmi->bmiHeader) * 4;
}

bool DibHeaderValid(const BITMAPINFOHEADER& h) {
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 1024) return false;
  // A negative height means top-down rows. The smallest LONG has no positive counterpart, so it
  // must be refused before std::abs sees it.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min()) return false;
  if (h.biWidth > 32767 || std::abs(h.biHeight) > 32767) return false;
  switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 24: return h.biCompression == BI_RGB;
    case 16:
    case 32: return h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS;
    default: return false;
  }
}

namespace {

int MaskShift(DWORD mask) {
  int s = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++s;
  return s;
}
int MaskBits(DWORD mask) {
  mask >>= MaskShift(mask);
  int n = 0;
  while (mask & 1) mask >>= 1, ++n;
  return n;
}
// Scales a masked channel to 0..255 with rounding: 16 in a 5-bit channel gives (16 * 255 + 15) /
// 31 = 132. Wider channels keep their top 8 bits, and an absent mask gives 0.
int Channel(DWORD pixel, DWORD mask) {
  if (!mask) return 0;
  int bits = MaskBits(mask);
  DWORD v = (pixel & mask) >> MaskShift(mask);
  if (bits >= 8) return static_cast<int>(v >> (bits - 8));
  DWORD max = (1u << bits) - 1;
  return static_cast<int>((v * 255 + max / 2) / max);
}

// Decodes lines [start, start + lines) into rows of an image at least the
// DIB's size whose other rows are left as they are.
void DecodeRows(const BITMAPINFO* bmi, const void* bits, int start, int lines, QImage& image) {
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  int width = h.biWidth, height = std::abs(h.biHeight);
  bool topDown = h.biHeight < 0;
  int stride = DibStride(width, h.biBitCount);
  // The table starts at biSize, not at the structure's size, since longer headers are accepted.
  const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(bmi) + h.biSize);
  int colours = DibColorCount(h);
  DWORD masks[3] = {0, 0, 0};
  if (h.biCompression == BI_BITFIELDS)
    std::memcpy(masks, table, sizeof masks);
  else if (h.biBitCount == 16)
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  else if (h.biBitCount == 32)
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  bool alpha = DibHasAlpha(h);
  if (start < 0) start = 0;
  // Summed in 64 bits so that a large line count cannot overflow before it is capped at the
  // height.
  long long last = std::min<long long>(static_cast<long long>(start) + lines, height);
  auto entry = [&](int i) {
    // Pixels can hold indexes past a short table; they become black instead of reading beyond it.
    if (i >= colours) return qRgb(0, 0, 0);
    return qRgb(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
  };
  const auto* base = static_cast<const BYTE*>(bits);
  for (long long line = start; line < last; ++line) {
    const BYTE* row = base + (line - start) * static_cast<long long>(stride);
    int y = topDown ? static_cast<int>(line) : height - 1 - static_cast<int>(line);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      switch (h.biBitCount) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
        case 1: out[x] = entry((row[x >> 3] >> (7 - (x & 7))) & 1); break;
        case 4: out[x] = entry((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF); break;
        case 8: out[x] = entry(row[x]); break;
        case 16: {
          DWORD p = row[2 * x] | (row[2 * x + 1] << 8);
          out[x] = qRgb(Channel(p, masks[0]), Channel(p, masks[1]), Channel(p, masks[2]));
          break;
        }
        case 24: out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
        case 32: {
          DWORD p;
          std::memcpy(&p, row + 4 * x, 4);
          if (alpha)
            out[x] = p;
          else
            out[x] = qRgb(Channel(p, masks[0]), Channel(p, masks[1]), Channel(p, masks[2]));
          break;
        }
      }
    }
  }
}

QImage::Format DibFormat(const BITMAPINFOHEADER& h) {
  return DibHasAlpha(h) ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

}  // namespace

bool DibHasAlpha(const BITMAPINFOHEADER& h) { return h.biBitCount == 32 && h.biCompression == BI_RGB; }

QImage DibToImage(const BITMAPINFO* bmi, const void* bits, int start, int lines) {
  if (!bmi || !bits) return QImage();
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  if (!DibHeaderValid(h)) return QImage();
  QImage image(h.biWidth, std::abs(h.biHeight), DibFormat(h));
  if (image.isNull()) return image;
  image.fill(DibHasAlpha(h) ? 0xFF000000u : qRgb(0, 0, 0));
  DecodeRows(bmi, bits, start, lines, image);
  return image;
}

QRect DecodeDibInto(const BITMAPINFO* bmi, const void* bits, QImage& image) {
  if (!bmi || !bits) return QRect();
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  if (!DibHeaderValid(h)) return QRect();
  const QRect whole(0, 0, h.biWidth, std::abs(h.biHeight));
  // Writing to a shared image would make Qt copy it first, so a shared one is replaced. A larger
  // image that is kept retains its old pixels outside the DIB's rectangle.
  if (image.format() != DibFormat(h) || !image.rect().contains(whole) || !image.isDetached()) {
    image = QImage(whole.size(), DibFormat(h));
    if (image.isNull()) return QRect();
  }
  DecodeRows(bmi, bits, 0, whole.height(), image);
  return whole;
}

}  // namespace gdi
