#include "platform/fs/name_mapping.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "platform/base/strings/utf.h"

namespace pl {
namespace {

constexpr std::u16string_view kReserved = u"\\:*?\"<>|";

bool IsReserved(char32_t c) {
  return c < 0x80 && kReserved.find(static_cast<char16_t>(c)) != std::u16string_view::npos;
}

// Reads one code point; a lone surrogate stands for itself.
char32_t NextCodePoint(std::u16string_view s, size_t& i) {
  char16_t c = s[i++];
  if (IsHighSurrogate(c) && i < s.size() && IsLowSurrogate(s[i])) {
    return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (s[i++] - 0xDC00);
  }
  return c;
}

char32_t UpperCodePoint(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

}  // namespace

std::u16string NativeNameToWindows(std::string_view native) {
  std::u16string name = FromUtf8(native);
  for (char16_t& c : name) {
    if (IsReserved(c)) c = static_cast<char16_t>(kPrivateNameBase + c);
  }
  return name;
}

std::string WindowsNameToNative(std::u16string_view name) {
  // Most names are ASCII, which is its own UTF-8 and holds no private form.
  if (std::all_of(name.begin(), name.end(), [](char16_t c) { return c < 0x80; }))
    return std::string(name.begin(), name.end());
  std::u16string copy(name);
  for (char16_t& c : copy) {
    if (c > kPrivateNameBase && c < kPrivateNameBase + 0x80 && IsReserved(c - kPrivateNameBase)) {
      c = static_cast<char16_t>(c - kPrivateNameBase);
    }
  }
  return ToUtf8(copy);
}

int CompareNamesNoCase(std::u16string_view a, std::u16string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t x, y;
    // Registry and resource names are nearly always ASCII: no surrogates,
    // no table look-up.
    if ((a[i] | b[j]) < 0x80) {
      x = UpperCodePoint(a[i++]);
      y = UpperCodePoint(b[j++]);
    } else {
      x = UpperCodePoint(NextCodePoint(a, i));
      y = UpperCodePoint(NextCodePoint(b, j));
    }
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool NamesEqualNoCase(std::u16string_view a, std::u16string_view b) { return CompareNamesNoCase(a, b) == 0; }

// A folder is searched name by name: between two ASCII names no conversion
// is needed. A reserved character's private form equals no ASCII one, and a
// non-ASCII character may upper-case to ASCII, so those take the full way.
bool NativeNameEqualsNoCase(std::string_view native, std::u16string_view name) {
  const auto ascii = [](auto text) {
    return std::all_of(text.begin(), text.end(), [](auto c) { return static_cast<char32_t>(c) < 0x80; });
  };
  if (!ascii(native) || !ascii(name)) return NamesEqualNoCase(NativeNameToWindows(native), name);
  if (native.size() != name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(native[i]);
    if (IsReserved(c) || UpperCodePoint(c) != UpperCodePoint(name[i])) return false;
  }
  return true;
}

}  // namespace pl
