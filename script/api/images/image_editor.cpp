/*
 * Holds the two shared slot tables, created on first use with every slot null, and tests by
 * extension whether an image can be manipulated.
 */
#include "script/api/images/image_editor.h"

ImageEditorNeighbours& GetImageEditorNeighbours() {
  static ImageEditorNeighbours neighbours;
  return neighbours;
}

ImageViewNeighbours& GetImageViewNeighbours() {
  static ImageViewNeighbours neighbours;
  return neighbours;
}

bool CanManipulateImage(const CString& src) {
  // A bare ".png" has four characters and no name, so it is refused.
  if (src.GetLength() <= 4) return false;
  CString lower = src;
  lower.MakeLower();
  for (const char16_t* extension : {u".jpg", u".jpeg", u".jpe", u".gif", u".png"}) {
    const int length = CString(extension).GetLength();
    if (lower.GetLength() >= length && lower.Right(length) == extension) return true;
  }
  return false;
}
