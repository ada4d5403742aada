// A printer's device context: CreateDCW on a printer's name opens it in the
// printer table, loads its graphics driver and enables it through the driver
// feeding core. The DC's drawing calls then reach the core in device pixels
// (with the DC's pen, brush, font and clip), which hands them to the driver's
// hooks or draws them with the engine. Internal.
#pragma once

#include <QPolygon>
#include <QRect>
#include <memory>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/ddi/ddi_feeder.h"
#include "platform/gdi/printing.h"

namespace gdi {

struct PrinterDevice {
  PrinterDevice() = default;
  ~PrinterDevice();
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;
  HANDLE printer = nullptr;
  ddi::DdiFeeder feeder;
  DWORD jobs = 0;
};

// Null with the last error set when the printer is unknown, its driver
// missing or its enable calls fail.
Dc* NewPrinterDc(LPCWSTR name, const void* devmode);
// The printer table's device mode of an open printer, its whole block; empty
// when it has none.
std::vector<BYTE> PrinterDefaultDevMode(HANDLE printer);
int PrinterDeviceCaps(const PrinterDevice& device, int index);

// The DC's lines and shapes, in device pixels.
void PrinterStroke(Dc& dc, const std::vector<QPolygon>& lines, bool closed);
void PrinterBezier(Dc& dc, const std::vector<QPoint>& points);
void PrinterPolygon(Dc& dc, const QPolygon& polygon);
// An ellipse in a device box: four quarter curves, filled and outlined.
void PrinterEllipse(Dc& dc, const QRect& box);
void PrinterFill(Dc& dc, const QRect& box, HGDIOBJ brush, DWORD rop);
// A transfer from a source DC's device rectangle (none for a rop without a
// source) to a device rectangle.
void PrinterBlt(Dc& dc, const QRect& dest, Dc* source, const QRect& from, DWORD rop);
// A decoded DIB's part `from` to a device rectangle.
void PrinterDib(Dc& dc, const QRect& dest, const QImage& image, const QRect& from, DWORD rop);
void PrinterText(Dc& dc, QPoint origin, UINT align, UINT options, const QRect* rect, const char16_t* text, int count,
                 const int* dx);

}  // namespace gdi
