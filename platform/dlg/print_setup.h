// What the print and page setup dialogs share: the printer table as a list,
// the printer and device mode a dialog starts from, and the DEVMODE and
// DEVNAMES blocks it hands back.
#pragma once

#include <string>
#include <vector>

#include "platform/base/system/global_memory.h"
#include "platform/dlg/print_dialogs.h"
#include "platform/gdi/print/winspool.h"

namespace pl {

struct PrinterChoice {
  std::u16string name;
  std::u16string driver;
  std::u16string port;
  std::u16string comment;
  std::u16string location;
  std::vector<BYTE> devmode;  // the printer's default
};

std::vector<PrinterChoice> ListPrinters();
// The printer table names an interface driver for the printer.
bool HasInterfaceDriver(const std::u16string& printer);

// The printer a dialog starts with and its settings: the one the DEVNAMES
// block names with the DEVMODE block when both are given, else the
// default printer with its own. False with the dialog error set when there
// is no such printer.
bool StartingPrinter(HGLOBAL devNames, HGLOBAL devMode, PrinterChoice& printer, std::vector<BYTE>& devmode);

// Replaces the caller's blocks (freeing what they held) with the printer's.
void StorePrinterBlocks(const PrinterChoice& printer, const std::vector<BYTE>& devmode, HGLOBAL& devNames,
                        HGLOBAL& devMode);

// The public part of a device mode (zeros past a short block), and its
// change written back (a block too short for it takes nothing).
DEVMODEW DevModeHead(const std::vector<BYTE>& devmode);
void SetDevModeHead(std::vector<BYTE>& devmode, const DEVMODEW& head);

void SetPrintDialogError(DWORD error);

// The checks both dialogs make before anything shows: the structure's size,
// a return-default call that must come without blocks, then the starting
// printer. False with the dialog error set.
template <typename DialogStruct>
bool StartPrintDialog(DialogStruct* dialog, DWORD returnDefaultFlag, PrinterChoice& printer,
                      std::vector<BYTE>& devmode) {
  SetPrintDialogError(0);
  if (!dialog || dialog->lStructSize != sizeof(DialogStruct)) {
    SetPrintDialogError(CDERR_STRUCTSIZE);
    return false;
  }
  if ((dialog->Flags & returnDefaultFlag) && (dialog->hDevMode || dialog->hDevNames)) {
    SetPrintDialogError(PDERR_RETDEFFAILURE);
    return false;
  }
  return StartingPrinter(dialog->hDevNames, dialog->hDevMode, printer, devmode);
}

}  // namespace pl
