/*
 * Reads the page preferences of the current user from the registry over the defaults of
 * PrinterPageSettings, so a missing key gives the defaults whole.
 */
#include "extlibs/SkellionConnect/printer_page_settings.h"

#include "platform/reg/registry.h"

namespace skellion {
namespace {

// Leaves the value alone unless a full four-byte REG_DWORD is stored; a text under the same name
// therefore keeps the default too.
void ReadNumber(HKEY key, LPCWSTR name, DWORD& value) {
  DWORD number = 0;
  DWORD type = 0;
  DWORD size = sizeof number;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&number), &size) == ERROR_SUCCESS &&
      type == REG_DWORD && size == sizeof number) {
    value = number;
  }
}

}  // namespace

PrinterPageSettings ReadPrinterPageSettings() {
  PrinterPageSettings settings;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Orvanel\\Skellion Printer\\2\\Preferences", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return settings;
  }
  ReadNumber(key, u"DevWidthMM1000", settings.pageWidth);
  ReadNumber(key, u"DevHeightMM1000", settings.pageHeight);
  ReadNumber(key, u"DevPaperSize", settings.paperSize);
  ReadNumber(key, u"DevOrientation", settings.orientation);
  RegCloseKey(key);
  return settings;
}

}  // namespace skellion
