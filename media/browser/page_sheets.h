// A browsed page on paper: where the printable area of a sheet lies, at
// what width the page is laid out for it, and where the laid-out page is
// cut into sheets.
#pragma once

#include <vector>

#include "engine/layout/lines/line_spans.h"
#include "platform/base/system/windef.h"

// A sheet as its device measures it (GetDeviceCaps).
struct SheetDevice {
  int width = 0;  // the printable part, device pixels
  int height = 0;
  int dpiX = 0;
  int dpiY = 0;
  int physicalWidth = 0;  // the whole paper
  int physicalHeight = 0;
  int offsetX = 0;  // the printable part's top left on the paper
  int offsetY = 0;
};

struct SheetGeometry {
  RECT area{};          // what the margins leave, device pixels
  int layoutWidth = 0;  // the page's width for it, screen pixels
  int sheetHeight = 0;  // the page's height one sheet holds, screen pixels
};

// Margins in thousandths of an inch, measured from the paper's edges; a
// margin inside the device's unprintable edge starts at that edge, and
// margins that leave no room give the whole printable part.
SheetGeometry MeasureSheet(const SheetDevice& device, const RECT& margins, int screenDpi);

struct SheetCut {
  int top = 0;  // screen pixels of the laid-out page
  int height = 0;
};
// Consecutive cuts that cover the page; one sheet for an empty page. A
// sheet ends above a line its edge would cut through (lines: the page's,
// as CollectLineSpans finds them), so that each line prints once, whole.
std::vector<SheetCut> CutIntoSheets(int pageHeight, int sheetHeight, const std::vector<LineSpan>& lines = {});
