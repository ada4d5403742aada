/*
 * Converts between UTF-16 strings and system code page bytes, measuring with one call and filling
 * with a second.
 */
#include "media/plugins/plugin_text.h"

#include <cstdlib>
#include <cstring>

#include "platform/text/multibyte.h"

// The count excludes a terminator because the length is passed explicitly; std::string supplies
// the zero itself.
std::string ToSystemCodePage(const CString& text) {
  if (text.IsEmpty()) return std::string();
  const int needed = WideCharToMultiByte(CP_ACP, 0, text.GetString(), text.GetLength(), nullptr, 0, nullptr, nullptr);
  std::string bytes(needed > 0 ? needed : 0, '\0');
  if (needed > 0)
    WideCharToMultiByte(CP_ACP, 0, text.GetString(), text.GetLength(), bytes.data(), needed, nullptr, nullptr);
  return bytes;
}

// Null, empty and unconvertible input all give an empty string.
CString FromSystemCodePage(const char* bytes) {
  if (!bytes || !*bytes) return CString();
  const int length = static_cast<int>(std::strlen(bytes));
  const int needed = MultiByteToWideChar(CP_ACP, 0, bytes, length, nullptr, 0);
  if (needed <= 0) return CString();
  std::u16string text(needed, u'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes, length, text.data(), needed);
  return CString(text.c_str(), needed);
}

char* DuplicateForPlugin(const std::string& bytes) {
  // The extra byte is the closing zero, so even an empty text yields a valid block.
  char* copy = static_cast<char*>(std::malloc(bytes.size() + 1));
  if (copy) std::memcpy(copy, bytes.c_str(), bytes.size() + 1);
  return copy;
}
