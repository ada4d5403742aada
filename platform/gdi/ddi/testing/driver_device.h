// What the tests' drivers share: their device, made from the device mode's
// private part, with a 24-bit surface of the page or of one band.
#pragma once

#include <cstring>
#include <string>

#include "platform/gdi/ddi/ddi.h"
#include "platform/gdi/ddi/testing/test_driver_options.h"

namespace ddi_test {

// Turns the private options behind a DEVMODEW into a driver's device and gives it a 24-bit
// surface. EnableDevice checks the options, fills the capability blocks and allocates the Device;
// EnableSurface then adds a surface of page or band size, and DisableSurface frees it. The Device
// travels as the DHPDEV, so DeviceOf finds it again from a surface.
struct Device {
  Options options{};
  HDEV hdev = nullptr;
  HSURF surface = nullptr;
  // Page row of the current band's top; stays 0 without banding.
  LONG bandTop = 0;
};

inline Device* DeviceOf(SURFOBJ* so) { return so ? reinterpret_cast<Device*>(so->dhpdev) : nullptr; }

// Validates the device mode and fills the capability blocks (100 dots per inch).
inline Device* EnableDevice(DEVMODEW* dm, ULONG capsSize, ULONG* caps, ULONG infoSize, DEVINFO* info, HDEV hdev) {
  Options options{};
  if (!dm || dm->dmDriverExtra < sizeof options || capsSize < sizeof(GDIINFO) || infoSize < sizeof(DEVINFO)) {
    EngSetLastError(87);
    return nullptr;
  }
  // The private part begins dmSize bytes in; copying it avoids reading at an unaligned address.
  std::memcpy(&options, reinterpret_cast<const char*>(dm) + dm->dmSize, sizeof options);
  if (options.signature != kOptionsSignature || options.width <= 0 || options.height <= 0) {
    EngSetLastError(87);
    return nullptr;
  }
  if (options.flags & kFailEnable) {
    EngSetLastError(kEnableError);
    return nullptr;
  }
  auto* gdi = reinterpret_cast<GDIINFO*>(caps);
  std::memset(gdi, 0, sizeof *gdi);
  gdi->ulVersion = 0x4000;
  gdi->ulTechnology = 2;
  // Dots at 100 per inch to millimetres, rounded down: 850 * 254 / 1000 = 215.
  gdi->ulHorzSize = static_cast<ULONG>(options.width * 254 / 1000);
  gdi->ulVertSize = static_cast<ULONG>(options.height * 254 / 1000);
  gdi->ulHorzRes = static_cast<ULONG>(options.width);
  gdi->ulVertRes = static_cast<ULONG>(options.height);
  gdi->cBitsPixel = 24;
  gdi->cPlanes = 1;
  gdi->ulNumColors = 0x10000;
  gdi->ulLogPixelsX = gdi->ulLogPixelsY = 100;
  gdi->ulAspectX = gdi->ulAspectY = 1000;
  gdi->ulAspectXY = 1414;
  gdi->szlPhysSize = {options.width, options.height};
  gdi->ulDevicePelsDPI = 100;
  info->flGraphicsCaps = GCAPS_BEZIERS | GCAPS_GEOMETRICWIDE | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL;
  info->cFonts = 0;
  info->iDitherFormat = BMF_24BPP;
  // Owned by the driver from here; its DisablePDEV deletes it.
  auto* device = new Device;
  device->options = options;
  device->hdev = hdev;
  return device;
}

inline HSURF EnableSurface(Device* device, FLONG hooks) {
  const Options& o = device->options;
  const LONG rows = o.bandHeight > 0 ? o.bandHeight : o.height;
  // Rows are padded to four bytes: 201 pixels take 603 bytes and a stride of 604.
  const LONG stride = ((3 * o.width + 3) / 4) * 4;
  HBITMAP bitmap = EngCreateBitmap(SIZEL{o.width, rows}, stride, BMF_24BPP, BMF_TOPDOWN, nullptr);
  auto surface = reinterpret_cast<HSURF>(bitmap);
  if (!surface) return nullptr;
  if (o.bandHeight > 0) EngMarkBandingSurface(surface);
  // A bitmap that cannot be associated is deleted here, as device->surface is not set yet and
  // DisableSurface would miss it.
  if (!EngAssociateSurface(surface, device->hdev, hooks)) {
    EngDeleteSurface(surface);
    return nullptr;
  }
  device->surface = surface;
  return surface;
}

inline void DisableSurface(Device* device) {
  if (device && device->surface) EngDeleteSurface(device->surface);
  // Cleared so that a second call does not delete the surface again.
  if (device) device->surface = nullptr;
}

}  // namespace ddi_test
