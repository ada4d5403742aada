// The printer interface driver of an open printer, loaded for one request:
// the module the printer table names as the printer's "Configuration File".
#pragma once

#include "platform/base/system/library.h"
#include "platform/gdi/print/winspool.h"

namespace pl {

// An open printer and its loaded interface driver, released together.
class InterfaceDriver {
 public:
  // Opens the printer by name unless a handle is given.
  InterfaceDriver(HANDLE printer, LPCWSTR name);
  ~InterfaceDriver();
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

}  // namespace pl
