/*
 * Replaces characters a code page cannot hold, asking the system about each distinct one once per
 * call. Unicode code pages and pure ASCII text return early with the text unchanged.
 */
#include "foundation/encodings/code_page_text.h"

#include <unordered_map>

#include "foundation/encodings/code_pages.h"
#include "platform/text/multibyte.h"

namespace {

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

bool CodePageHas(int codePage, char16_t c) {
  char bytes[8];
  BOOL substituted = FALSE;
  const int written =
      WideCharToMultiByte(static_cast<UINT>(codePage), 0, &c, 1, bytes, sizeof(bytes), nullptr, &substituted);
  // With flags 0 a best-fit form also counts as held; only the default character sets substituted.
  return written > 0 && !substituted;
}

}  // namespace

CString TextInCodePage(const CString& text, int codePage) {
  if (IsUnicodeCodePage(codePage)) return text;
  const std::u16string_view view = text.View();
  size_t first = 0;
  while (first < view.size() && view[first] < 0x80) ++first;
  if (first == view.size()) return text;
  std::u16string carried(view);
  // Pages repeat their few non-ASCII characters: each is asked once.
  std::unordered_map<char16_t, bool> known;
  for (size_t i = first; i < carried.size(); ++i) {
    const char16_t c = carried[i];
    if (c < 0x80) continue;
    bool has = false;
    // Half a pair cannot be converted alone, so a character outside the BMP becomes two question
    // marks.
    if (!IsSurrogate(c)) {
      const auto found = known.find(c);
      has = found != known.end() ? found->second : (known[c] = CodePageHas(codePage, c));
    }
    if (!has) carried[i] = u'?';
  }
  return CString(carried);
}
