// A picture kept as PNG: written and read through libpng. Pictures of up to
// 8 bits keep their depth (paletted ones with a PLTE of at most 2^depth
// entries); deeper ones are written as 8-bit RGB.
#pragma once

#include "images/dib/image_impl.h"

class CImagePNG : public CFileImageImpl {
 public:
  explicit CImagePNG(const CString& filePath) : CFileImageImpl(filePath) {}
  int Load(const CString& filePath) override;
  int Save(const CString& filePath) override;
};
