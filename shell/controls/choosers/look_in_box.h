// The look-in box of the choosers of server items and files: a drop-down list whose
// entries each show a picture of an image list before their text, indented
// by their level, so the path from the root to the current folder reads as
// a staircase.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "platform/gdi/wingdi.h"
#include "platform/image/image_list.h"

// Stands for the transparent parts while a picture is drawn into a list.
inline constexpr COLORREF kLookInPictureKey = RGB(255, 0, 255);

// The resource library's bitmap drawn into a new cell bitmap of cx x cy on
// the key colour, for the look-in box's and a tree's image lists; null when
// the library has no such bitmap.
HBITMAP DrawResourceCell(int number, int cx, int cy);

class LookInBox : public CComboBox {
 public:
  // Not owned; null draws no pictures.
  void SetImageList(CImageList* pictures) { pictures_ = pictures; }
  // The entry at index with the picture of the image list and the indent
  // (levels); its index, or -1.
  int InsertEntry(int index, const CString& text, int picture, int indent);
  int GetEntryIndent(int index) const;
  int GetEntryPicture(int index) const;

  void DrawItem(LPDRAWITEMSTRUCT item) override;
  void MeasureItem(LPMEASUREITEMSTRUCT item) override;

 private:
  CImageList* pictures_ = nullptr;
};
