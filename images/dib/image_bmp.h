// A picture kept as BMP: saved and loaded through the program's own DIB
// file routines; also made from a bitmap (the site map's drawing).
#pragma once

#include "images/dib/image_impl.h"

class CBitmap;

class CImageBMP : public CFileImageImpl {
 public:
  explicit CImageBMP(const CString& filePath) : CFileImageImpl(filePath) {}
  // The bitmap's pixels; for 8 bits and less also its colours as palette.
  explicit CImageBMP(CBitmap* bitmap);
  int Load(const CString& filePath) override;
  int Save(const CString& filePath) override;
};
