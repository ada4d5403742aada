// What every drawing hook shares: the colour and raster-operation
// conventions, the band offset, and the engine's services run on the
// driver's behalf.
#pragma once

#include <cstdint>

#include "platform/gdi/ddi/ddi.h"
#include "printer/driver/graphics/printer_device.h"

inline constexpr std::uint32_t kOpaqueBlack = 0xFF000000;
inline constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFF;
inline constexpr std::uint32_t kPatternBrush = 0xFFFFFFFF;
inline constexpr std::uint8_t kRopLeaveDestination = 0xAA;

// The colour a brush paints, opaque; no brush paints opaque black. False
// for a pattern brush, which has no single colour.
bool BrushColour(const BRUSHOBJ* brush, std::uint32_t& colour);
// A line or fill mix as the pattern raster operation it stands for.
std::uint8_t MixToRop3(MIX mix);
// The colour a solid raster operation actually paints with the brush's.
std::uint32_t AdjustRopColour(std::uint8_t rop, std::uint32_t colour);
// What the hooks add to every y they hand the sink.
double BandOffset(const DeviceClass& device);

// Raises the device's engine-call depth for as long as it lives: drawing
// calls an engine service makes back into the driver go to the engine only.
class EngineDepthGuard {
 public:
  explicit EngineDepthGuard(PrinterDevice& device) : device_(device) { ++device_.engineDepth; }
  EngineDepthGuard(const EngineDepthGuard&) = delete;
  EngineDepthGuard& operator=(const EngineDepthGuard&) = delete;
  ~EngineDepthGuard() { --device_.engineDepth; }

 private:
  PrinterDevice& device_;
};

// Runs an engine service for the device; the surface then needs erasing.
template <typename Call>
BOOL CallEngine(PrinterDevice& device, Call call) {
  BOOL answer = FALSE;
  {
    const EngineDepthGuard depth(device);
    answer = call();
  }
  device.eraseNeeded = true;
  return answer;
}

// The surface mirrors the document while the document-started mark is set.
template <typename Call>
BOOL MirrorToEngine(PrinterDevice& device, Call call, BOOL answer = TRUE) {
  return device.documentStarted ? CallEngine(device, call) : answer;
}
