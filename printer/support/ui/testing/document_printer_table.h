// What the tests of the interface driver's pages share: the document
// printer in the test's printer table with the built drivers, and the page
// a property sheet shows.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/dlg/dialog_manager.h"
#include "platform/fs/test_files.h"
#include "platform/reg/registry.h"
#include "platform/win/input/activation.h"
#include "platform/win/windows/window_class_name.h"
#include "printer/support/devmode/private_devmode.h"

namespace ui_testing {

inline constexpr char16_t kDocumentPrinter[] = u"Orvanel Skellion";

// The printer with both drivers, and with the default block the installed
// table holds when asked.
inline void RegisterDocumentPrinter(bool withDefaultBlock) {
  HKEY key = nullptr;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Orvanel Skellion", 0,
                      nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  const std::string driver = pl::BuiltFile(QUILLORY_SKELLION_DRIVER), ui = pl::BuiltFile(QUILLORY_SKELLION_UI);
  for (const auto& [name, file] : {std::pair{u"Driver File", std::u16string(driver.begin(), driver.end())},
                                   std::pair{u"Configuration File", std::u16string(ui.begin(), ui.end())}})
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                   static_cast<DWORD>((file.size() + 1) * 2));
  if (withDefaultBlock) {
    SkellionDevMode defaults;
    BuildDefaultDevMode(nullptr, defaults);
    RegSetValueExW(key, u"Default DevMode", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&defaults), sizeof defaults);
  }
  RegCloseKey(key);
}

// The page a sheet shows: its one child dialog.
inline HWND PageOf(HWND sheet) {
  HWND found = nullptr;
  EnumChildWindows(
      sheet,
      [](HWND child, LPARAM out) -> BOOL {
        char16_t name[16] = {};
        GetClassNameW(child, name, 16);
        if (std::u16string(name) != kDialogClassName) return TRUE;
        *reinterpret_cast<HWND*>(out) = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace ui_testing
