/*
 * Works out how much of a sheet the margins leave, then divides the laid-out page's height into
 * pieces that fit. The rectangle stays in device pixels, while the two layout sizes are converted
 * to screen pixels, the unit in which CutIntoSheets does its sums.
 */
#include "media/browser/page_sheets.h"

#include <algorithm>

SheetGeometry MeasureSheet(const SheetDevice& device, const RECT& margins, int screenDpi) {
  SheetGeometry geometry;
  const auto toDevice = [](LONG thousandths, int dpi) { return static_cast<int>(thousandths * dpi / 1000); };
  const int rightEdge = device.physicalWidth - device.offsetX - device.width;
  const int bottomEdge = device.physicalHeight - device.offsetY - device.height;
  // A margin counts only where it exceeds the unprintable edge: 750 thousandths at 300 dpi is 225
  // pixels, less an offset of 60 leaves 165.
  RECT area{std::max(0, toDevice(margins.left, device.dpiX) - device.offsetX),
            std::max(0, toDevice(margins.top, device.dpiY) - device.offsetY),
            device.width - std::max(0, toDevice(margins.right, device.dpiX) - rightEdge),
            device.height - std::max(0, toDevice(margins.bottom, device.dpiY) - bottomEdge)};
  if (area.right <= area.left || area.bottom <= area.top) area = RECT{0, 0, device.width, device.height};
  geometry.area = area;
  if (device.dpiX <= 0 || device.dpiY <= 0) return geometry;
  geometry.layoutWidth = std::max(1, static_cast<int>((area.right - area.left) * screenDpi / device.dpiX));
  geometry.sheetHeight = std::max(1, static_cast<int>((area.bottom - area.top) * screenDpi / device.dpiY));
  return geometry;
}

std::vector<SheetCut> CutIntoSheets(int pageHeight, int sheetHeight, const std::vector<LineSpan>& lines) {
  std::vector<SheetCut> cuts;
  if (sheetHeight <= 0) return cuts;
  int top = 0;
  do {
    int bottom = std::min(top + sheetHeight, pageHeight);
    // A line the sheet's edge runs through starts the next sheet; one that
    // starts the sheet is taller than it and is cut.
    for (bool moved = bottom < pageHeight; moved;) {
      moved = false;
      for (const LineSpan& line : lines)
        if (line.top > top && line.top < bottom && line.bottom > bottom) {
          bottom = line.top;
          moved = true;
        }
    }
    cuts.push_back({top, std::max(bottom - top, 0)});
    top = bottom;
  } while (top < pageHeight);
  return cuts;
}
