/*
 * Owns a picture's DIB and palette and reads and writes its pixels. Create allocates the block and
 * keeps it locked, so bits stays valid until FreePicture or TakeFrom gives the block up. Pixel
 * methods test bits first and do nothing on an empty picture. Colours go through the palette when
 * it has a handle, otherwise straight to the pixel bytes.
 */
#include "images/dib/image_impl.h"

#include <vector>

#include "images/dib/dib_files.h"
#include "platform/base/system/global_memory.h"

CImagePalette::~CImagePalette() {
  if (HGDIOBJ handle = Detach()) ::DeleteObject(handle);
}

// All three arrays must hold count bytes.
void CImagePalette::FillFromRGB(int count, const BYTE* reds, const BYTE* greens, const BYTE* blues) {
  if (m_hObject || count <= 0) return;
  std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(count));
  auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = static_cast<WORD>(count);
  for (int i = 0; i < count; ++i) logical->palPalEntry[i] = PALETTEENTRY{reds[i], greens[i], blues[i], 0};
  CreatePalette(logical);
}

CImageImpl::~CImageImpl() { FreePicture(); }

// Clears the pointers, so a second call does nothing; width, height and the other geometry stay as
// they were.
void CImageImpl::FreePicture() {
  if (dib) {
    ::GlobalUnlock(dib);
    ::GlobalFree(dib);
  }
  dib = nullptr;
  bits = nullptr;
  palette.reset();
}

int CImageImpl::Create(int w, int h, int bitCount, int planeCount, int type) {
  width = w;
  height = h;
  bitsPerPixel = bitCount;
  planes = planeCount > 0 ? planeCount : 1;
  colourType = type >= 0 ? type : bitCount <= 8 ? kImageGrey : kImageColour;
  FreePicture();
  // bitCount is the total over all planes, while CreateDIB takes the bits of one.
  dib = CreateDIB(bitCount / planes, planes, w, h);
  if (!dib) return 0;
  auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(dib));
  bits = reinterpret_cast<BYTE*>(header) + DIBPixelOffset(*header);
  stride = static_cast<int>(DIBStride(bitCount, w));
  return 1;
}

int CImageImpl::GetPixelIndex(int x, int y) const {
  if (!bits || bitsPerPixel > 8 || !IsInside(x, y)) return -1;
  const int bit = x * bitsPerPixel;
  const BYTE byte = Row(y)[bit / 8];
  if (bitsPerPixel == 8) return byte;
  // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 is bit 12: byte 1, shift 8 - 4 -
  // 4 = 0, the low half.
  const int shift = 8 - bitsPerPixel - bit % 8;
  return (byte >> shift) & ((1 << bitsPerPixel) - 1);
}

void CImageImpl::SetPixelIndex(int x, int y, int index) {
  if (!bits || bitsPerPixel > 8 || !IsInside(x, y)) return;
  const int bit = x * bitsPerPixel;
  BYTE& byte = Row(y)[bit / 8];
  if (bitsPerPixel == 8) {
    byte = static_cast<BYTE>(index);
    return;
  }
  const int shift = 8 - bitsPerPixel - bit % 8;
  const int mask = ((1 << bitsPerPixel) - 1) << shift;
  // Only this pixel's bits change, and an index too large for the depth loses its upper bits. At 4
  // bits, x = 2 has mask 0xF0 in byte 1.
  byte = static_cast<BYTE>((byte & ~mask) | ((index << shift) & mask));
}

void CImageImpl::GetPixelRGB(int x, int y, BYTE* red, BYTE* green, BYTE* blue) const {
  // Outside the picture the outputs are left untouched, so callers should preset them.
  if (!bits || !IsInside(x, y)) return;
  if (palette && palette->m_hObject) {
    PALETTEENTRY entry{0, 0, 0, 0};
    palette->GetPaletteEntries(static_cast<UINT>(GetPixelIndex(x, y)), 1, &entry);
    *red = entry.peRed;
    *green = entry.peGreen;
    *blue = entry.peBlue;
    return;
  }
  if (bitsPerPixel < 24) return;
  const BYTE* pixel = Row(y) + x * (bitsPerPixel / 8);
  *blue = pixel[0];
  *green = pixel[1];
  *red = pixel[2];
}

void CImageImpl::SetPixelRGB(int x, int y, BYTE red, BYTE green, BYTE blue) {
  if (!bits || !IsInside(x, y)) return;
  if (palette && palette->m_hObject) {
    // The stored colour is the palette's closest, not necessarily the one asked for.
    SetPixelIndex(x, y, static_cast<int>(::GetNearestPaletteIndex(*palette, RGB(red, green, blue))));
    return;
  }
  if (bitsPerPixel < 24) return;
  BYTE* pixel = Row(y) + x * (bitsPerPixel / 8);
  pixel[0] = blue;
  pixel[1] = green;
  pixel[2] = red;
}

void CImageImpl::TakeFrom(CImageImpl& other) {
  FreePicture();
  bits = other.bits;
  width = other.width;
  height = other.height;
  bitsPerPixel = other.bitsPerPixel;
  planes = other.planes;
  colourType = other.colourType;
  stride = other.stride;
  dib = other.dib;
  transparentIndex = other.transparentIndex;
  palette = std::move(other.palette);
  // The block now belongs here; left set, the other's destructor would free it too.
  other.dib = nullptr;
  other.bits = nullptr;
}

void CImageImpl::FillColourTable() {
  if (dib) MapPaletteIntoDIB(dib, palette && palette->m_hObject ? static_cast<HPALETTE>(*palette) : nullptr, 0);
}
