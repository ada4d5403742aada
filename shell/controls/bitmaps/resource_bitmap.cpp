/*
 * Holds one counted reference to a picture and turns a position and size into the source and
 * destination rectangles the picture draws with. Fitted drawing first shrinks the box around a
 * smaller picture, then goes through the plain drawing.
 */
#include "shell/controls/bitmaps/resource_bitmap.h"

CResourceBitmap::CResourceBitmap(CorvelURLObject* picture) {
  if (picture) SetImage(picture);
}

CResourceBitmap::~CResourceBitmap() {
  if (image) image->Release();
}

int CResourceBitmap::SetImage(CorvelURLObject* picture) {
  if (image) image->Release();
  image = nullptr;
  if (picture) {
    picture->AddRef();
    image = picture;
    const SIZE size = picture->GetSize();
    width = size.cx;
    height = size.cy;
  }
  return 0;
}

int CResourceBitmap::Draw(CDC* dc, int x, int y, int cx, int cy) {
  if (!image) return 0;
  const SIZE size = image->GetSize();
  const RECT src{0, 0, size.cx, size.cy};
  const RECT dest{x, y, x + cx, y + cy};
  // The stretch flag is set as soon as one side differs from the picture's own.
  return image->Draw(dc, &dest, &src, cx != size.cx || cy != size.cy);
}

int CResourceBitmap::DrawFitted(CDC* dc, int x, int y, int cx, int cy, int) {
  if (!stretchToFit && image) {
    const SIZE size = image->GetSize();
    // Each side is handled alone: a 16-wide picture in an 18-wide box at x 10 moves to 11, while a
    // side as large as the box or larger keeps the box's extent and is scaled.
    if (size.cx < cx) {
      x += (cx - size.cx) / 2;
      cx = size.cx;
    }
    if (size.cy < cy) {
      y += (cy - size.cy) / 2;
      cy = size.cy;
    }
  }
  return Draw(dc, x, y, cx, cy);
}
