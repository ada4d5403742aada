/*
 * Looks up the converter in the machine's registry in two steps that share one stored path.
 * FindInstallationKey builds the path of an "Installation" key from the "CurrentVersion" text, and
 * IsConverterInstalled later opens that path afresh on each call and asks for "BasePath". While
 * the path is empty, before a successful lookup or after ForgetInstallationKey, the answer is
 * false.
 */
#include "extlibs/SkellionConnect/installation.h"

#include <string>

#include "platform/reg/registry.h"

namespace skellion {
namespace {

constexpr char16_t kProductKey[] = u"SOFTWARE\\Orvanel\\Skellion Printer\\";

// Never destroyed: unloading the library forgets it after static objects
// are gone.
std::u16string& InstallationKeyPath() {
  static auto* path = new std::u16string;
  return *path;
}

}  // namespace

void FindInstallationKey() {
  // Cleared first, so that each early return below leaves no path from an earlier lookup.
  InstallationKeyPath().clear();
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  // At most ten characters with their end, as the application writes it.
  char16_t version[10] = {};
  DWORD type = 0;
  DWORD size = sizeof version;
  const LONG status =
      RegQueryValueExW(key, u"CurrentVersion", nullptr, &type, reinterpret_cast<LPBYTE>(version), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return;
  // Registry text may be stored without its end, so the last place is forced to zero before the
  // array is read as a string.
  version[9] = 0;
  InstallationKeyPath() = std::u16string(kProductKey) + version + u"\\Installation";
}

void ForgetInstallationKey() { InstallationKeyPath().clear(); }

bool IsConverterInstalled() {
  if (InstallationKeyPath().empty()) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, InstallationKeyPath().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  // Only the value's presence counts; its type and text are not read.
  const bool hasBasePath = RegQueryValueExW(key, u"BasePath", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  return hasBasePath;
}

}  // namespace skellion
