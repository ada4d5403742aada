// The spooler's calls that the printer's interface driver answers: its
// capabilities and its device modes without a user interface.
#include <string>

#include "platform/base/system/last_error.h"
#include "platform/base/system/library.h"
#include "platform/base/system/winerror.h"
#include "platform/gdi/print/winddiui.h"

namespace {

// An open printer and its loaded interface driver, released together.
class InterfaceDriver {
 public:
  // Opens the printer by name unless a handle is given.
  InterfaceDriver(HANDLE printer, LPCWSTR name) : printer_(printer) {
    if (!printer_ && OpenPrinterW(name, &printer_, nullptr)) owned_ = true;
    pl::PrinterDriverFiles files;
    if (!printer_ || !pl::GetPrinterDriverFiles(printer_, files)) return;
    if (files.interface.empty()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return;
    }
    module_ = LoadLibraryW(files.interface.c_str());
  }
  ~InterfaceDriver() {
    if (module_) FreeLibrary(module_);
    if (owned_) ClosePrinter(printer_);
  }
  InterfaceDriver(const InterfaceDriver&) = delete;
  InterfaceDriver& operator=(const InterfaceDriver&) = delete;

  HANDLE Printer() const { return printer_; }
  // Null with the last error set when the driver or the entry is missing.
  template <typename Fn>
  Fn Entry(const char* name) const {
    return module_ ? reinterpret_cast<Fn>(GetProcAddress(module_, name)) : nullptr;
  }

 private:
  HANDLE printer_ = nullptr;
  bool owned_ = false;
  HMODULE module_ = nullptr;
};

}  // namespace

int DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR, WORD fwCapability, LPWSTR pOutput, const DEVMODEW* pDevMode) {
  InterfaceDriver driver(nullptr, pDevice);
  const auto capabilities = driver.Entry<DrvDeviceCapabilitiesFn>("DrvDeviceCapabilities");
  if (!capabilities) return -1;
  std::u16string device = pDevice ? pDevice : u"";
  return static_cast<int>(
      capabilities(driver.Printer(), device.data(), fwCapability, pOutput, const_cast<DEVMODEW*>(pDevMode)));
}

LONG DocumentPropertiesW(HWND, HANDLE hPrinter, LPWSTR pDeviceName, DEVMODEW* pDevModeOutput, DEVMODEW* pDevModeInput,
                         DWORD fMode) {
  if (fMode & DM_IN_PROMPT) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return -1;
  }
  InterfaceDriver driver(hPrinter, pDeviceName);
  const auto sheets = driver.Entry<DrvDocumentPropertySheetsFn>("DrvDocumentPropertySheets");
  if (!sheets) return -1;
  std::u16string name = pDeviceName ? pDeviceName : pl::PrinterNameOf(driver.Printer());
  DOCUMENTPROPERTYHEADER header{sizeof header, 0, driver.Printer(), name.data(), pDevModeInput, pDevModeOutput, 0,
                                fMode};
  const LONG answer = sheets(nullptr, reinterpret_cast<LPARAM>(&header));
  if (answer < 0) return answer;
  return fMode == 0 ? static_cast<LONG>(header.cbOut) : answer;
}
