// A printer driver for the tests that hooks no drawing: the engine draws
// every call on its surface, which it writes as a PPM file at each page's end
// (the file its device mode names). It can fail its enable call on request.
#include <cstdio>
#include <vector>

#include "platform/gdi/ddi/testing/driver_device.h"

namespace {

using ddi_test::Device;
using ddi_test::DeviceOf;

// Gives the engine a plain 24-bit surface to draw on and saves it as an image. DrvEnableDriver
// hands over kHooks, through which the engine makes the device and its surface, has the surface
// erased by StartPage and written out by SendPage, and at the end frees the surface and then the
// device. The shared helpers do the device work, and the table has no drawing entry.
DHPDEV EnablePDEV(DEVMODEW* dm, PWSTR, ULONG, HSURF*, ULONG capsSize, ULONG* caps, ULONG infoSize, DEVINFO* info,
                  HDEV hdev, PWSTR, HANDLE) {
  return reinterpret_cast<DHPDEV>(ddi_test::EnableDevice(dm, capsSize, caps, infoSize, info, hdev));
}

void DisablePDEV(DHPDEV dev) { delete reinterpret_cast<Device*>(dev); }

// Zero hooks: no drawing call on this surface comes to the driver.
HSURF EnableSurface(DHPDEV dev) { return ddi_test::EnableSurface(reinterpret_cast<Device*>(dev), 0); }

void DisableSurface(DHPDEV dev) { ddi_test::DisableSurface(reinterpret_cast<Device*>(dev)); }

BOOL StartPage(SURFOBJ* so) {
  RECTL all{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
  return EngEraseSurface(so, &all, 0xFFFFFF);
}

BOOL SendPage(SURFOBJ* so) {
  Device* device = DeviceOf(so);
  // Opened for writing afresh at each page, so a later page replaces an earlier one.
  std::FILE* f = std::fopen(device->options.output, "wb");
  if (!f) {
    EngSetLastError(2);
    return FALSE;
  }
  std::fprintf(f, "P6\n%d %d\n255\n", so->sizlBitmap.cx, so->sizlBitmap.cy);
  std::vector<unsigned char> row(static_cast<size_t>(so->sizlBitmap.cx) * 3);
  for (LONG y = 0; y < so->sizlBitmap.cy; ++y) {
    // Rows are found by lDelta and not by the width, since each may end in padding.
    const auto* bgr = static_cast<const unsigned char*>(so->pvScan0) + static_cast<long long>(y) * so->lDelta;
    for (LONG x = 0; x < so->sizlBitmap.cx; ++x) {
      // The surface stores blue first, a PPM red first.
      row[x * 3] = bgr[x * 3 + 2];
      row[x * 3 + 1] = bgr[x * 3 + 1];
      row[x * 3 + 2] = bgr[x * 3];
    }
    std::fwrite(row.data(), 1, row.size(), f);
  }
  std::fclose(f);
  return TRUE;
}

template <typename Fn>
PFN Entry(Fn fn) {
  return reinterpret_cast<PFN>(fn);
}

DRVFN kHooks[] = {
    {INDEX_DrvEnablePDEV, Entry(EnablePDEV)},       {INDEX_DrvDisablePDEV, Entry(DisablePDEV)},
    {INDEX_DrvEnableSurface, Entry(EnableSurface)}, {INDEX_DrvDisableSurface, Entry(DisableSurface)},
    {INDEX_DrvStartPage, Entry(StartPage)},         {INDEX_DrvSendPage, Entry(SendPage)},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL DrvEnableDriver(ULONG version, ULONG size, DRVENABLEDATA* data) {
  // An older engine or a smaller block is refused before anything is written to it.
  if (version < DDI_DRIVER_VERSION_NT5 || size < sizeof(DRVENABLEDATA) || !data) return FALSE;
  data->iDriverVersion = DDI_DRIVER_VERSION_NT5;
  data->c = sizeof kHooks / sizeof kHooks[0];
  data->pdrvfn = kHooks;
  return TRUE;
}
