// Printing the page browser's page: the printer and its settings chosen in
// the print and page setup dialogs are kept for the program's next job; the
// page is laid out at the printable width of the sheet and cut into sheets,
// each drawn with the browser's DrawContent into the printer's DC (or into
// the preview's pictures of the sheets).
#pragma once

#include <functional>

#include "media/browser/page_sheets.h"
#include "platform/base/system/global_memory.h"

class CDC;
class TLBrowserIEWin;

struct BrowserPrintSettings {
  HGLOBAL devMode = nullptr;  // null until a dialog chose a printer
  HGLOBAL devNames = nullptr;
  RECT margins{750, 750, 750, 750};  // thousandths of an inch
};
BrowserPrintSettings& GetBrowserPrintSettings();

// The DC of the kept printer with its kept settings (the default printer's
// until a dialog chose); null when there is no printer. The caller deletes it.
HDC CreateKeptPrinterDC();
SheetDevice MeasureSheetDevice(HDC dc);

// The page laid out for the sheet, drawn sheet by sheet: draw gets each cut
// and the page's laid-out height. False when the browser shows no page.
bool LayOutPageForSheets(TLBrowserIEWin& browser, const SheetGeometry& geometry,
                         const std::function<void(const SheetCut& cut, int pageHeight)>& draw);
// One cut of the laid-out page into the geometry's area of the DC.
BOOL DrawSheet(TLBrowserIEWin& browser, CDC& dc, const SheetGeometry& geometry, const SheetCut& cut, int pageHeight);

// The print dialog, then the job; false when cancelled or nothing printed.
bool PrintBrowsedPage(TLBrowserIEWin& browser);
// The page setup dialog over the kept settings.
bool SetUpBrowsedPage(TLBrowserIEWin& browser);
