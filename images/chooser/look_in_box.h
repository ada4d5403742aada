// The look-in box of the chooser of server items: a drop-down list whose
// entries each show a picture of an image list before their text, indented
// by their level, so the path from the root to the current folder reads as
// a staircase.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "platform/image/image_list.h"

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
