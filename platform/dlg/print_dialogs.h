// The print and page setup dialogs over the printer table (print/winspool.h):
// the printer is chosen by name among the table's printers, its settings
// travel in a DEVMODE block and its names in a DEVNAMES block, both global
// memory handles that the caller owns and that a dialog replaces. The
// dialogs are the toolkit's widgets run as modal dialogs of the program. The
// print dialog's Properties shows the chosen printer's own pages when the
// table names an interface driver for it (printer_properties.h); the page
// setup dialog lists the papers that driver names, else the table's forms.
#pragma once

#include "platform/base/system/global_memory.h"
#include "platform/base/system/windef.h"

struct DEVNAMES {
  WORD wDriverOffset;  // character offsets from the block's start
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
constexpr WORD DN_DEFAULTPRN = 0x0001;

struct PRINTDLGW {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  void* lpfnPrintHook;
  void* lpfnSetupHook;
  LPCWSTR lpPrintTemplateName;
  LPCWSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNIC = 0x00000200;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;

struct PAGESETUPDLGW {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  DWORD Flags;
  POINT ptPaperSize;
  RECT rtMinMargin;
  RECT rtMargin;
  HINSTANCE hInstance;
  LPARAM lCustData;
  void* lpfnPageSetupHook;
  void* lpfnPagePaintHook;
  LPCWSTR lpPageSetupTemplateName;
  HGLOBAL hPageSetupTemplate;
};
constexpr DWORD PSD_MINMARGINS = 0x00000001;
constexpr DWORD PSD_MARGINS = 0x00000002;
constexpr DWORD PSD_INTHOUSANDTHSOFINCHES = 0x00000004;
constexpr DWORD PSD_INHUNDREDTHSOFMILLIMETERS = 0x00000008;
constexpr DWORD PSD_DISABLEMARGINS = 0x00000010;
constexpr DWORD PSD_DISABLEORIENTATION = 0x00000100;
constexpr DWORD PSD_DISABLEPAPER = 0x00000200;
constexpr DWORD PSD_RETURNDEFAULT = 0x00000400;

// The last dialog's failure; 0 when it ended well or was cancelled.
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD PDERR_RETDEFFAILURE = 0x1003;
constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
constexpr DWORD PDERR_PRINTERNOTFOUND = 0x100B;
DWORD CommDlgExtendedError();

// Ids of the dialogs' boxes on the dialog window the automation gets.
constexpr int kPrintPrinterBox = 0x0473;
constexpr int kPrintCopiesBox = 0x0482;
constexpr int kPageSetupPaperBox = 0x0471;

// TRUE when the user printed (or, with PD_RETURNDEFAULT, the default
// printer's blocks were made); with PD_RETURNDC (or PD_RETURNIC) hDC is the
// chosen printer's DC, the caller's to delete.
BOOL PrintDlgW(PRINTDLGW* lppd);
// TRUE when the user confirmed: the paper and orientation are in the device
// mode, ptPaperSize and rtMargin in the units the flags name (thousandths of
// an inch unless PSD_INHUNDREDTHSOFMILLIMETERS).
BOOL PageSetupDlgW(PAGESETUPDLGW* lppsd);
