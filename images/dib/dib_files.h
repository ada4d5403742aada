// The program's own DIB routines: a DIB is one locked-on-use global block
// holding a BITMAPINFOHEADER, its colour table and the pixel rows (bottom
// row first, each padded to 4 bytes). BMP files are the 14-byte file header
// followed by that block; a file without the header is read as a bare DIB.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "platform/gdi/wingdi.h"

class CFile;
class CPalette;

// The bytes of a row of that depth and width, padded to 4 bytes.
inline long long DIBStride(int bitsPerPixel, int width) {
  return (static_cast<long long>(bitsPerPixel) * width + 31) / 32 * 4;
}
// Colours in the table: biClrUsed when set or above 8 bits, else 1 << bits.
int DIBColourCount(const BITMAPINFOHEADER& header);
// Bytes before the pixels: header and colour table (3 masks for bit
// fields).
SIZE_T DIBPixelOffset(const BITMAPINFOHEADER& header);

// A zeroed DIB with the default 16-colour palette (repeated for 8 bits).
HGLOBAL CreateDIB(int bitsPerPlane, int planes, int width, int height);
// 1 written; 0 for no DIB or a file that cannot be created.
int WriteDIBFile(const CString& path, HGLOBAL dib);
// A new block of header and colour table read at the file's position,
// which is left at the pixels; null when the file is short or its sizes
// reach past its end.
HGLOBAL ReadDIBHeader(CFile& file);
// The whole DIB of a BMP (or bare DIB) file; null when unreadable.
HGLOBAL LoadDIBFile(const CString& path);
// Mode 1: the colour table becomes the indices 0, 1, 2, ...; otherwise the
// palette's colours (the stock palette for none). 0 for no DIB.
int MapPaletteIntoDIB(HGLOBAL dib, HPALETTE palette, int mode);
// A palette of the DIB's colour table with the entry flags; null when the
// DIB has none.
CPalette* CreatePaletteFromDIB(HGLOBAL dib, BYTE flags);
