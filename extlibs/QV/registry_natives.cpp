// Reading and writing registry values by root name, key path and value name.
#include <string>
#include <vector>

#include "extlibs/QV/qv_natives.h"
#include "extlibs/frame/extension_frame.h"
#include "platform/reg/registry.h"

namespace qv {
namespace {

// Compared case-sensitively: another spelling names no root.
HKEY RootNamed(const std::u16string& name) {
  static const struct {
    const char16_t* name;
    HKEY key;
  } kRoots[] = {
      {u"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},     {u"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
      {u"HKEY_CURRENT_USER", HKEY_CURRENT_USER},     {u"HKEY_USERS", HKEY_USERS},
      {u"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
  };
  for (const auto& root : kRoots) {
    if (name == root.name) return root.key;
  }
  return nullptr;
}

// The value's data of any type and any length as text; "" when it cannot
// be read.
std::u16string ReadValueText(HKEY root, const std::u16string& keyPath, const char16_t* valueName) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
  DWORD size = 0;
  std::vector<char16_t> data;
  LONG status = RegQueryValueExW(key, valueName, nullptr, nullptr, nullptr, &size);
  if (status == ERROR_SUCCESS) {
    data.assign(size / sizeof(char16_t) + 1, 0);
    status = RegQueryValueExW(key, valueName, nullptr, nullptr, reinterpret_cast<LPBYTE>(data.data()), &size);
  }
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return {};
  return std::u16string(data.data());
}

}  // namespace

int RegGetValue(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::u16string rootName;
  std::u16string keyPath;
  std::u16string valueName;
  if (argc < 2 || !extlib::WideArgument(cx, argv[0], rootName) || !extlib::WideArgument(cx, argv[1], keyPath)) {
    return 0;
  }
  // Without a value name the key's default value is read.
  const bool named = argc >= 3 && extlib::WideArgument(cx, argv[2], valueName);
  const HKEY root = RootNamed(rootName);
  const std::u16string text = root ? ReadValueText(root, keyPath, named ? valueName.c_str() : nullptr) : u"";
  return extlib::WideResult(cx, text, rval) ? 1 : 0;
}

int RegSetValue(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::u16string rootName;
  std::u16string keyPath;
  std::u16string valueName;
  std::u16string text;
  if (argc < 4 || !extlib::WideArgument(cx, argv[0], rootName) || !extlib::WideArgument(cx, argv[3], text)) return 0;
  extlib::WideArgument(cx, argv[1], keyPath);
  extlib::WideArgument(cx, argv[2], valueName);
  const HKEY root = RootNamed(rootName);
  HKEY key = nullptr;
  // Only an existing key is written: nothing is created.
  bool written = root && RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_WRITE, &key) == ERROR_SUCCESS;
  if (written) {
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
    written = RegSetValueExW(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes) ==
              ERROR_SUCCESS;
    RegCloseKey(key);
  }
  *rval = extlib::IntegerAnswer(written);
  return 1;
}

}  // namespace qv
