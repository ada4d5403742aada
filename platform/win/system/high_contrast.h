// The desktop's high-contrast setting as SystemParametersInfo answers it
// (SPI_GETHIGHCONTRAST).
#pragma once

#include "platform/base/system/windef.h"

constexpr UINT SPI_GETHIGHCONTRAST = 0x0042;
constexpr DWORD HCF_HIGHCONTRASTON = 0x00000001;

struct HIGHCONTRASTW {
  UINT cbSize = sizeof(HIGHCONTRASTW);
  DWORD dwFlags = 0;
  wchar_t* lpszDefaultScheme = nullptr;
};

// Whether the desktop's palette is a high-contrast one: the window's and
// the buttons' text stand pure black on pure white or the reverse. False
// without a running GUI application.
bool DesktopPaletteIsHighContrast();
