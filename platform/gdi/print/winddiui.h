// The printer interface driver: the module the printer table names as a
// printer's "Configuration File", which answers what the printer can do,
// makes and converts its device modes and adds its property pages. The
// spooler's calls load it for each request and free it after
// (interface_driver.h); those that show its pages are the dialog layer's
// (platform/dlg/printer_properties.h).
#pragma once

#include "platform/gdi/print/winspool.h"

// DeviceCapabilitiesW's questions.
constexpr WORD DC_FIELDS = 1, DC_PAPERS = 2, DC_PAPERSIZE = 3, DC_MINEXTENT = 4, DC_MAXEXTENT = 5, DC_BINS = 6,
               DC_DUPLEX = 7, DC_SIZE = 8, DC_EXTRA = 9, DC_VERSION = 10, DC_DRIVER = 11, DC_BINNAMES = 12,
               DC_ENUMRESOLUTIONS = 13, DC_FILEDEPENDENCIES = 14, DC_TRUETYPE = 15, DC_PAPERNAMES = 16,
               DC_ORIENTATION = 17, DC_COPIES = 18, DC_COLLATE = 22, DC_STAPLE = 30, DC_COLORDEVICE = 32, DC_NUP = 33;
// The lengths of one paper name and one bin name in their lists.
constexpr int kPaperNameChars = 64;
constexpr int kBinNameChars = 24;
constexpr short DMBIN_AUTO = 7;

// DocumentPropertiesW's modes.
constexpr DWORD DM_UPDATE = 1, DM_COPY = 2, DM_PROMPT = 4, DM_MODIFY = 8;
constexpr DWORD DM_OUT_DEFAULT = DM_UPDATE, DM_OUT_BUFFER = DM_COPY, DM_IN_PROMPT = DM_PROMPT, DM_IN_BUFFER = DM_MODIFY;

// DrvConvertDevMode's modes.
constexpr DWORD CDM_CONVERT = 0x01, CDM_CONVERT351 = 0x02, CDM_DRIVER_DEFAULT = 0x04;

struct DOCUMENTPROPERTYHEADER {
  WORD cbSize;
  WORD Reserved;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
  DEVMODEW* pdmIn;
  DEVMODEW* pdmOut;
  DWORD cbOut;  // the output's size; the driver answers the size it needs
  DWORD fMode;
};

// What the printer's properties tell DrvDevicePropertySheets.
struct DEVICEPROPERTYHEADER {
  WORD cbSize;
  WORD Flags;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
};

// The interface driver's entry points, by the names it exports.
using DrvDeviceCapabilitiesFn = DWORD (*)(HANDLE hPrinter, LPWSTR pDeviceName, WORD iDevCap, void* pvOutput,
                                          DEVMODEW* pDevMode);
using DrvConvertDevModeFn = BOOL (*)(LPWSTR pPrinterName, DEVMODEW* pdmIn, DEVMODEW* pdmOut, LONG* pcbNeeded,
                                     DWORD fMode);
// The common property sheet's request (platform/dlg/common_property_sheet.h).
struct PROPSHEETUI_INFO;
using DrvDocumentPropertySheetsFn = LONG (*)(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam);
using DrvDevicePropertySheetsFn = LONG (*)(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam);

// Asks the printer's interface driver; -1 with the last error set when the
// printer or its driver cannot be had.
int DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput, const DEVMODEW* pDevMode);
