// A counted picture slot: one reference to a URL object of the picture
// store (a bitmap resource, an image file or an address) with the size its
// owner draws it at. Controls keep one per picture and draw it with one call;
// what a picture that failed to load looks like is the store's business.
#pragma once

#include "foundation/urls/url_object.h"
#include "platform/gdi/afxgdi.h"

class CResourceBitmap {
 public:
  CResourceBitmap() = default;
  explicit CResourceBitmap(CorvelURLObject* image);
  virtual ~CResourceBitmap();
  CResourceBitmap(const CResourceBitmap&) = delete;
  CResourceBitmap& operator=(const CResourceBitmap&) = delete;

  // Takes a reference to image (null empties the slot but keeps the size);
  // a picture sets the size to its own. Always 0.
  int SetImage(CorvelURLObject* image);
  void SetSize(int cx, int cy) {
    width = cx;
    height = cy;
  }
  // The whole picture into (x, y, cx, cy), stretched when that is not its
  // own size; the URL object's answer, 0 for an empty slot.
  int Draw(CDC* dc, int x, int y, int cx, int cy);
  // As Draw; without stretchToFit a picture smaller than the box is centred
  // in it at its own size.
  int DrawFitted(CDC* dc, int x, int y, int cx, int cy, int unused = 0);

  CorvelURLObject* image = nullptr;
  int width = 0;
  int height = 0;
  BOOL stretchToFit = 1;
};
