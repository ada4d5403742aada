// The print spooler's calls over the machine's printer table. The table is
// the registry key "SYSTEM\CurrentControlSet\Control\Print\Printers" of
// HKEY_LOCAL_MACHINE, one subkey per printer, holding its graphics driver's and user
// interface driver's files ("Driver File", "Configuration File", relative to
// the program folder unless absolute), its attributes, port, comment,
// location and default device mode. There is no spooler process: a printer
// DC drives the printer's driver in the program itself.
#pragma once

#include <string>

#include "platform/gdi/ddi/ddi.h"

constexpr DWORD ERROR_INVALID_LEVEL = 124;
constexpr DWORD ERROR_INVALID_PRINTER_NAME = 1801;

constexpr DWORD PRINTER_ALL_ACCESS = 0x000F000C;

struct PRINTER_DEFAULTSW {
  LPWSTR pDatatype;
  DEVMODEW* pDevMode;
  DWORD DesiredAccess;
};

struct PRINTER_INFO_2W {
  LPWSTR pServerName;
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  DEVMODEW* pDevMode;
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  void* pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};

// The printer's entry in a directory of printers; the table publishes none.
constexpr DWORD DSPRINT_PUBLISH = 1, DSPRINT_UPDATE = 2, DSPRINT_UNPUBLISH = 4;
struct PRINTER_INFO_7W {
  LPWSTR pszObjectGUID;
  DWORD dwAction;
};

constexpr DWORD FORM_USER = 0, FORM_BUILTIN = 1;
struct FORM_INFO_1W {
  DWORD Flags;
  LPWSTR pName;
  SIZEL Size;  // thousandths of a millimetre
  RECTL ImageableArea;
};

constexpr DWORD PRINTER_ATTRIBUTE_DIRECT = 0x02;
constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x40;
constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x04;
constexpr DWORD PRINTER_ENUM_LOCAL = 0x02;

// Unknown names fail with ERROR_INVALID_PRINTER_NAME.
BOOL OpenPrinterW(LPCWSTR pPrinterName, HANDLE* phPrinter, PRINTER_DEFAULTSW* pDefault);
BOOL ClosePrinter(HANDLE hPrinter);
// Level 2 only. A buffer too small fails with ERROR_INSUFFICIENT_BUFFER and
// the size needed; strings and the device mode follow the structure.
BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, BYTE* pPrinter, DWORD cbBuf, DWORD* pcbNeeded);
// Level 2 only, the printers of the table for PRINTER_ENUM_LOCAL (the name
// is not used); buffers as GetPrinterW's.
BOOL EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, BYTE* pPrinterEnum, DWORD cbBuf, DWORD* pcbNeeded,
                   DWORD* pcReturned);
// The printer whose attributes hold PRINTER_ATTRIBUTE_DEFAULT, else the
// table's first; the count is in characters with the terminator.
BOOL GetDefaultPrinterW(LPWSTR pszBuffer, DWORD* pcchBuffer);
// Level 2 only (level 7 fails with ERROR_INVALID_LEVEL: the table has no
// directory to publish into): stores the port, driver name, comment, location, attributes
// and device mode given (null pointers leave their values as they are).
BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, BYTE* pPrinter, DWORD Command);
// Level 1: the paper forms every printer offers, the system's built-in
// forms in paper-id order (the form at position n is paper n).
BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, BYTE* pForm, DWORD cbBuf, DWORD* pcbNeeded, DWORD* pcReturned);

namespace pl {

struct PrinterDriverFiles {
  std::u16string driver;     // the graphics driver, a full path
  std::u16string interface;  // the user interface driver, a full path
};
// The driver files of an open printer; false with a last error otherwise.
bool GetPrinterDriverFiles(HANDLE printer, PrinterDriverFiles& files);
// The printer name an open handle was opened with.
std::u16string PrinterNameOf(HANDLE printer);

}  // namespace pl
