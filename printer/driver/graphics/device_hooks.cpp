/*
 * Implements the printer driver's entry points for devices, surfaces, documents, pages and bands.
 * The device is created first and later gets the engine's handle, which the surface needs when it
 * is associated. The surface decides how pages run: a full-page bitmap goes through start page and
 * send page, while a smaller one goes through the banding hooks, and the other pair then just
 * answers TRUE. Hooks that take a surface find their device through it, and exceptions from the
 * device's work are turned into failure answers before they can reach the graphics engine.
 */
#include "printer/driver/graphics/device_hooks.h"

#include <cstring>
#include <exception>
#include <new>

#include "printer/driver/base/spool_folder.h"
#include "printer/driver/graphics/job_control.h"
#include "printer/driver/graphics/printer_device.h"
#include "printer/support/devmode/paper_table.h"
#include "printer/support/devmode/printer_preferences.h"
#include "printer/support/devmode/private_devmode.h"

namespace {

constexpr ULONG kErrorInvalidHandle = 6;
constexpr ULONG kErrorNotEnoughMemory = 8;
constexpr ULONG kErrorOutOfMemory = 14;
constexpr ULONG kErrorInvalidParameter = 87;
constexpr ULONG kMinCapsSize = 304;
constexpr ULONG kMinInfoSize = 300;
// The bitmap memory is not cleared on creation, so its pixels mean nothing until EraseRect has
// painted them white.
constexpr FLONG kSurfaceBitmapFlags = BMF_TOPDOWN | BMF_NOZEROINIT | BMF_USERMEM;
constexpr FLONG kDeviceGraphicsCaps = 0x0100001F;
constexpr ULONG kWhite = 0xFFFFFF;

PrinterDevice* AsDevice(DHPDEV device) { return reinterpret_cast<PrinterDevice*>(device); }

// The page size the job asks for, into the public fields: an application's
// override first, else the converter's next-paper file.
void ApplyRequestedPaper(DEVMODEW& dm) {
  std::uint32_t orientation = 0, paperId = 0, width = 0, height = 0;
  if (GetOverridePaperSize(width, height)) {
    paperId = kCustomPaperId;
    // A square page counts as portrait. An override of 279400 by 215900 has height below width and
    // becomes landscape.
    orientation = height < width ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  } else if (!GrendakBase::ReadNextPaperFile(orientation, paperId, width, height)) {
    return;
  }
  // The field bits mark the four values below as set, which is how readers of a DEVMODE know to
  // use them.
  dm.dmFields |= kDmPaperFields;
  dm.dmOrientation = static_cast<short>(orientation);
  dm.dmPaperSize = static_cast<short>(paperId);
  // The sizes arrive in thousandths of a millimetre and DEVMODE wants tenths: 279400 becomes 2794,
  // that is 279.4 mm.
  dm.dmPaperLength = static_cast<short>(height / 100);
  dm.dmPaperWidth = static_cast<short>(width / 100);
}

// Reports the page to the engine from two sources: millimetres from the private settings, pixels
// from the device. The device must therefore already have its page setup and palette.
void FillCapabilities(const PrinterDevice& device, const PrivateDevMode& mode, GDIINFO& caps, DEVINFO& info) {
  std::memset(&caps, 0, sizeof caps);
  caps.ulVersion = 0x4000;
  caps.ulTechnology = 2;
  // Thousandths of a millimetre to whole millimetres, rounded down: 279400 gives 279.
  caps.ulHorzSize = mode.pageWidth / 1000;
  caps.ulVertSize = mode.pageHeight / 1000;
  caps.ulHorzRes = device.PageWidth();
  caps.ulVertRes = device.PageHeight();
  caps.cBitsPixel = 24;
  caps.cPlanes = 1;
  caps.ulNumColors = 0x10000;
  caps.ulLogPixelsX = mode.resolution;
  caps.ulLogPixelsY = mode.resolution;
  caps.ulAspectX = 1000;
  caps.ulAspectY = 1000;
  // The diagonal of a square pixel whose sides are 1000: 1000 times the square root of 2, cut to a
  // whole number.
  caps.ulAspectXY = 1414;
  caps.xStyleStep = 1;
  caps.yStyleStep = 1;
  caps.denStyleStep = 3;
  caps.szlPhysSize = {static_cast<LONG>(device.PageWidth()), static_cast<LONG>(device.PageHeight())};
  caps.ulDevicePelsDPI = mode.resolution;
  caps.ulHTPatternSize = 17;
  caps.ulHTOutputFormat = 6;
  caps.flHTFlags = 2;
  info.flGraphicsCaps = kDeviceGraphicsCaps;
  info.cFonts = 0;
  info.iDitherFormat = BMF_24BPP;
  info.cxDither = 0;
  info.cyDither = 0;
  info.hpalDefault = device.palette;
  info.flGraphicsCaps2 = 0;
}

void EraseRect(SURFOBJ* surface, LONG width, LONG height) {
  RECTL all{0, 0, width, height};
  EngEraseSurface(surface, &all, kWhite);
}

// Runs a hook's work; what is thrown below it becomes the failure answer.
template <typename Work>
BOOL Guarded(Work work) {
  try {
    return work() ? TRUE : FALSE;
  } catch (const std::exception&) {
    return FALSE;
  }
}

}  // namespace

// The result of the notes is not looked at, so a note that cannot be run does not stop the page.
bool PrinterDevice::PageStarted(std::uint32_t pageIndex) {
  RunDelayedMetaNotes(*this, pageIndex);
  return true;
}

// Gives the hooks their device. On null the last error is already set, so callers just return
// their own failure value.
PrinterDevice* DeviceOfSurface(SURFOBJ* surface) {
  PrinterDevice* device = surface ? AsDevice(surface->dhpdev) : nullptr;
  if (!device) EngSetLastError(kErrorInvalidHandle);
  return device;
}

HSURF MakeDeviceSurface(PrinterDevice& device, const SurfaceBitmapMaker& make) {
  const auto width = static_cast<LONG>(device.PageWidth());
  const auto height = static_cast<LONG>(device.PageHeight());
  if (width <= 0 || height <= 0) return nullptr;
  // Three bytes a pixel, rounded up to a multiple of four as bitmap rows require: 1001 pixels take
  // 3003 bytes and get a stride of 3004.
  const LONG stride = (3 * width + 3) & ~3;
  LONG rows = height;
  HBITMAP bitmap = nullptr;
  while (!(bitmap = make(SIZEL{width, rows}, stride))) {
    // One row is the end of the sequence. Halving rounds up, so 1 would give 1 again and the loop
    // would not finish.
    if (rows == 1) return nullptr;
    // Rounding up keeps the bands from falling short of half: 125 rows become 63, then 32.
    rows = (rows + 1) / 2;
  }
  const auto surface = reinterpret_cast<HSURF>(bitmap);
  if (rows == height) {
    device.SetBanded(false);
    device.SetBandHeight(0);
  } else {
    device.SetBanded(true);
    device.SetBandHeight(rows);
    // Marking makes the engine replay the page through DrvStartBanding and DrvNextBand instead of
    // the page hooks.
    EngMarkBandingSurface(surface);
  }
  return surface;
}

// Creates the device for one set of print settings. The buffers and the private part of the
// DEVMODE are checked before anything is written, because the requested paper is stored into the
// caller's DEVMODE itself.
DHPDEV DrvEnablePDEV(DEVMODEW* devmode, PWSTR, ULONG, HSURF*, ULONG capsSize, ULONG* caps, ULONG infoSize,
                     DEVINFO* info, HDEV, PWSTR, HANDLE printer) {
  try {
    const std::size_t length = devmode ? std::size_t{devmode->dmSize} + devmode->dmDriverExtra : 0;
    if (capsSize < kMinCapsSize || infoSize < kMinInfoSize || !caps || !info || !PrivatePartOf(devmode, length)) {
      EngSetLastError(kErrorInvalidParameter);
      return nullptr;
    }
    auto& block = *reinterpret_cast<SkellionDevMode*>(devmode);
    ApplyRequestedPaper(block.dm);
    // Must follow ApplyRequestedPaper: the merge carries the public paper fields into the private
    // part, from which the page setup below is taken.
    MergePublicIntoPrivate(block);
    // Stays 0 when the registry read stores no value.
    DWORD quality = 0;
    ReadRegistryDword(quality, HKEY_CURRENT_USER, kPreferencesKey, u"MediaImageEncodeJPEGQuality");
    auto* device = new (std::nothrow) PrinterDevice;
    if (!device) {
      EngSetLastError(kErrorOutOfMemory);
      return nullptr;
    }
    device->printer = printer;
    device->palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
    device->SetPageSetup(block.extra.pageWidth, block.extra.pageHeight, block.extra.resolution,
                         static_cast<std::int32_t>(quality));
    // Comes last because it reads the page size in pixels and the palette back from the device.
    FillCapabilities(*device, block.extra, *reinterpret_cast<GDIINFO*>(caps), *info);
    return reinterpret_cast<DHPDEV>(device);
  } catch (const std::exception&) {
    return nullptr;
  }
}

void DrvCompletePDEV(DHPDEV device, HDEV engineDevice) {
  if (device) AsDevice(device)->engineDevice = engineDevice;
}

// Moves a running document to the new device when settings change between pages. Both devices stay
// allocated; DrvDisablePDEV frees them.
BOOL DrvResetPDEV(DHPDEV oldDevice, DHPDEV newDevice) {
  if (!oldDevice || !newDevice) return FALSE;
  return Guarded([&] {
    DeviceClass::TakeOverDocument(*AsDevice(oldDevice), *AsDevice(newDevice));
    return true;
  });
}

// Frees the palette before the device that holds its handle. The surface is not touched here, so
// DrvDisableSurface has to have run by then.
void DrvDisablePDEV(DHPDEV device) {
  PrinterDevice* printerDevice = AsDevice(device);
  if (!printerDevice) return;
  if (printerDevice->palette) EngDeletePalette(printerDevice->palette);
  delete printerDevice;
}

// Creates and associates the page bitmap. It needs engineDevice, which DrvCompletePDEV stores, so
// that hook has to run first.
HSURF DrvEnableSurface(DHPDEV handle) {
  PrinterDevice* device = AsDevice(handle);
  if (!device) return nullptr;
  const HSURF surface = MakeDeviceSurface(*device, [](SIZEL size, LONG stride) {
    return EngCreateBitmap(size, stride, BMF_24BPP, kSurfaceBitmapFlags, nullptr);
  });
  if (!surface) {
    EngSetLastError(kErrorNotEnoughMemory);
    return nullptr;
  }
  if (!EngAssociateSurface(surface, device->engineDevice, kSurfaceHooks)) {
    // The device does not hold the handle yet, so the bitmap must be deleted here or nothing would
    // release it.
    EngDeleteSurface(surface);
    EngSetLastError(kErrorNotEnoughMemory);
    return nullptr;
  }
  device->surface = surface;
  return surface;
}

void DrvDisableSurface(DHPDEV handle) {
  PrinterDevice* device = AsDevice(handle);
  if (!device || !device->surface) return;
  EngDeleteSurface(device->surface);
  device->surface = nullptr;
}

// Marks the document as started and names it. A title sent earlier by a command wins over the
// spooler's document name; without a document name nothing is set and the pending title is left
// waiting.
BOOL DrvStartDoc(SURFOBJ* surface, PWSTR documentName, DWORD) {
  PrinterDevice* device = DeviceOfSurface(surface);
  if (!device) return FALSE;
  device->documentStarted = true;
  if (!documentName) return TRUE;
  const std::u16string pending = TakePendingSourceTitle();
  device->SetSourceTitle(GrendakBase::SharedString(pending.empty() ? documentName : pending.c_str()));
  return TRUE;
}

BOOL DrvEndDoc(SURFOBJ* surface, FLONG flags) {
  PrinterDevice* device = DeviceOfSurface(surface);
  if (!device) return FALSE;
  return Guarded([&] {
    device->ImageAltRects().clear();
    // Active notes and the title go before the job ends, while pending notes and the paper
    // override last until ClearPendingEscapeState after it.
    DropDocumentEscapes();
    EndJob(*device, (flags & ED_ABORTDOC) != 0);
    ClearPendingEscapeState();
    return true;
  });
}

BOOL DrvStartPage(SURFOBJ* surface) {
  PrinterDevice* device = DeviceOfSurface(surface);
  if (!device) return FALSE;
  // A banded page is begun by DrvStartBanding, so beginning it here as well would start it twice.
  if (device->Banded()) return TRUE;
  return Guarded([&] {
    if (!EnsureJobStarted(*device) || !device->BeginPage()) return false;
    // Within a started document the bitmap still holds the previous page, or uninitialised memory
    // on the first one, so it is painted white.
    if (device->eraseNeeded || device->documentStarted) {
      EraseRect(surface, static_cast<LONG>(device->PageWidth()), static_cast<LONG>(device->PageHeight()));
      device->eraseNeeded = false;
    }
    return true;
  });
}

BOOL DrvSendPage(SURFOBJ* surface) {
  PrinterDevice* device = DeviceOfSurface(surface);
  if (!device) return FALSE;
  if (device->Banded()) return TRUE;
  return Guarded([&] { return device->EndPage(); });
}

BOOL DrvStartBanding(SURFOBJ* surface, POINTL* origin) {
  PrinterDevice* device = DeviceOfSurface(surface);
  if (!device) return FALSE;
  if (!device->Banded()) return TRUE;
  return Guarded([&] {
    if (!EnsureJobStarted(*device) || !device->BeginBandedPage()) return false;
    EraseRect(surface, static_cast<LONG>(device->PageWidth()), device->BandHeight());
    if (origin) *origin = {0, 0};
    return true;
  });
}

// Moves on to the next band and reports its origin. The one bitmap serves all bands, so it is
// erased again for each band that follows.
BOOL DrvNextBand(SURFOBJ* surface, POINTL* origin) {
  PrinterDevice* device = DeviceOfSurface(surface);
  if (!device) return FALSE;
  std::int32_t x = -1, y = -1;
  const BOOL advanced = device->Banded() && Guarded([&] { return device->NextBand(x, y); });
  if (!advanced) {
    // NextBand may have written an origin before it failed, so both are put back to -1, the
    // engine's sign that no band is left.
    x = -1;
    y = -1;
  } else {
    EraseRect(surface, static_cast<LONG>(device->PageWidth()), device->BandHeight());
  }
  if (origin) *origin = {x, y};
  return advanced;
}

// Passes the input to RunEscape along with the device's own accumulator, so a command split over
// several escapes is put together per device. The output buffer is unused, and a missing device or
// an exception gives -1 as an unsigned value.
ULONG DrvEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, void* in, ULONG, void*) {
  PrinterDevice* device = DeviceOfSurface(surface);
  if (!device) return 0xFFFFFFFF;
  try {
    return RunEscape(device->escapes, *device, escape, inSize, in);
  } catch (const std::exception&) {
    return 0xFFFFFFFF;
  }
}
