// skprintmon: the installer's switch of the document printer to printing
// directly, without a queue file first. The spooler's calls are the host's.
#include <vector>

#include "platform/gdi/print/winspool.h"

namespace {

constexpr char16_t kSkellionPrinterName[] = u"Orvanel Skellion";

}  // namespace

// The library runner's signature; every argument is ignored. Answers 0 when
// the printer cannot be opened, else whether it closed again.
extern "C" __attribute__((visibility("default"))) BOOL PrintSettings(HWND, HINSTANCE, LPSTR, int) {
  char16_t dataType[] = u"RAW";
  PRINTER_DEFAULTSW defaults{dataType, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(kSkellionPrinterName, &printer, &defaults)) return FALSE;
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  if (needed >= sizeof(PRINTER_INFO_2W) && GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    info->Attributes |= PRINTER_ATTRIBUTE_DIRECT;
    SetPrinterW(printer, 2, buffer.data(), 0);
  }
  return ClosePrinter(printer);
}
