/*
 * Keeps a library's own copy of the host's entry table and builds the shared helpers on it.
 * CopyHostTable has to run first: until then the entries are null, so registration answers 0 and
 * text conversion fails. The natives later reach the host through the same copy. ToUtf8 stands
 * apart and needs no host.
 */
#include "extlibs/frame/extension_frame.h"

namespace extlib {

QVExtensionHostTable& Host() {
  static QVExtensionHostTable host{};
  return host;
}

void CopyHostTable(const QVExtensionHostTable* table, std::size_t size, std::size_t count) {
  // The table is an array of entries of one size; the struct only names them.
  auto* copy = reinterpret_cast<void**>(&Host());
  const auto* given = reinterpret_cast<void* const*>(table);
  for (std::size_t i = 0; i < kQVHostTableSlots; ++i) {
    // With 8-byte pointers and a size of 216, entries 0 to 26 are copied; entry 27 would begin at
    // byte 216 and becomes null. A null table clears every slot.
    copy[i] = given && i < count && i * sizeof(void*) < size ? given[i] : nullptr;
  }
}

int RegisterNatives(std::span<const NativeSpec> natives) {
  const QVExtensionHostTable& host = Host();
  int result = 0;
  for (const NativeSpec& spec : natives) {
    if (!host.QV_RegisterNative) return 0;
    result = host.QV_RegisterNative(host.libraryObject, spec.name, spec.native, spec.argCount);
  }
  return result;
}

bool WideArgument(JSContext* cx, QVValue value, std::u16string& text) {
  if (!Host().QV_ValueToWideString) return false;
  std::size_t length = 0;
  const char16_t* chars = Host().QV_ValueToWideString(cx, value, &length);
  if (!chars) return false;
  // Uses the reported length, so text after an embedded zero character is kept.
  text.assign(chars, length);
  return true;
}

bool WideResult(JSContext* cx, const std::u16string& text, QVValue* rval) {
  // A length of 0 asks the host to count, which an empty text survives.
  return Host().QV_WideStringToValue && Host().QV_WideStringToValue(cx, text.c_str(), text.size(), rval);
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high and a low half combine to one character: D83D DE00 gives 1F600. The increment of i in
    // the next line consumes the low half.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      // An unpaired half has no UTF-8 form and becomes the replacement character.
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      // U+00E9 takes this branch and becomes C3 A9.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace extlib
