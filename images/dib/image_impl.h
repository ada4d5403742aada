// The picture behind a CImage: one DIB with its geometry, colour type and
// palette. The file kinds (BMP, PNG) derive from CFileImageImpl and load and
// save it; the base loads and saves nothing.
#pragma once

#include <memory>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "platform/gdi/afxgdi.h"

// A palette that gives its handle back when it goes.
class CImagePalette : public CPalette {
 public:
  ~CImagePalette() override;
  // From reds, greens and blues; nothing when the palette has a handle.
  void FillFromRGB(int count, const BYTE* reds, const BYTE* greens, const BYTE* blues);
};

// Colour types: bit 0 palette, bit 1 colour.
inline constexpr int kImageGrey = 0;
inline constexpr int kImageColour = 2;
inline constexpr int kImagePaletted = 3;

class CImageImpl {
 public:
  CImageImpl() = default;
  virtual ~CImageImpl();
  CImageImpl(const CImageImpl&) = delete;
  CImageImpl& operator=(const CImageImpl&) = delete;

  virtual bool IsInside(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
  // colourType -1: grey up to 8 bits, colour above. 1 made, 0 no memory.
  virtual int Create(int w, int h, int bits, int planeCount, int colourType);
  virtual int GetPixelIndex(int x, int y) const;
  virtual void GetPixelRGB(int x, int y, BYTE* red, BYTE* green, BYTE* blue) const;
  virtual void SetPixelIndex(int x, int y, int index);
  virtual void SetPixelRGB(int x, int y, BYTE red, BYTE green, BYTE blue);
  virtual int Load(const CString&) { return 0; }
  virtual int Save(const CString&) { return 0; }

  // Takes the other's DIB, palette, transparent index and geometry, leaving
  // it empty.
  void TakeFrom(CImageImpl& other);
  // The DIB's colour table from the palette.
  void FillColourTable();
  // Row y of the picture counted from the top.
  BYTE* Row(int y) const { return bits + static_cast<long long>(height - 1 - y) * stride; }
  void FreePicture();

  BYTE* bits = nullptr;  // the first pixel row inside the DIB
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;  // bits x planes
  int planes = 0;
  int colourType = 0;
  int stride = 0;
  HGLOBAL dib = nullptr;  // kept locked
  int transparentIndex = -1;
  std::unique_ptr<CImagePalette> palette;
};

class CFileImageImpl : public CImageImpl {
 public:
  explicit CFileImageImpl(const CString& filePath) : path(filePath) {}
  CString path;
};
