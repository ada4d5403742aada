/*
 * Turns the printer table and the caller's DEVNAMES and DEVMODE blocks into the printer and
 * settings a print dialog starts from, and turns the user's choice back into such blocks. On the
 * way in, StartingPrinter reads the device name, finds it in the list from ListPrinters and picks
 * a device mode. On the way out, StorePrinterBlocks packs the names and the settings into new
 * global memory. Device modes travel between the two as plain byte vectors, so a driver's private
 * bytes stay attached to the public part. Failures leave a code in a per-thread variable that
 * CommDlgExtendedError reads.
 */
#include "platform/dlg/print_setup.h"

#include <QString>
#include <algorithm>
#include <cstring>

#include "platform/dlg/print_dialogs.h"
#include "platform/gdi/print/winspool.h"

namespace pl {
namespace {

// One per thread, so a dialog failing on one thread does not change what another thread reads.
thread_local DWORD printDialogError = 0;

constexpr char16_t kSpoolerDriverName[] = u"winspool";

std::u16string PrinterText(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

// The length counts characters with the ending null, so a name of up to 255 fits. On failure the
// answer is empty, which callers take as no default printer.
std::u16string TableDefaultPrinter() {
  char16_t name[256];
  DWORD length = 256;
  return GetDefaultPrinterW(name, &length) ? std::u16string(name) : std::u16string();
}

// Offsets in DEVNAMES count characters from the start of the block, not bytes, hence the size in
// char16_t units. The loop also stops at the block's end, so a name without its null is not read
// past it.
std::u16string DevNamesDeviceOf(HGLOBAL devNames) {
  const auto* block = devNames ? static_cast<const DEVNAMES*>(GlobalLock(devNames)) : nullptr;
  if (!block) return {};
  const SIZE_T size = GlobalSize(devNames) / sizeof(char16_t);
  std::u16string device;
  if (block->wDeviceOffset < size) {
    const auto* chars = reinterpret_cast<const char16_t*>(block);
    for (SIZE_T i = block->wDeviceOffset; i < size && chars[i]; ++i) device += chars[i];
  }
  GlobalUnlock(devNames);
  return device;
}

// Copies the block out and cuts it to dmSize + dmDriverExtra, since GlobalSize may be larger than
// what was asked for. With a dmSize of 220 and 100 driver bytes, a 336-byte block gives 320 bytes,
// and a 300-byte block gives an empty vector. Empty means there is no usable device mode.
std::vector<BYTE> DevModeBlockBytes(HGLOBAL devMode) {
  const auto* block = devMode ? static_cast<const BYTE*>(GlobalLock(devMode)) : nullptr;
  if (!block) return {};
  std::vector<BYTE> bytes(block, block + GlobalSize(devMode));
  GlobalUnlock(devMode);
  DEVMODEW head{};
  if (bytes.size() < sizeof head) return {};
  std::memcpy(&head, bytes.data(), sizeof head);
  if (head.dmSize < sizeof head || std::size_t{head.dmSize} + head.dmDriverExtra > bytes.size()) return {};
  bytes.resize(std::size_t{head.dmSize} + head.dmDriverExtra);
  return bytes;
}

// The block comes back unlocked and belongs to whoever receives it; null when the allocation
// fails.
HGLOBAL NewPrinterBlock(const void* bytes, std::size_t size) {
  HGLOBAL block = GlobalAlloc(GHND, size);
  void* at = block ? GlobalLock(block) : nullptr;
  if (!at) return block;
  std::memcpy(at, bytes, size);
  GlobalUnlock(block);
  return block;
}

}  // namespace

void SetPrintDialogError(DWORD error) { printDialogError = error; }

DEVMODEW DevModeHead(const std::vector<BYTE>& devmode) {
  DEVMODEW head{};
  std::memcpy(&head, devmode.data(), std::min(devmode.size(), sizeof head));
  return head;
}

// Bytes past the public part, the driver's own, stay as they are. dmSize and dmDriverExtra lie in
// the head and are written too, so start from DevModeHead's copy and change fields in that.
void SetDevModeHead(std::vector<BYTE>& devmode, const DEVMODEW& head) {
  if (devmode.size() >= sizeof head) std::memcpy(devmode.data(), &head, sizeof head);
}

std::vector<PrinterChoice> ListPrinters() {
  DWORD needed = 0, count = 0;
  // The first call has no buffer and serves to learn the size needed; the second fills it. The
  // buffer holds at least one byte, so its data pointer is not null when there are no printers.
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(std::max<DWORD>(needed, 1));
  std::vector<PrinterChoice> printers;
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count)) return printers;
  for (DWORD i = 0; i < count; ++i) {
    PRINTER_INFO_2W info{};
    std::memcpy(&info, buffer.data() + i * sizeof info, sizeof info);
    // The strings and the device mode point into the buffer, which dies with this function, so
    // each is copied.
    PrinterChoice printer{PrinterText(info.pPrinterName), PrinterText(info.pDriverName), PrinterText(info.pPortName),
                          PrinterText(info.pComment),     PrinterText(info.pLocation),   {}};
    if (info.pDevMode) {
      const auto* bytes = reinterpret_cast<const BYTE*>(info.pDevMode);
      printer.devmode.assign(bytes, bytes + info.pDevMode->dmSize + info.pDevMode->dmDriverExtra);
    }
    printers.push_back(std::move(printer));
  }
  return printers;
}

bool HasInterfaceDriver(const std::u16string& printer) {
  HANDLE handle = nullptr;
  if (!OpenPrinterW(printer.c_str(), &handle, nullptr)) return false;
  PrinterDriverFiles files;
  const bool has = GetPrinterDriverFiles(handle, files) && !files.interface.empty();
  ClosePrinter(handle);
  return has;
}

// The device mode is chosen apart from the printer: a usable DEVMODE block wins even when the
// printer is the default one, and otherwise the printer's own default is taken. The outputs are
// untouched on failure.
bool StartingPrinter(HGLOBAL devNames, HGLOBAL devMode, PrinterChoice& printer, std::vector<BYTE>& devmode) {
  const std::u16string named = DevNamesDeviceOf(devNames);
  const std::u16string wanted = named.empty() ? TableDefaultPrinter() : named;
  if (wanted.empty()) {
    SetPrintDialogError(PDERR_NODEFAULTPRN);
    return false;
  }
  for (const PrinterChoice& p : ListPrinters()) {
    // Names compare without regard to case, as the table's keys do.
    if (QString::fromStdU16String(p.name).compare(QString::fromStdU16String(wanted), Qt::CaseInsensitive) != 0)
      continue;
    printer = p;
    devmode = DevModeBlockBytes(devMode);
    if (devmode.empty()) devmode = p.devmode;
    return true;
  }
  // A named printer missing from the list is "not found"; a default name that is missing counts as
  // having no default.
  SetPrintDialogError(named.empty() ? PDERR_NODEFAULTPRN : PDERR_PRINTERNOTFOUND);
  return false;
}

void StorePrinterBlocks(const PrinterChoice& printer, const std::vector<BYTE>& devmode, HGLOBAL& devNames,
                        HGLOBAL& devMode) {
  // The driver's, the device's and the port's names, each with its end.
  std::u16string names = std::u16string(kSpoolerDriverName) + u'\0' + printer.name + u'\0' + printer.port + u'\0';
  // Offsets are in characters. The fixed part is four WORDs, so the driver name starts at 4 and
  // the device name at 4 + 8 + 1 = 13. With a five-letter printer name the port starts at 4 + 8 +
  // 5 + 2 = 19.
  const WORD head = sizeof(DEVNAMES) / sizeof(char16_t);
  DEVNAMES fixed{
      head, static_cast<WORD>(head + std::char_traits<char16_t>::length(kSpoolerDriverName) + 1),
      static_cast<WORD>(head + std::char_traits<char16_t>::length(kSpoolerDriverName) + printer.name.size() + 2),
      static_cast<WORD>(printer.name == TableDefaultPrinter() ? DN_DEFAULTPRN : 0)};
  std::vector<BYTE> block(sizeof fixed + names.size() * sizeof(char16_t));
  std::memcpy(block.data(), &fixed, sizeof fixed);
  std::memcpy(block.data() + sizeof fixed, names.data(), names.size() * sizeof(char16_t));
  // The old handles are freed here, so pointers the caller locked from them are dead afterwards.
  if (devNames) GlobalFree(devNames);
  devNames = NewPrinterBlock(block.data(), block.size());
  if (devMode) GlobalFree(devMode);
  devMode = NewPrinterBlock(devmode.data(), devmode.size());
}

}  // namespace pl

// Reading does not clear the code; StartPrintDialog resets it to 0 when the next dialog starts.
DWORD CommDlgExtendedError() { return pl::printDialogError; }
