// The interface driver's entry points, as the spooler calls them.
#include "platform/gdi/print/winddiui.h"
#include "printer/support/ui/device_capabilities.h"
#include "printer/support/ui/document_properties.h"
#include "printer/support/ui/property_sheets.h"

// C linkage keeps the plain name that dlsym looks up, and default visibility keeps it exported
// even in a build that hides symbols.
#define SKELLION_UI_EXPORT extern "C" __attribute__((visibility("default")))

SKELLION_UI_EXPORT DWORD DrvDeviceCapabilities(HANDLE hPrinter, LPWSTR pDeviceName, WORD iDevCap, void* pvOutput,
                                               DEVMODEW* pDevMode) {
  try {
    return AnswerDeviceCapability(hPrinter, pDeviceName, iDevCap, pvOutput, pDevMode);
  } catch (...) {
    // Exceptions end here, because the caller on the other side of this C interface cannot be
    // expected to handle them.
    return 0;
  }
}

// The printer name and the input block are ignored, since the default is made without either.
SKELLION_UI_EXPORT BOOL DrvConvertDevMode(LPWSTR, DEVMODEW*, DEVMODEW* pdmOut, LONG* pcbNeeded, DWORD fMode) {
  return ConvertDevMode(pdmOut, pcbNeeded, fMode);
}

SKELLION_UI_EXPORT LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam) {
  try {
    return DocumentPropertySheets(pPSUIInfo, lParam);
  } catch (...) {
    // A failure inside the sheet becomes a negative result instead of an exception leaving the
    // library.
    return -1;
  }
}

SKELLION_UI_EXPORT LONG DrvDevicePropertySheets(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam) {
  try {
    return DevicePropertySheets(pPSUIInfo, lParam);
  } catch (...) {
    return -1;
  }
}

// Accepts each event without looking at it, so printing is never held up here.
SKELLION_UI_EXPORT INT DrvDocumentEvent(HANDLE, HDC, INT, ULONG, void*, ULONG, void*) { return 1; }

SKELLION_UI_EXPORT BOOL DrvPrinterEvent(LPWSTR, INT, DWORD, LPARAM) { return TRUE; }

SKELLION_UI_EXPORT BOOL DevQueryPrintEx(void*) { return TRUE; }
