// What the print and page setup dialogs share: the printer table as a list,
// the printer and device mode a dialog starts from, and the DEVMODE and
// DEVNAMES blocks it hands back.
#pragma once

#include <string>
#include <vector>

#include "platform/base/system/global_memory.h"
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

}  // namespace pl
