/*
 * Offers typed settings on top of registry calls, opening a key for each access and closing it
 * through KeyHolder. Readers go through OpenSectionKey, which creates nothing; writers of values
 * go through GetSectionKey, which creates the path. SetRegistryKey has to come first: without a
 * company name no key opens, so readers find nothing and writers answer FALSE. Booleans, longs and
 * doubles are strings underneath and pass through GetProfileString and WriteProfileString.
 */
#include "platform/reg/profile.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/system/winerror.h"
#include "platform/reg/registry.h"

namespace pl {
namespace {

// Closes a key when it goes out of scope.
class KeyHolder {
 public:
  // Takes over the key, null included, so an early return cannot leak it. Copying is barred
  // because two holders would close one key twice.
  explicit KeyHolder(HKEY key) : key_(key) {}
  ~KeyHolder() {
    if (key_) RegCloseKey(key_);
  }
  KeyHolder(const KeyHolder&) = delete;
  KeyHolder& operator=(const KeyHolder&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_;
};

constexpr const char16_t* kDefaultSentinel = u"_DEFAULT_";

// The text's ASCII characters; anything else cannot belong to a number.
std::string NumberText(const CString& text) {
  std::string out;
  // Each UTF-16 unit gives one char, and the '?' ends the number there: "12€" becomes "12?" and
  // reads as 12.
  for (char16_t c : text.View()) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace

void Profile::SetRegistryKey(LPCTSTR company, LPCTSTR profileName) {
  company_ = company;
  profileName_ = profileName;
}

HKEY Profile::GetAppRegistryKey() const {
  if (!HasRegistryKey()) return nullptr;
  const CString path = CString(u"Software\\") + company_ + u"\\" + profileName_;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

HKEY Profile::GetSectionKey(LPCTSTR section) const {
  if (section == nullptr) return nullptr;
  // The profile key closes on return, while the section key stays open and passes to the caller.
  KeyHolder app(GetAppRegistryKey());
  if (!app.get()) return nullptr;
  HKEY key = nullptr;
  if (RegCreateKeyExW(app.get(), section, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

HKEY Profile::OpenSectionKey(LPCTSTR section) const {
  if (section == nullptr || !HasRegistryKey()) return nullptr;
  const CString path = CString(u"Software\\") + company_ + u"\\" + profileName_ + u"\\" + section;
  HKEY key = nullptr;
  return RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) == ERROR_SUCCESS ? key : nullptr;
}

CString Profile::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) const {
  const CString fallback = defaultValue ? CString(defaultValue) : CString();
  KeyHolder key(OpenSectionKey(section));
  if (!key.get()) return fallback;
  DWORD type = 0;
  DWORD size = 0;
  // This query asks only for the type and the size in bytes; the next one fills a buffer of that
  // size.
  if (RegQueryValueExW(key.get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return fallback;
  }
  std::vector<BYTE> bytes(size);
  if (RegQueryValueExW(key.get(), entry, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) return fallback;
  std::u16string text;
  // Units are stored low byte first: 41 00 42 00 00 00 gives "AB" and a null, which the cut below
  // removes with whatever follows it. An odd last byte is ignored.
  for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  const size_t end = text.find(u'\0');
  if (end != std::u16string::npos) text.resize(end);
  return CString(std::move(text));
}

BOOL Profile::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) const {
  if (section == nullptr) return FALSE;
  if (entry == nullptr) {
    KeyHolder app(GetAppRegistryKey());
    if (!app.get()) return FALSE;
    const LONG result = RegDeleteKeyTree(app.get(), section);
    // A section that was not there counts as deleted.
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
  }
  KeyHolder key(GetSectionKey(section));
  if (!key.get()) return FALSE;
  if (value == nullptr) return RegDeleteValueW(key.get(), entry) == ERROR_SUCCESS;
  std::u16string_view text(value);
  std::vector<BYTE> bytes;
  // The ending null is part of the stored data, so "AB" takes 6 bytes.
  bytes.reserve((text.size() + 1) * 2);
  for (char16_t c : text) {
    bytes.push_back(static_cast<BYTE>(c));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  bytes.insert(bytes.end(), {0, 0});
  return RegSetValueExW(key.get(), entry, 0, REG_SZ, bytes.data(), static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

UINT Profile::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) const {
  KeyHolder key(OpenSectionKey(section));
  if (!key.get()) return static_cast<UINT>(defaultValue);
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  // size goes in as the room available and comes back as the stored length; a value of another
  // type or length gives the default.
  if (RegQueryValueExW(key.get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value) {
    return static_cast<UINT>(defaultValue);
  }
  // A -1 from WriteProfileInt comes back as 0xFFFFFFFF, which the caller can cast to int to get -1
  // again.
  return value;
}

BOOL Profile::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) const {
  KeyHolder key(GetSectionKey(section));
  if (!key.get() || entry == nullptr) return FALSE;
  const DWORD data = static_cast<DWORD>(value);
  return RegSetValueExW(key.get(), entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) ==
         ERROR_SUCCESS;
}

BOOL Profile::GetProfileBinary(LPCTSTR section, LPCTSTR entry, BYTE** data, UINT* bytes) const {
  if (data == nullptr || bytes == nullptr) return FALSE;
  *data = nullptr;
  *bytes = 0;
  KeyHolder key(OpenSectionKey(section));
  if (!key.get()) return FALSE;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key.get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_BINARY) {
    return FALSE;
  }
  // An empty value still yields a buffer, with *bytes 0 and TRUE, and the caller deletes it like
  // any other.
  auto* buffer = new BYTE[size ? size : 1];
  if (RegQueryValueExW(key.get(), entry, nullptr, &type, buffer, &size) != ERROR_SUCCESS) {
    // *data is still null at this point, so the caller has nothing to free.
    delete[] buffer;
    return FALSE;
  }
  *data = buffer;
  *bytes = size;
  return TRUE;
}

BOOL Profile::WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT bytes) const {
  KeyHolder key(GetSectionKey(section));
  if (!key.get() || entry == nullptr) return FALSE;
  return RegSetValueExW(key.get(), entry, 0, REG_BINARY, data, bytes) == ERROR_SUCCESS;
}

bool Profile::GetProfileBool(LPCTSTR section, LPCTSTR entry, bool defaultValue) const {
  // The default travels as text through the same comparison. Case does not matter: "true" reads
  // true.
  return GetProfileString(section, entry, defaultValue ? u"TRUE" : u"FALSE").CompareNoCase(u"TRUE") == 0;
}

BOOL Profile::WriteProfileBool(LPCTSTR section, LPCTSTR entry, bool value) const {
  return WriteProfileString(section, entry, value ? u"TRUE" : u"FALSE");
}

int Profile::GetProfileLong(LPCTSTR section, LPCTSTR entry, int defaultValue) const {
  // With the sentinel as default, one comparison catches both a missing value and a stored
  // sentinel.
  const CString text = GetProfileString(section, entry, kDefaultSentinel);
  if (text == kDefaultSentinel) return defaultValue;
  const std::string number = NumberText(text);
  const long long value = std::strtoll(number.c_str(), nullptr, 10);
  // Only the low 32 bits stay, so "4294967295" reads as -1.
  return static_cast<int>(static_cast<unsigned long long>(value));
}

BOOL Profile::WriteProfileLongText(LPCTSTR section, LPCTSTR entry, int value) const {
  CString text;
  text.Format(u"%d", value);
  return WriteProfileString(section, entry, text);
}

double Profile::GetProfileDouble(LPCTSTR section, LPCTSTR entry, double defaultValue) const {
  const CString text = GetProfileString(section, entry, kDefaultSentinel);
  if (text == kDefaultSentinel) return defaultValue;
  // Read the same whatever the locale's decimal point.
  const std::string number = NumberText(text);
  const char* begin = number.c_str();
  while (*begin == ' ' || *begin == '\t') ++begin;
  // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over first.
  if (*begin == '+') ++begin;
  double value = 0;
  // Parsing stops at the first character that does not fit, so "1.5mm" reads 1.5. Text without a
  // number, or a number out of range such as "1e999", reads 0 and not the default.
  return std::from_chars(begin, number.c_str() + number.size(), value).ec == std::errc() ? value : 0;
}

BOOL Profile::WriteProfileDouble(LPCTSTR section, LPCTSTR entry, double value) const {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no ending null; result.ptr marks the end. The shortest form of a double fits
  // well within the 64 characters.
  std::u16string text(buffer, result.ptr);
  return WriteProfileString(section, entry, text.c_str());
}

Profile& AppProfile() {
  // Never destroyed, so code running at program exit can still use it.
  static Profile* profile = new Profile;
  return *profile;
}

}  // namespace pl
