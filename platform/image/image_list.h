// Image lists: equal-sized pictures kept side by side in one colour bitmap
// with a monochrome mask beside it (1 = transparent), drawn by index with the
// mask pair of raster operations, as the common controls keep them.
#pragma once

#include "platform/base/objects/cobject.h"
#include "platform/gdi/wingdi.h"

struct HIMAGELIST__ {
  int unused;
};
using HIMAGELIST = HIMAGELIST__*;

#define ILC_MASK 0x00000001
#define ILC_COLOR 0x00000000
#define ILC_COLOR4 0x00000004
#define ILC_COLOR8 0x00000008
#define ILC_COLOR24 0x00000018
#define ILC_COLOR32 0x00000020
#define ILD_NORMAL 0x00000000
#define ILD_TRANSPARENT 0x00000001
#define ILD_MASK 0x00000010
#define ILD_BLEND25 0x00000002
#define ILD_BLEND50 0x00000004
#define ILD_SELECTED ILD_BLEND50
#define ILD_FOCUS ILD_BLEND25
#define CLR_NONE 0xFFFFFFFF
#define CLR_DEFAULT 0xFF000000

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST himl);
int ImageList_GetImageCount(HIMAGELIST himl);
BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
// Adds every cell of the bitmap (its width divided by the cell width); the
// index of the first, or -1.
int ImageList_Add(HIMAGELIST himl, HBITMAP image, HBITMAP mask);
// The mask is made from the key colour, whose pixels are then blackened.
int ImageList_AddMasked(HIMAGELIST himl, HBITMAP image, COLORREF key);
BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP image, HBITMAP mask);
// -1 removes every picture.
BOOL ImageList_Remove(HIMAGELIST himl, int i);
COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF colour);
COLORREF ImageList_GetBkColor(HIMAGELIST himl);
BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdc, int x, int y, UINT style);

class CImageList : public CObject {
 public:
  CImageList() = default;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;
  ~CImageList() override { DeleteImageList(); }
  HIMAGELIST m_hImageList = nullptr;
  operator HIMAGELIST() const { return m_hImageList; }
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  BOOL DeleteImageList();
  BOOL Attach(HIMAGELIST h);
  HIMAGELIST Detach();
  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  int Add(HBITMAP image, HBITMAP mask) { return ImageList_Add(m_hImageList, image, mask); }
  int Add(HBITMAP image, COLORREF key) { return ImageList_AddMasked(m_hImageList, image, key); }
  BOOL Replace(int i, HBITMAP image, HBITMAP mask) { return ImageList_Replace(m_hImageList, i, image, mask); }
  BOOL Remove(int i) { return ImageList_Remove(m_hImageList, i); }
  COLORREF SetBkColor(COLORREF c) { return ImageList_SetBkColor(m_hImageList, c); }
  BOOL Draw(HDC hdc, int i, POINT at, UINT style) { return ImageList_Draw(m_hImageList, i, hdc, at.x, at.y, style); }
};
