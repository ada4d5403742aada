// The device the engine creates per printer DC: the drawing sink with the
// engine objects it owns (default palette, drawing surface) and the handles
// it was given.
#pragma once

#include "platform/gdi/ddi/ddi.h"
#include "printer/driver/document/device_class.h"
#include "printer/driver/graphics/escape_commands.h"

class PrinterDevice : public DeviceClass {
 public:
  PrinterDevice() = default;

  // Runs the delayed notes of the page.
  bool PageStarted(std::uint32_t pageIndex) override;

  HPALETTE palette = nullptr;
  HSURF surface = nullptr;
  HDEV engineDevice = nullptr;
  HANDLE printer = nullptr;
  // Set when a drawing hook has let the engine draw on the surface; the
  // page start's erase clears it.
  bool eraseNeeded = true;
  // Raised while an engine service runs for a hook: the drawing calls it
  // makes back into the driver go to the engine only.
  std::int32_t engineDepth = 0;
  // Set by construction and every document start, never cleared.
  bool documentStarted = true;
  PassthroughAccumulator escapes;
};

// The device a surface belongs to; null with ERROR_INVALID_HANDLE set.
PrinterDevice* DeviceOfSurface(SURFOBJ* surface);
