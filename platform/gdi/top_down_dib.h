// The header of a 32-bit picture kept top row first, as Qt's images keep
// their rows, so its bits copy to and from them unflipped.
#pragma once

#include "platform/gdi/wingdi.h"

inline BITMAPINFO TopDownRgb32Info(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}
