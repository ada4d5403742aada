/*
 * Looks the converter up in two registry reads: the version text names a subkey, and that subkey's
 * Installation key holds the path. A failed read ends the lookup with no value, while a text that
 * is present but empty still counts as found.
 */
#include "printer/support/util/converter_command.h"

#include "platform/base/system/winerror.h"
#include "platform/reg/registry.h"

namespace {

constexpr char16_t kConverterKey[] = u"SOFTWARE\\Orvanel\\Skellion Printer";
constexpr DWORD kCurrentVersionBytes = 64;
constexpr DWORD kAppPathBytes = 520;

// A text value of at most `bytes` bytes, cut at its first zero.
std::optional<std::u16string> ReadMachineText(const std::u16string& keyPath, const char16_t* valueName, DWORD bytes) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  // The extra unit stays zero and ends a text stored without a terminator: 64 bytes may fill 32 of
  // 33 units.
  std::u16string text(bytes / sizeof(char16_t) + 1, u'\0');
  DWORD size = bytes, type = 0;
  const LONG error = RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
  RegCloseKey(key);
  if (error != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

}  // namespace

std::optional<std::u16string> ConverterAppPath() {
  const auto version = ReadMachineText(kConverterKey, u"CurrentVersion", kCurrentVersionBytes);
  if (!version) return std::nullopt;
  const std::u16string installation = std::u16string(kConverterKey) + u"\\" + *version + u"\\Installation";
  return ReadMachineText(installation, u"AppPath", kAppPathBytes);
}

std::optional<std::u16string> ConverterCommandLine() {
  const auto appPath = ConverterAppPath();
  if (!appPath) return std::nullopt;
  // For "/opt/conv" this gives "/opt/conv" "%1", both parts quoted so that paths with spaces stay
  // whole.
  return u"\"" + *appPath + u"\" \"%1\"";
}
