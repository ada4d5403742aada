/*
 * Loads a bitmap resource into a holder it owns and draws the whole picture into a given
 * rectangle. Loading ends in SetImage, which takes ownership, so drawing before a load finds no
 * image and does nothing.
 */
#include "shell/controls/bitmaps/resource_bitmap_internal.h"

#include <new>

CResourceBitmapInternal::CResourceBitmapInternal(int resourceId, COLORREF keyColor) { Load(resourceId, keyColor); }

BOOL CResourceBitmapInternal::Load(int resourceId, COLORREF keyColor) {
  std::unique_ptr<ImageData> holder(new (std::nothrow) ImageData);
  if (!holder || holder->LoadFromResource(resourceId, keyColor, FALSE) != 0) return FALSE;
  return SetImage(holder.release());
}

BOOL CResourceBitmapInternal::SetImage(ImageData* holder) {
  if (!holder) return FALSE;
  // The old holder is deleted here; the raw pointer stays usable below because image now owns the
  // same object.
  image.reset(holder);
  SIZE size;
  holder->GetSize(&size);
  // A size set beforehand survives, and so does the first picture's size when a second picture is
  // adopted.
  if (width == 0) width = size.cx;
  if (height == 0) height = size.cy;
  return TRUE;
}

void CResourceBitmapInternal::Draw(CDC* dc, int x, int y, int cx, int cy) {
  if (!image) return;
  RECT whole;
  image->GetBounds(&whole);
  const RECT dest{x, y, x + cx, y + cy};
  image->Draw(dc, &dest, &whole, 0);
}

void CResourceBitmapInternal::DrawTransparent(CDC* dc, int x, int y, int cx, int cy, COLORREF color) {
  if (!image) return;
  // The colour is stored in the image before drawing, so it stays set there after this call.
  image->SetTransparentColor(color);
  RECT whole;
  image->GetBounds(&whole);
  const RECT dest{x, y, x + cx, y + cy};
  image->Draw(dc, &dest, &whole, 1);
}
