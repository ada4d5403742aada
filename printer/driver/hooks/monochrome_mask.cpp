/*
 * Picks a key colour that differs from the brush, then recolours the palette with both.
 */
#include "printer/driver/hooks/monochrome_mask.h"

std::uint32_t MonochromeMaskPalette(ArgbPalette& palette, std::uint32_t brushColour) {
  // The top byte is ignored: 0xFFFFFFFF gives key 0, 0xFF204060 gives 0x00FFFFFF.
  const std::uint32_t key = (brushColour & 0x00FFFFFF) == 0x00FFFFFF ? 0x00000000 : 0x00FFFFFF;
  RecolourMonochrome(palette, key, brushColour);
  return key;
}
