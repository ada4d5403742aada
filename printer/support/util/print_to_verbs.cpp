/*
 * Enumerates HKEY_CLASSES_ROOT and follows each extension's default value to its file type, then
 * to the type's shell key, where the verb is written or deleted. The helpers hand registry error
 * codes upwards unchanged, apart from a verb already absent on removal, and the walk alone decides
 * which codes let it go on. Keys opened on the way are closed by their VerbKey, so the helpers can
 * return at any step.
 */
#include "printer/support/util/print_to_verbs.h"

#include <cstdio>

#include "platform/base/system/winerror.h"
#include "platform/reg/registry.h"

namespace {

constexpr DWORD kVerbKeyNameChars = 260;
constexpr DWORD kVerbTextBytes = 520;

// Closes a key when the scope ends.
class VerbKey {
 public:
  VerbKey() = default;
  // A copy would close the same key a second time.
  VerbKey(const VerbKey&) = delete;
  VerbKey& operator=(const VerbKey&) = delete;
  ~VerbKey() {
    if (key_) RegCloseKey(key_);
  }
  HKEY* Out() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// The default value of a key as text, cut at its first zero.
LONG ReadDefaultText(HKEY key, std::u16string& text) {
  // One unit more than the value may fill, so that the text always ends.
  char16_t buffer[kVerbTextBytes / sizeof(char16_t) + 1] = {};
  // A longer value fails with an error other than ERROR_FILE_NOT_FOUND, and that ends the whole
  // walk.
  DWORD size = kVerbTextBytes;
  DWORD type = 0;
  const LONG error = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  if (error == ERROR_SUCCESS) text = buffer;
  return error;
}

LONG SetDefaultText(HKEY key, const std::u16string& text) {
  // The stored size is in bytes and includes the terminator: "open" takes 10.
  return RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

LONG InstallVerb(HKEY shell, const std::u16string& displayText, const std::u16string& command) {
  VerbKey printTo, printToCommand;
  if (LONG error = RegOpenKeyExW(shell, u"Printto", 0, KEY_READ, printTo.Out())) return error;
  if (LONG error = RegOpenKeyExW(printTo.Get(), u"command", 0, KEY_READ, printToCommand.Out())) return error;
  std::u16string existing;
  // The text itself is not used. The read only proves that the type has a print-to command, and it
  // comes before anything is written, so other types stay untouched.
  if (LONG error = ReadDefaultText(printToCommand.Get(), existing)) return error;
  VerbKey verb, verbCommand;
  // An existing key is opened rather than refused, so installing again replaces the text and
  // command of the same verb.
  if (LONG error = RegCreateKeyExW(shell, u"PrinttoSK", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                                   verb.Out(), nullptr))
    return error;
  if (LONG error = SetDefaultText(verb.Get(), displayText)) return error;
  if (LONG error = RegCreateKeyExW(verb.Get(), u"command", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                                   verbCommand.Out(), nullptr))
    return error;
  return SetDefaultText(verbCommand.Get(), command);
}

LONG TreatFileType(PrintToVerbMode mode, const std::u16string& type, const std::u16string& displayText,
                   const std::u16string& command) {
  VerbKey typeKey, shell;
  if (LONG error = RegOpenKeyExW(HKEY_CLASSES_ROOT, type.c_str(), 0, KEY_READ, typeKey.Out())) return error;
  // Asks only for what the mode needs on the shell key; installing has to create a subkey there.
  const REGSAM access = mode == PrintToVerbMode::kInstall ? KEY_READ | KEY_CREATE_SUB_KEY : KEY_READ | KEY_SET_VALUE;
  if (LONG error = RegOpenKeyExW(typeKey.Get(), u"shell", 0, access, shell.Out())) return error;
  if (mode == PrintToVerbMode::kInstall) return InstallVerb(shell.Get(), displayText, command);
  const LONG error = pl::RegDeleteKeyTree(shell.Get(), u"PrinttoSK");
  // A verb already gone is a success: two extensions can name the same type, and the second then
  // finds nothing left to delete.
  return error == static_cast<LONG>(ERROR_FILE_NOT_FOUND) ? ERROR_SUCCESS : error;
}

LONG TreatExtension(PrintToVerbMode mode, const char16_t* extension, const std::u16string& displayText,
                    const std::u16string& command) {
  VerbKey extensionKey;
  if (LONG error = RegOpenKeyExW(HKEY_CLASSES_ROOT, extension, 0, KEY_READ, extensionKey.Out())) return error;
  std::u16string type;
  // An extension without a default value stops here with ERROR_FILE_NOT_FOUND, which the walk
  // passes over.
  if (LONG error = ReadDefaultText(extensionKey.Get(), type)) return error;
  return TreatFileType(mode, type, displayText, command);
}

}  // namespace

bool WalkPrintToVerbs(PrintToVerbMode mode, const std::u16string& displayText, const std::u16string& command) {
  LONG error = ERROR_SUCCESS;
  // The changes are made below the types' shell keys, not among the keys counted here, so the
  // index keeps its place.
  for (DWORD index = 0;; ++index) {
    char16_t name[kVerbKeyNameChars] = {};
    // Set again for each key, because the call replaces it with the length of the name found.
    DWORD length = kVerbKeyNameChars;
    error = RegEnumKeyExW(HKEY_CLASSES_ROOT, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (error != ERROR_SUCCESS) break;
    // The root also holds the file types themselves, such as "htmlfile"; they are reached through
    // their extensions instead.
    if (name[0] != u'.') continue;
    error = TreatExtension(mode, name, displayText, command);
    if (error != ERROR_SUCCESS && error != static_cast<LONG>(ERROR_FILE_NOT_FOUND)) break;
  }
  // Only the enumeration running out counts as a complete walk; a failure inside one extension
  // arrives here with its own code.
  if (error == static_cast<LONG>(ERROR_NO_MORE_ITEMS)) return true;
  std::puts("RegEnumKeyExW() error!");
  return false;
}
