// The program's shared halftone palette: the colours pictures are mapped to
// when the display shows no more than 256 colours.
#pragma once

#include "platform/gdi/afxgdi.h"

// Made on first use and kept for the rest of the run.
CPalette* GetHalftonePalette();
// The palette pictures load into on a display of that many bits per pixel
// (null above 8).
CPalette* PaletteForDisplay(int bitsPerPixel);
