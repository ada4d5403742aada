// Conversions between device-independent bitmaps (header, colour table, rows
// bottom-up or top-down, rows padded to 4 bytes) and the RGB32 images that
// surfaces are made of. Internal.
#pragma once

#include <QImage>
#include <QRect>

#include "platform/gdi/wingdi.h"

namespace gdi {

// Bytes of row padding for a width and depth.
int DibStride(int width, int bitCount);
// Colours in the table after the header (BI_BITFIELDS masks count as 3).
int DibColorCount(const BITMAPINFOHEADER& h);
// Size of header plus colour table or masks.
int DibHeaderSize(const BITMAPINFO* bmi);
// Checks a header for sane dimensions and a depth we read; false for anything
// a hostile file could use to overflow a buffer.
bool DibHeaderValid(const BITMAPINFOHEADER& h);
// Decodes lines [start, start + lines) of a DIB (scan-line numbers counted as
// the DIB stores them) into a top-down RGB32 image of the full height; rows not
// given stay black. 32-bit DIBs keep their alpha (premultiplied format).
QImage DibToImage(const BITMAPINFO* bmi, const void* bits, int start, int lines);
// Whether a DIB decodes to premultiplied alpha (a 32-bit DIB without masks).
bool DibHasAlpha(const BITMAPINFOHEADER& h);
// Decodes a whole DIB into the top-left corner of image, which is reused
// when it is large enough, of the DIB's format and not shared (so that
// drawing the same pictures again allocates nothing), else made anew at the
// DIB's size. Answers the DIB's rectangle, empty when unreadable.
QRect DecodeDibInto(const BITMAPINFO* bmi, const void* bits, QImage& image);

}  // namespace gdi
