// Pointing an image at an image map of its page.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct Run;

// USEMAP "#mapName", and BORDER "0" when the image has none and the page is
// not XHTML Strict. Records into the step the caller has open (or steps of
// its own without one).
void LinkImageToMap(CorvelDoc& doc, Run* image, const CString& mapName);

// "x1,y1,x2,y2..." with every x times scaleX and every y times scaleY (a
// factor 0 leaves that axis); a circle's radius ("circle" shape, third
// number) takes the smaller factor in use. Numbers are rounded to whole
// pixels; a list that is not numbers comes back unchanged.
CString ScaleAreaCoords(const CString& coords, const CString& shape, double scaleX, double scaleY);
