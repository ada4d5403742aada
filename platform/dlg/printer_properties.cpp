/*
 * Loads a printer's interface driver, looks up its property sheet entry point by name and hands it
 * a header describing the request. The same entry point either answers directly or supplies pages
 * to the common property sheet. The headers and name strings are locals whose addresses the driver
 * receives.
 */
#include "platform/dlg/printer_properties.h"

#include <string>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/dlg/common_property_sheet.h"
#include "platform/gdi/print/interface_driver.h"

LONG DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, DEVMODEW* pDevModeOutput,
                         DEVMODEW* pDevModeInput, DWORD fMode) {
  // Declared before the entry point is looked up, and kept to the end of the function, because the
  // function pointer belongs to the driver this object loads.
  pl::InterfaceDriver driver(hPrinter, pDeviceName);
  const auto sheets = driver.Entry<DrvDocumentPropertySheetsFn>("DrvDocumentPropertySheets");
  if (!sheets) return -1;
  std::u16string name = pDeviceName ? pDeviceName : pl::PrinterNameOf(driver.Printer());
  DOCUMENTPROPERTYHEADER header{sizeof header, 0, driver.Printer(), name.data(), pDevModeInput, pDevModeOutput, 0,
                                fMode};
  if (fMode & DM_IN_PROMPT) {
    // Starts as cancel, so an outcome other than OK is reported as IDCANCEL. A negative return
    // from the sheet is a failure, not a cancel.
    DWORD result = static_cast<DWORD>(CPSUI_CANCEL);
    if (CommonPropertySheetUIW(hWnd, sheets, reinterpret_cast<LPARAM>(&header), &result) < 0) return -1;
    return result == static_cast<DWORD>(CPSUI_OK) ? IDOK : IDCANCEL;
  }
  // The null first argument tells the driver there is no sheet to add pages to, so it works from
  // the header alone. With mode 0 the size wanted is in the header's cbOut, not in the return
  // value.
  const LONG answer = sheets(nullptr, reinterpret_cast<LPARAM>(&header));
  if (answer < 0) return answer;
  return fMode == 0 ? static_cast<LONG>(header.cbOut) : answer;
}

BOOL PrinterPropertiesW(HWND hWnd, HANDLE hPrinter) {
  // Checked before the driver is loaded, so a null handle gets a definite error code.
  if (!hPrinter) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  pl::InterfaceDriver driver(hPrinter, nullptr);
  const auto sheets = driver.Entry<DrvDevicePropertySheetsFn>("DrvDevicePropertySheets");
  if (!sheets) return FALSE;
  std::u16string name = pl::PrinterNameOf(hPrinter);
  DEVICEPROPERTYHEADER header{sizeof header, 0, hPrinter, name.data()};
  // No result is asked for: closing by OK or by Cancel both count as shown, and a negative value
  // alone gives FALSE.
  return CommonPropertySheetUIW(hWnd, sheets, reinterpret_cast<LPARAM>(&header), nullptr) >= 0;
}
