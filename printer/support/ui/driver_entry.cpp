// The interface driver's entry points, as the spooler calls them.
#include "platform/gdi/print/winddiui.h"
#include "printer/support/ui/device_capabilities.h"
#include "printer/support/ui/document_properties.h"

#define SKELLION_UI_EXPORT extern "C" __attribute__((visibility("default")))

SKELLION_UI_EXPORT DWORD DrvDeviceCapabilities(HANDLE hPrinter, LPWSTR pDeviceName, WORD iDevCap, void* pvOutput,
                                               DEVMODEW* pDevMode) {
  try {
    return AnswerDeviceCapability(hPrinter, pDeviceName, iDevCap, pvOutput, pDevMode);
  } catch (...) {
    return 0;
  }
}

SKELLION_UI_EXPORT BOOL DrvConvertDevMode(LPWSTR, DEVMODEW*, DEVMODEW* pdmOut, LONG* pcbNeeded, DWORD fMode) {
  return ConvertDevMode(pdmOut, pcbNeeded, fMode);
}

// Only the document properties without a user interface are served.
SKELLION_UI_EXPORT LONG DrvDocumentPropertySheets(void* pPSUIInfo, LPARAM lParam) {
  try {
    if (pPSUIInfo || !lParam) return -1;
    return DocumentPropertiesWithoutUI(*reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam));
  } catch (...) {
    return -1;
  }
}

SKELLION_UI_EXPORT INT DrvDocumentEvent(HANDLE, HDC, INT, ULONG, void*, ULONG, void*) { return 1; }

SKELLION_UI_EXPORT BOOL DrvPrinterEvent(LPWSTR, INT, DWORD, LPARAM) { return TRUE; }

SKELLION_UI_EXPORT BOOL DevQueryPrintEx(void*) { return TRUE; }
