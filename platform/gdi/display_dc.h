// The display's device context, for reading what the screen shows.
#pragma once

#include "platform/gdi/wingdi.h"

// The "DISPLAY" driver: a DC whose GetPixel reads the screen's pixels
// (on a display server; a screen without one, such as the offscreen
// platform's, reads white) and answers CLR_INVALID off every screen. Any
// other name is a printer's (the device name, else the driver name): its DC
// drives the printer's graphics driver (printing.h), and is null with the
// last error set when the printer or its driver cannot be had. Freed with
// DeleteDC.
HDC CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort, const void* pdm);
inline HDC CreateDC(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const void* pdm) {
  return CreateDCW(driver, device, port, pdm);
}
