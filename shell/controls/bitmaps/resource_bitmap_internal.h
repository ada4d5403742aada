// A picture from the program's own bitmap resources, held as a bitmap
// holder and drawn at a position and size, opaque or with a colour shown
// through its key colour. The shared image table is an array of these.
#pragma once

#include <memory>

#include "foundation/drawing/image_data.h"

class CResourceBitmapInternal {
 public:
  CResourceBitmapInternal() = default;
  CResourceBitmapInternal(int resourceId, COLORREF keyColor);
  virtual ~CResourceBitmapInternal() = default;
  CResourceBitmapInternal(const CResourceBitmapInternal&) = delete;
  CResourceBitmapInternal& operator=(const CResourceBitmapInternal&) = delete;

  // A resource that does not exist still loads (as an empty picture); FALSE
  // only when no holder could be made.
  BOOL Load(int resourceId, COLORREF keyColor);
  // Adopts the holder; a size still 0 becomes the picture's. FALSE for null.
  BOOL SetImage(ImageData* holder);
  void Draw(CDC* dc, int x, int y, int cx, int cy);
  // color shows through the key colour.
  void DrawTransparent(CDC* dc, int x, int y, int cx, int cy, COLORREF color);
  void DrawTransparentAtOwnSize(CDC* dc, int x, int y, COLORREF color) {
    DrawTransparent(dc, x, y, width, height, color);
  }

  std::unique_ptr<ImageData> image;
  int width = 0;
  int height = 0;
};
