/*
 * Answers from the machine's registry which editor versions are installed and where. Versions are
 * read from the names of subkeys, and paths from the text values of an App Paths key. The folder
 * checks combine the two: a high enough version must be registered, and the given path must equal
 * the registered one. Nothing is cached, so each call reads the registry again.
 */
#include "images/outside/editor_lookups.h"

#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/reg/registry.h"

namespace {

constexpr DWORD kEditorNameRoom = 256;
constexpr DWORD kEditorValueRoom = 2048;

// Closes the key on every way out of a lookup. Copying is forbidden because two copies would close
// the same key twice.
class OpenedEditorKey {
 public:
  explicit OpenedEditorKey(const char16_t* path) {
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~OpenedEditorKey() {
    if (key_) RegCloseKey(key_);
  }
  OpenedEditorKey(const OpenedEditorKey&) = delete;
  OpenedEditorKey& operator=(const OpenedEditorKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

double EditorVersionNumber(const char16_t* text) {
  try {
    // stod reads the leading number, so 6.5 gives 6.5; a name such as Settings makes it throw and
    // counts as version 0.
    return std::stod(pl::ToUtf8(std::u16string_view(text)));
  } catch (const std::exception&) {
    return 0;
  }
}

bool AnyVersionAtLeast(const char16_t* makerKey, double version) {
  OpenedEditorKey key(makerKey);
  if (!key.get()) return false;
  for (DWORD index = 0;; ++index) {
    char16_t name[kEditorNameRoom];
    // The call overwrites length with the size of the name it found, so it must be reset for each
    // subkey.
    DWORD length = kEditorNameRoom;
    if (RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (EditorVersionNumber(name) >= version) return true;
  }
  return false;
}

bool RegisteredEditorPath(const char16_t* appPathsKey, CString& path) {
  OpenedEditorKey key(appPathsKey);
  if (!key.get()) return false;
  // From here on path is changed even if no text value turns up: the result is then true with an
  // empty path. When the key is missing, path is left alone.
  path.Empty();
  for (DWORD index = 0;; ++index) {
    char16_t name[kEditorNameRoom];
    DWORD nameLength = kEditorNameRoom;
    std::vector<BYTE> data(kEditorValueRoom * sizeof(char16_t));
    // The last character of the zeroed buffer is held back, 4094 of 4096 bytes being offered, so
    // text stored without an end mark still ends.
    DWORD dataSize = static_cast<DWORD>(data.size()) - sizeof(char16_t);
    DWORD type = 0;
    if (RegEnumValueW(key.get(), index, name, &nameLength, nullptr, &type, data.data(), &dataSize) != ERROR_SUCCESS)
      break;
    if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
    // Each text value replaces the one before, which leaves the last one when no Path value stops
    // the loop.
    path = CString(reinterpret_cast<const char16_t*>(data.data()));
    if (CString(name).CompareNoCase(u"Path") == 0) break;
  }
  return true;
}

bool IsRegisteredEditorPath(const CString& path, bool (*lookup)(CString&)) {
  CString registered;
  return lookup(registered) && registered.CompareNoCase(path) == 0;
}

}  // namespace

bool IsTindralVersionAtLeast(double version) { return AnyVersionAtLeast(u"Software\\Orvanel\\Tindral", version); }

bool IsVyrelVersionAtLeast(double version) { return AnyVersionAtLeast(u"Software\\Orvanel\\Vyrel", version); }

bool GetTindralPath(CString& path) {
  return RegisteredEditorPath(u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tindral.exe", path);
}

bool GetVyrelPath(CString& path) {
  return RegisteredEditorPath(u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Vyrel.exe", path);
}

bool IsTindralFolder(const CString& path) {
  return IsTindralVersionAtLeast(2.0) && IsRegisteredEditorPath(path, GetTindralPath);
}

bool IsTindral6Folder(const CString& path) { return IsTindralFolderOfVersion(path, u"6"); }

bool IsTindralFolderOfVersion(const CString& path, const CString& version) {
  // The version is a lower limit: asking for 6 also accepts a registered 7.0.
  return IsTindralVersionAtLeast(EditorVersionNumber(version)) && IsRegisteredEditorPath(path, GetTindralPath);
}

bool IsVyrelFolder(const CString& path) {
  return IsVyrelVersionAtLeast(6.0) && IsRegisteredEditorPath(path, GetVyrelPath);
}
