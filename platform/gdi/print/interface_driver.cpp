// The spooler's calls that the printer's interface driver answers without a
// user interface: its capabilities.
#include "platform/gdi/print/interface_driver.h"

#include <string>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/gdi/print/winddiui.h"

namespace pl {

// Opens the printer when no handle is given, finds its interface module through the printer table
// and loads it, after which callers fetch entry points by name. A step that fails leaves module_
// null, so Entry returns null and DeviceCapabilitiesW answers -1.
InterfaceDriver::InterfaceDriver(HANDLE printer, LPCWSTR name) : printer_(printer) {
  if (!printer_ && OpenPrinterW(name, &printer_, nullptr)) owned_ = true;
  PrinterDriverFiles files;
  if (!printer_ || !GetPrinterDriverFiles(printer_, files)) return;
  if (files.interface.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return;
  }
  module_ = LoadLibraryW(files.interface.c_str());
}

InterfaceDriver::~InterfaceDriver() {
  if (module_) FreeLibrary(module_);
  // A handle passed in by the caller stays open; only one the constructor opened is closed.
  if (owned_) ClosePrinter(printer_);
}

}  // namespace pl

int DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR, WORD fwCapability, LPWSTR pOutput, const DEVMODEW* pDevMode) {
  pl::InterfaceDriver driver(nullptr, pDevice);
  const auto capabilities = driver.Entry<DrvDeviceCapabilitiesFn>("DrvDeviceCapabilities");
  if (!capabilities) return -1;
  // A writable copy, since the entry is given a non-const name pointer.
  std::u16string device = pDevice ? pDevice : u"";
  return static_cast<int>(
      capabilities(driver.Printer(), device.data(), fwCapability, pOutput, const_cast<DEVMODEW*>(pDevMode)));
}
