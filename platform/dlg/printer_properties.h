// The printer's settings that its interface driver answers and shows: a
// document's device mode, with or without the driver's pages, and the
// printer's own properties. Each loads the driver for the call
// (platform/gdi/print/interface_driver.h) and shows its pages in the common
// property sheet (common_property_sheet.h).
#pragma once

#include "platform/gdi/print/winddiui.h"

// Mode 0 answers the size of the printer's device mode. Otherwise the
// driver fills the output; with DM_IN_PROMPT its pages are shown first and
// the answer is IDOK (1) or IDCANCEL (2), else it is IDOK. Negative on
// failure with the last error set.
LONG DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, DEVMODEW* pDevModeOutput,
                         DEVMODEW* pDevModeInput, DWORD fMode);
// Shows the printer's property pages; FALSE with the last error set when
// the driver has none or the sheet cannot be shown.
BOOL PrinterPropertiesW(HWND hWnd, HANDLE hPrinter);
