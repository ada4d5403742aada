/*
 * Works out from the registry which document types can be converted and caches the answer. A class
 * counts when it has a printto verb, a description and at least one extension; its extensions come
 * from the machine's class keys and from the user's Explorer settings. Building yields a filter
 * text with one entry for each class and one merged extension list, both made on first use and
 * kept until the cache is dropped. Matching a path looks only at the merged list.
 */
#include "extlibs/SkellionConnect/convertible_types.h"

#include <optional>
#include <vector>

#include "platform/reg/registry.h"

namespace skellion {
namespace {

constexpr std::size_t kListLimit = 260;
constexpr DWORD kNameLimit = 260;

// Only A to Z are folded; other letters must match exactly.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// A key that closes itself.
class Key {
 public:
  Key(HKEY root, const std::u16string& path) {
    // A failed open leaves the key null. The methods then give no names, no text or false, so
    // callers can chain them without a test.
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  // A copy would close the same handle twice.
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  explicit operator bool() const { return key_ != nullptr; }
  HKEY get() const { return key_; }

  // Subkey names in order, ending at the first error (a name too long too).
  std::vector<std::u16string> SubkeyNames() const {
    std::vector<std::u16string> names;
    for (DWORD i = 0; key_; ++i) {
      char16_t name[kNameLimit + 1];
      // The length is reset on each round because the call overwrites it with the length of the
      // name it returned.
      DWORD length = kNameLimit + 1;
      if (RegEnumKeyExW(key_, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, length);
    }
    return names;
  }

  // Gives the key's default value only when it is a REG_SZ that fits: at most 518 bytes are read
  // into the zeroed 520-byte buffer, so the text ends in a zero even if the stored data has none.
  std::optional<std::u16string> DefaultString() const {
    char16_t text[kNameLimit] = {};
    DWORD type = 0;
    DWORD size = sizeof text - sizeof(char16_t);
    if (!key_ ||
        RegQueryValueExW(key_, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
      return std::nullopt;
    }
    return std::u16string(text);
  }

  bool HasValueNamedNoCase(std::u16string_view wanted) const {
    for (DWORD i = 0; key_; ++i) {
      char16_t name[kNameLimit + 1];
      DWORD length = kNameLimit + 1;
      if (RegEnumValueW(key_, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      if (EqualsNoCase(std::u16string_view(name, length), wanted)) return true;
    }
    return false;
  }

 private:
  HKEY key_ = nullptr;
};

bool IsFavoured(std::u16string_view extension) {
  return extension == u".doc" || extension == u".xls" || extension == u".ppt" || extension == u".pdf";
}

// Adds "*.ext;" unless it is empty, ".hwp", already listed, or would not
// fit; the favoured office and document types go first.
void AddExtension(std::u16string& list, std::u16string_view extension) {
  if (extension.empty() || extension == u".hwp") return;
  // The star and semicolon belong to the search text, so "*.doc;" is not found inside "*.docx;".
  const std::u16string item = u"*" + std::u16string(extension) + u";";
  // Keeps the list at 259 characters or fewer. An item that does not fit is dropped whole, and a
  // shorter one may still be added later.
  if (list.find(item) != std::u16string::npos || list.size() + item.size() >= kListLimit) return;
  if (IsFavoured(extension)) {
    // Each favoured item goes to the very front, so adding .txt, .doc and .pdf gives
    // "*.pdf;*.doc;*.txt;".
    list.insert(0, item);
  } else {
    list += item;
  }
}

// The extension items of one list, in order.
std::vector<std::u16string> Items(const std::u16string& list) {
  // Leading stars and semicolons are skipped, so "*.doc;*.txt;" gives ".doc" and ".txt".
  std::vector<std::u16string> items;
  std::size_t at = 0;
  while (at < list.size()) {
    while (at < list.size() && (list[at] == u';' || list[at] == u'*')) ++at;
    const std::size_t end = std::min(list.find(u';', at), list.size());
    if (end > at) items.push_back(list.substr(at, std::min<std::size_t>(end - at, 255)));
    at = end;
  }
  return items;
}

// Joins two sources: extension keys whose default value names the class, then the user's FileExts
// entries that list the class under OpenWithProgids. AddExtension drops what the second repeats in
// the same spelling.
std::u16string ExtensionsOfClass(const std::u16string& className, const std::vector<std::u16string>& classKeys) {
  std::u16string list;
  for (const std::u16string& name : classKeys) {
    if (name.empty() || name[0] != u'.') continue;
    const std::optional<std::u16string> owner = Key(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\" + name).DefaultString();
    if (owner && EqualsNoCase(*owner, className)) AddExtension(list, name);
  }
  const std::u16string fileExts = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts";
  for (const std::u16string& name : Key(HKEY_CURRENT_USER, fileExts).SubkeyNames()) {
    if (list.size() >= kListLimit) break;
    if (name.empty() || name[0] != u'.') continue;
    if (Key(HKEY_CURRENT_USER, fileExts + u"\\" + name + u"\\OpenWithProgids").HasValueNamedNoCase(className)) {
      AddExtension(list, name);
    }
  }
  return list;
}

ConvertibleTypes BuildConvertibleTypes() {
  ConvertibleTypes types;
  const std::vector<std::u16string> classKeys = Key(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes").SubkeyNames();
  for (const std::u16string& name : classKeys) {
    // Names that start with a dot are extensions, not classes; ExtensionsOfClass looks at them
    // through classKeys.
    if (name == u"*" || (!name.empty() && name[0] == u'.')) continue;
    const std::u16string path = u"SOFTWARE\\Classes\\" + name;
    if (!Key(HKEY_LOCAL_MACHINE, path + u"\\shell") || !Key(HKEY_LOCAL_MACHINE, path + u"\\shell\\printto")) continue;
    const std::optional<std::u16string> description = Key(HKEY_LOCAL_MACHINE, path).DefaultString();
    if (!description || description->empty()) continue;
    const std::u16string extensions = ExtensionsOfClass(name, classKeys);
    if (extensions.empty()) continue;
    // Adding item by item lets the merged list apply its own duplicate check, length limit and
    // favoured order across all classes.
    for (const std::u16string& item : Items(extensions)) AddExtension(types.extensions, item);
    // A class described as "Text" with .txt adds "Text|*.txt;|*|"; after the last class one more
    // "|" closes the filter.
    types.filter += *description + u"|" + extensions + u"|*|";
  }
  if (!types.filter.empty()) types.filter += u"|";
  return types;
}

// Never destroyed: unloading the library empties it after static objects
// are gone.
std::optional<ConvertibleTypes>& Cache() {
  static auto* cache = new std::optional<ConvertibleTypes>;
  return *cache;
}

}  // namespace

// The reference holds only until DropConvertibleTypes, which ResetConversion calls; the next call
// here reads the registry again.
const ConvertibleTypes& GetConvertibleTypes() {
  if (!Cache()) Cache() = BuildConvertibleTypes();
  return *Cache();
}

void DropConvertibleTypes() { Cache().reset(); }

// Returns 0 when the extension is in the merged list, whatever its case, and -1 when it is not.
int MatchConvertibleExtension(const std::u16string& path) {
  const std::u16string extension = path.substr(path.rfind(u'.'));
  for (const std::u16string& item : Items(GetConvertibleTypes().extensions)) {
    if (EqualsNoCase(item, extension)) return 0;
  }
  return -1;
}

}  // namespace skellion
