/*
 * Compares and searches UTF-16 strings by passing both sides through LowerUnit while walking them,
 * so no lower-cased copy is made.
 */
#include "printer/driver/base/wide_text.h"

#include <cstdint>

#include "platform/base/strings/chartype.h"

namespace GrendakBase {

char16_t LowerUnit(char16_t unit) {
  // Given a value below 0x10000 in place of text, the call maps that one unit.
  const auto mapped = reinterpret_cast<std::uintptr_t>(CharLowerW(reinterpret_cast<LPWSTR>(std::uintptr_t{unit})));
  return static_cast<char16_t>(mapped);
}

const char16_t* FindNoCase(const char16_t* text, const char16_t* sought) {
  if (!text || !sought || !*sought) return nullptr;
  for (const char16_t* start = text; *start; ++start) {
    const char16_t* a = start;
    const char16_t* b = sought;
    while (*a && *b && LowerUnit(*a) == LowerUnit(*b)) ++a, ++b;
    // Reaching the end of the sought text is the match; if the text ran out first, *b is still
    // set.
    if (!*b) return start;
  }
  return nullptr;
}

bool EqualsNoCase(const char16_t* a, const char16_t* b) {
  // Null compares as empty text.
  if (!a) a = u"";
  if (!b) b = u"";
  while (*a && *b && LowerUnit(*a) == LowerUnit(*b)) ++a, ++b;
  return *a == 0 && *b == 0;
}

const char16_t* FindLastChar(const char16_t* text, char16_t unit) {
  const char16_t* last = nullptr;
  // The terminator is not compared, so asking for unit 0 gives null.
  for (; text && *text; ++text) {
    if (*text == unit) last = text;
  }
  return last;
}

}  // namespace GrendakBase
