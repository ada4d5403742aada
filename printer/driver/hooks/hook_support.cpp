/*
 * Turns engine brushes, mixes and raster operations into the opaque colours and pattern operations
 * the hooks work with, and reads the band offset.
 */
#include "printer/driver/hooks/hook_support.h"

bool BrushColour(const BRUSHOBJ* brush, std::uint32_t& colour) {
  if (!brush) {
    colour = kOpaqueBlack;
    return true;
  }
  if (brush->iSolidColor == kPatternBrush) return false;
  colour = 0xFF000000 | (brush->iSolidColor & 0x00FFFFFF);
  return true;
}

// Mix 10 gives 9 / 4 = 2 and 9 % 4 = 1, so 0xA0 + 5 = 0xA5. The background mix in the second byte
// is ignored.
std::uint8_t MixToRop3(MIX mix) {
  const std::uint32_t rop2 = mix & 0xFF;
  if (rop2 == 0 || rop2 > 16) return 0xF0;
  return static_cast<std::uint8_t>(0x50 * ((rop2 - 1) / 4) + 5 * ((rop2 - 1) % 4));
}

std::uint32_t AdjustRopColour(std::uint8_t rop, std::uint32_t colour) {
  switch (rop) {
    case 0x00: return kOpaqueBlack;
    case 0x0F: return colour ^ 0x00FFFFFF;
    case 0xFF: return kOpaqueWhite;
    default: return colour;
  }
}

double BandOffset(const DeviceClass& device) { return device.AddBandOffset(0); }
