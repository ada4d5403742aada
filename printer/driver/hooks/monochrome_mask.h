// The colours of a one-bit mask that the bitmap hooks write themselves:
// black in the brush colour, white in a key colour that is transparent.
#pragma once

#include <cstdint>

#include "printer/driver/hooks/bitmap_source.h"

// Recolours the palette and answers the key colour: white's, or black's
// when the brush itself is white.
std::uint32_t MonochromeMaskPalette(ArgbPalette& palette, std::uint32_t brushColour);
