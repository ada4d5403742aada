// One picture in memory (a DIB of the imaging kit), optionally with a
// one-bit transparency mask, drawn into any DC with stretching, a colour key,
// the mask or per-pixel alpha. Files and resources are read by the loaders of
// image_files.h; this holder adds the transparency rules, the mapping onto the
// application palette, tiling and drawing.
#pragma once

#include "platform/gdi/afxgdi.h"
#include "platform/image/image_descriptor.h"

// Load flags and result bits of ImageData::flags.
inline constexpr unsigned kImageFromUserConfiguration = 0x10;  // resolve the path through the user's configuration
inline constexpr unsigned kImageHasTransparency = 0x100;
inline constexpr unsigned kImageAllTransparent = 0x200;

class ImageData {
 public:
  ImageData() = default;
  virtual ~ImageData() { Free(); }
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;

  void Free();
  // 0, or 3 when no descriptor could be made. A missing resource leaves a
  // picture without pixels (IsValid false).
  int LoadFromResource(int resourceId, COLORREF keyColour, BOOL noKey);
  // 0 when a picture was read, else 2 (the holder stays empty).
  int LoadFromFile(LPCTSTR path, unsigned loadFlags, CPalette* palette);
  void GetSize(SIZE* size) const;
  int GetBounds(RECT* bounds) const;
  int GetBitsPerPixel() const { return image ? ImageBitsPerPixel(*image) : 0; }
  BOOL IsValid() const;
  void SetTransparentColor(COLORREF colour);
  void MakeTransparent(int value, CPalette* palette);
  // 0 done, 1 no scratch picture, 4 no palette, no picture or an unreadable palette.
  int MapToPalette(CPalette* palette);
  BOOL Tile(int columns, int rows);
  // mode 1 honours transparency; anything else draws opaque.
  BOOL Draw(CDC* dc, const RECT* dest, const RECT* src, int mode);

  unsigned flags = 0;
  ImageDescriptor* image = nullptr;
  ImageDescriptor* mask = nullptr;  // 1 = transparent pixel
  COLORREF transparentColor = static_cast<COLORREF>(-1);
  int transparentIndex = -1;

 private:
  BOOL DrawAlpha(CDC* dc, const RECT& dest, const RECT& src);
  BOOL DrawMasked(CDC* dc, const RECT& dest, const RECT& src);
  BOOL DrawKeyed(CDC* dc, const RECT& dest, const RECT& src);
  BOOL DrawOpaque(CDC* dc, const RECT& dest, const RECT& src);
};

// 0 no picture the loaders read, 1 GIF, 2 JPEG, 3 BMP, 4 PNG; with resolve,
// the path is first mapped through the user's configuration.
int GetImageFileKind(LPCTSTR path, BOOL resolve);
BOOL IsLoadableImageFile(LPCTSTR path, BOOL resolve);
