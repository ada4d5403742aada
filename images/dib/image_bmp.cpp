/*
 * Fills a picture's DIB from a device bitmap or a BMP file and writes it back out. Both ways in
 * leave the global block locked, so bits stays a valid pointer into it, and at 8 bits or less both
 * make a palette from the colour table.
 */
#include "images/dib/image_bmp.h"

#include "images/dib/dib_files.h"
#include "platform/base/system/global_memory.h"
#include "platform/win/paint/window_paint.h"

namespace {

constexpr int kBmpIndexMode = 1;

}  // namespace

CImageBMP::CImageBMP(CBitmap* bitmap) : CFileImageImpl(CString()) {
  BITMAP info{};
  if (!bitmap || !bitmap->GetObject(sizeof(info), &info)) return;
  if (!Create(info.bmWidth, info.bmHeight, info.bmPlanes * info.bmBitsPixel, info.bmPlanes, -1)) return;
  // Create already holds the lock; this second one only fetches the address.
  auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(dib));
  ::GlobalUnlock(dib);
  HDC screen = ::GetDC(nullptr);
  ::GetDIBits(screen, *bitmap, 0, static_cast<UINT>(height), bits, reinterpret_cast<BITMAPINFO*>(header),
              DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  if (bitsPerPixel > 8) return;
  if (bitsPerPixel == 8) header->biClrUsed = 256;
  CPalette* fromDib = CreatePaletteFromDIB(dib, 0);
  if (!fromDib) return;
  palette = std::make_unique<CImagePalette>();
  // Detach moves the handle over, so deleting the temporary does not destroy it.
  palette->Attach(fromDib->Detach());
  delete fromDib;
  MapPaletteIntoDIB(dib, *palette, 0);
  colourType = kImagePaletted;
}

int CImageBMP::Load(const CString& filePath) {
  // Read first, freed after: a failed load keeps the old picture.
  HGLOBAL loaded = LoadDIBFile(filePath);
  if (!loaded) return 0;
  FreePicture();
  dib = loaded;
  auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(dib));
  width = header->biWidth;
  height = header->biHeight;
  planes = header->biPlanes ? header->biPlanes : 1;
  bitsPerPixel = header->biBitCount * planes;
  stride = static_cast<int>(DIBStride(bitsPerPixel, width));
  bits = reinterpret_cast<BYTE*>(header) + header->biSize + DIBColourCount(*header) * sizeof(RGBQUAD);
  colourType = bitsPerPixel <= 8 ? kImagePaletted : kImageColour;
  if (bitsPerPixel <= 8) {
    CPalette* fromDib = CreatePaletteFromDIB(dib, 0);
    if (fromDib) {
      palette = std::make_unique<CImagePalette>();
      palette->Attach(fromDib->Detach());
      delete fromDib;
    }
  }
  path = filePath;
  return 1;
}

int CImageBMP::Save(const CString& filePath) {
  if (!filePath.IsEmpty()) path = filePath;
  // The table must hold real colours for the write, since each save ends by turning it into plain
  // indices.
  FillColourTable();
  const int written = WriteDIBFile(path, dib);
  MapPaletteIntoDIB(dib, nullptr, kBmpIndexMode);
  return written;
}
