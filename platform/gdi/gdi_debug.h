// Test and screenshot helpers: a DC that logs the drawing calls made on it,
// and PNG output of a bitmap or of the bitmap selected in a DC.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/wingdi.h"

// From now on the DC appends one line per drawing call ("LineTo 10,20",
// "BitBlt 0,0 8x8 from 0,0 rop CC0020", ...) to log, which the caller keeps
// alive until StopRecording. The calls still draw.
BOOL StartRecording(HDC hdc, std::vector<std::string>* log);
BOOL StopRecording(HDC hdc);

// Writes the pixels as an RGB PNG file (native path, UTF-8); false when the
// handle is not a bitmap or DC, or the file cannot be written.
BOOL SaveBitmapAsPng(HBITMAP hbm, const std::string& nativePath);
BOOL SaveDCAsPng(HDC hdc, const std::string& nativePath);
