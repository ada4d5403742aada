// Bitmaps: device-dependent bitmaps, DIB sections (whose bits are the
// surface's own bytes) and the DIB transfer calls.
#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/gui_runtime.h"

using namespace gdi;

namespace {

// Creates the bitmaps behind HBITMAP handles and copies pixels between them and DIB memory. The
// creation calls build a Bitmap around a QImage and give it out through Keep, which registers it
// and uses its address as the handle. Plain bitmaps hold RGB32 pixels even when monochrome, with
// bitsPixel recording the depth, while a DIB section's image lies over a buffer that the program
// can write too. GetDIBits and SetDIBits walk lines in DIB order, turn them into image rows and
// split grey at 128 where one bit is wanted.
HBITMAP Keep(Bitmap* b) {
  Register(b);
  return reinterpret_cast<HBITMAP>(b);
}

// Gives an all-black bitmap that is not yet registered, so the caller must pass it to Keep or
// delete it. Zero, negative or over-large sizes and a failed allocation give null.
Bitmap* NewBitmap(int width, int height, int bitsPixel) {
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
  EnsureGuiApplication();
  auto* b = new Bitmap;
  // Only two depths are kept: a request for 16 or 24 bits becomes 32.
  b->bitsPixel = bitsPixel == 1 ? 1 : 32;
  b->image = QImage(width, height, QImage::Format_RGB32);
  if (b->image.isNull()) {
    delete b;
    return nullptr;
  }
  b->image.fill(qRgb(0, 0, 0));
  return b;
}

}  // namespace

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  if (nPlanes != 1) return nullptr;
  Bitmap* b = NewBitmap(nWidth, nHeight, static_cast<int>(nBitCount));
  if (!b) return nullptr;
  if (lpBits && nBitCount == 1) {
    // Device-dependent monochrome rows are padded to 16 bits; 1 bits are white.
    int stride = ((nWidth + 15) / 16) * 2;
    const auto* bytes = static_cast<const BYTE*>(lpBits);
    for (int y = 0; y < nHeight; ++y)
      for (int x = 0; x < nWidth; ++x)
        b->image.setPixel(x, y,
                          (bytes[y * stride + (x >> 3)] >> (7 - (x & 7))) & 1 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  } else if (lpBits && nBitCount == 32) {
    for (int y = 0; y < nHeight; ++y) {
      auto* row = reinterpret_cast<QRgb*>(b->image.scanLine(y));
      // Rows of 32-bit pixels need no padding, so the input stride is simply the width times 4.
      std::memcpy(row, static_cast<const BYTE*>(lpBits) + y * nWidth * 4, static_cast<size_t>(nWidth) * 4);
      // RGB32 expects an alpha byte of 255, whatever the caller's fourth byte held.
      for (int x = 0; x < nWidth; ++x) row[x] |= 0xFF000000u;
    }
  }
  return Keep(b);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  Dc* dc = AsDc(hdc);
  if (!dc) return nullptr;
  // The depth follows what the DC draws on: a memory DC holding a monochrome bitmap gives another
  // monochrome one. Pass a screen DC to get colour.
  Bitmap* b = NewBitmap(cx, cy, dc->screen || dc->display ? 32 : dc->Target().bitsPixel);
  return b ? Keep(b) : nullptr;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection, DWORD) {
  // Cleared before the checks, so a caller never sees a stale pointer when the call fails.
  if (ppvBits) *ppvBits = nullptr;
  if (!pbmi || hSection || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFOHEADER& h = pbmi->bmiHeader;
  if (!DibHeaderValid(h) || (h.biBitCount != 32 && h.biBitCount != 24)) return nullptr;
  EnsureGuiApplication();
  auto* b = new Bitmap;
  b->dibSection = true;
  b->bitsPixel = h.biBitCount;
  int width = h.biWidth, height = std::abs(h.biHeight);
  int stride = DibStride(width, h.biBitCount);
  // The buffer starts zeroed, and a failed allocation gives null here instead of throwing. QImage
  // does not take ownership of memory passed to it, so the Bitmap has to keep this buffer as long
  // as the image.
  b->ownedBits.reset(new (std::nothrow) uchar[static_cast<size_t>(stride) * height]());
  if (!b->ownedBits) {
    delete b;
    return nullptr;
  }
  // 32-bit DIB bytes are BGRA, which is premultiplied ARGB32 in memory; 24-bit
  // ones are BGR888.
  b->image = QImage(b->ownedBits.get(), width, height, stride,
                    h.biBitCount == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_BGR888);
  // The program's pointer and the image share these bytes, so writes on one side show on the
  // other. Keeping a copy of the QImage while painting would make Qt detach it to fresh memory and
  // break that link.
  if (ppvBits) *ppvBits = b->ownedBits.get();
  return Keep(b);
}

// Works in two modes: without a buffer it only fills in the header, and with one it copies lines
// and returns how many. A start at or past the height copies none and returns 0.
int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, BITMAPINFO* lpbmi, UINT usage) {
  Bitmap* b = AsBitmap(hbm);
  if (!AsDc(hdc) || !b || !lpbmi || usage != DIB_RGB_COLORS) return 0;
  BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  int width = b->image.width(), height = b->image.height();
  if (!lpvBits) {
    // Header query: describe the bitmap.
    if (h.biBitCount == 0) {
      h.biWidth = width;
      h.biHeight = height;
      h.biPlanes = 1;
      // A 24-bit section is also reported as 32 bits. This has to be set before the size below,
      // which is computed from it.
      h.biBitCount = static_cast<WORD>(b->bitsPixel == 1 ? 1 : 32);
      h.biCompression = BI_RGB;
      h.biSizeImage = static_cast<DWORD>(DibStride(width, h.biBitCount) * height);
      return 1;
    }
    // The caller has already chosen a depth, so only the buffer size for that depth is filled in.
    h.biSizeImage = static_cast<DWORD>(DibStride(width, h.biBitCount) * height);
    return 1;
  }
  if (h.biBitCount != 32 && h.biBitCount != 24 && h.biBitCount != 1) return 0;
  // The width must match exactly, but of the height only the sign is used, to choose the row
  // order.
  if (h.biWidth != width || h.biHeight == 0) return 0;
  bool topDown = h.biHeight < 0;
  int stride = DibStride(width, h.biBitCount);
  if (h.biBitCount == 1) {
    // Two colours are written although BITMAPINFO declares room for one, so a caller asking for 1
    // bit must allocate space for the second.
    lpbmi->bmiColors[0] = {0, 0, 0, 0};
    (&lpbmi->bmiColors[0])[1] = {255, 255, 255, 0};
  }
  UINT done = 0;
  auto* out = static_cast<BYTE*>(lpvBits);
  QImage src = b->image.convertToFormat(QImage::Format_RGB32);
  // Lines count in DIB order, while done counts rows in the output. With height 10, bottom-up and
  // start 2, the first line is image row 7 and goes to the very beginning of the buffer.
  for (UINT line = start; line < start + cLines && line < static_cast<UINT>(height); ++line, ++done) {
    int y = topDown ? static_cast<int>(line) : height - 1 - static_cast<int>(line);
    const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    BYTE* dst = out + static_cast<size_t>(done) * stride;
    // The 1-bit case only sets bits for light pixels, so the row must start at zero; this also
    // clears the padding.
    std::memset(dst, 0, static_cast<size_t>(stride));
    for (int x = 0; x < width; ++x) {
      QRgb p = row[x];
      if (h.biBitCount == 32) {
        dst[4 * x] = static_cast<BYTE>(qBlue(p));
        dst[4 * x + 1] = static_cast<BYTE>(qGreen(p));
        dst[4 * x + 2] = static_cast<BYTE>(qRed(p));
        // Alpha comes from the bitmap's own image, because the RGB32 conversion has dropped it.
        // Other formats write 0.
        dst[4 * x + 3] = b->image.format() == QImage::Format_ARGB32_Premultiplied
                             ? static_cast<BYTE>(qAlpha(reinterpret_cast<const QRgb*>(b->image.constScanLine(y))[x]))
                             : 0;
      } else if (h.biBitCount == 24) {
        dst[3 * x] = static_cast<BYTE>(qBlue(p));
        dst[3 * x + 1] = static_cast<BYTE>(qGreen(p));
        dst[3 * x + 2] = static_cast<BYTE>(qRed(p));
      } else if (qGray(p) >= 128) {
        // Pixel 10 sets 0x20 in byte 1, since 10 >> 3 is 1 and 0x80 >> 2 is 0x20.
        dst[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
      }
    }
  }
  return static_cast<int>(done);
}

// Stricter than GetDIBits: the header's width and its height without the sign must both equal the
// bitmap's, even when only some lines are sent.
int SetDIBits(HDC, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi, UINT usage) {
  Bitmap* b = AsBitmap(hbm);
  if (!b || !lpBits || !lpbmi || usage != DIB_RGB_COLORS) return 0;
  if (lpbmi->bmiHeader.biWidth != b->image.width() || std::abs(lpbmi->bmiHeader.biHeight) != b->image.height())
    return 0;
  // The loop reads this image with the same row number as the bitmap, so it must have the full
  // height, with each line at its final place.
  QImage decoded = DibToImage(lpbmi, lpBits, static_cast<int>(start), static_cast<int>(cLines));
  if (decoded.isNull()) return 0;
  int height = b->image.height();
  bool topDown = lpbmi->bmiHeader.biHeight < 0;
  // Any painting under way on the DC that holds this bitmap is ended before its pixels are written
  // directly.
  if (b->selectedInto) b->selectedInto->EndPainting();
  int done = 0;
  for (UINT line = start; line < start + cLines && line < static_cast<UINT>(height); ++line, ++done) {
    int y = topDown ? static_cast<int>(line) : height - 1 - static_cast<int>(line);
    const auto* in = reinterpret_cast<const QRgb*>(decoded.constScanLine(y));
    bool raw32 = b->image.format() == QImage::Format_ARGB32_Premultiplied || b->image.format() == QImage::Format_RGB32;
    // Only the two 32-bit formats can be written as whole QRgb values; a 24-bit section goes
    // through setPixel, which converts each one.
    auto* out = raw32 ? reinterpret_cast<QRgb*>(b->image.scanLine(y)) : nullptr;
    for (int x = 0; x < b->image.width(); ++x) {
      QRgb p = in[x];
      // A monochrome bitmap is stored in colour pixels, so nothing but this threshold keeps it to
      // pure black and white.
      if (b->Monochrome()) p = qGray(p) >= 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
      // Not done for premultiplied sections, whose alpha byte carries real data.
      if (b->image.format() == QImage::Format_RGB32) p |= 0xFF000000u;
      // 32-bit bytes go in as they are (premultiplied when they carry alpha).
      if (out)
        out[x] = p;
      else
        b->image.setPixel(x, y, p);
    }
  }
  return done;
}
