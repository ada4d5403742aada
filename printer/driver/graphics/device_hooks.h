// The hooks that make, reset and end devices and their surfaces, and run
// documents, pages and bands.
#pragma once

#include <functional>

#include "platform/gdi/ddi/ddi.h"

class PrinterDevice;

inline constexpr FLONG kSurfaceHooks = 0x000384FF;

// Makes the page's 24-bit bitmap (rows granted, stride): null on failure.
using SurfaceBitmapMaker = std::function<HBITMAP(SIZEL size, LONG stride)>;
// The whole page when it can be had, else the largest band of the halving
// sequence, marked as banding on the device; null when not even one row can.
HSURF MakeDeviceSurface(PrinterDevice& device, const SurfaceBitmapMaker& make);

DHPDEV DrvEnablePDEV(DEVMODEW* devmode, PWSTR logAddress, ULONG patternCount, HSURF* patterns, ULONG capsSize,
                     ULONG* caps, ULONG infoSize, DEVINFO* info, HDEV engineDevice, PWSTR deviceName, HANDLE printer);
void DrvCompletePDEV(DHPDEV device, HDEV engineDevice);
BOOL DrvResetPDEV(DHPDEV oldDevice, DHPDEV newDevice);
void DrvDisablePDEV(DHPDEV device);
HSURF DrvEnableSurface(DHPDEV device);
void DrvDisableSurface(DHPDEV device);
BOOL DrvStartDoc(SURFOBJ* surface, PWSTR documentName, DWORD jobId);
BOOL DrvEndDoc(SURFOBJ* surface, FLONG flags);
BOOL DrvStartPage(SURFOBJ* surface);
BOOL DrvSendPage(SURFOBJ* surface);
BOOL DrvStartBanding(SURFOBJ* surface, POINTL* origin);
BOOL DrvNextBand(SURFOBJ* surface, POINTL* origin);
ULONG DrvEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, void* in, ULONG outSize, void* out);
