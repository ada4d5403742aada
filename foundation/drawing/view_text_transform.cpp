/*
 * Copies text and changes its case in place, one code point at a time, without changing its length
 * in code units. Small capitals count as upper case and take precedence over the other
 * transformations.
 */
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <cstring>

#include "foundation/drawing/view_text_style.h"

namespace {

enum class CaseChange { kNone, kUpper, kLower, kCapitalise };

// Maps one code point in place; a mapping that would change the number of
// code units (none among the simple mappings in practice) leaves it.
int MapCodePointAt(char16_t* text, int at, int length, bool upper) {
  int next = at;
  UChar32 c;
  U16_NEXT(text, next, length, c);
  const UChar32 mapped = upper ? u_toupper(c) : u_tolower(c);
  // Writing a mapping of another length would overwrite the next character or leave a stale unit.
  if (mapped != c && U16_LENGTH(mapped) == next - at) {
    int write = at;
    U16_APPEND_UNSAFE(text, write, mapped);
  }
  return next;
}

}  // namespace

// The destination needs room for length + 1 units; a negative length counts as empty.
void ViewTextStyle::TransformText(const char16_t* source, int length, char16_t* destination) const {
  if (length < 0) length = 0;
  if (length > 0) std::memcpy(destination, source, static_cast<size_t>(length) * sizeof(char16_t));
  destination[length] = 0;
  CaseChange change = CaseChange::kNone;
  if (textTransform == 2 || smallCaps == 1) {
    change = CaseChange::kUpper;
  } else if (textTransform == 3) {
    change = CaseChange::kLower;
  } else if (textTransform == 1) {
    change = CaseChange::kCapitalise;
  }
  if (change == CaseChange::kNone) return;
  int at = 0;
  bool wordStart = true;
  while (at < length) {
    if (change != CaseChange::kCapitalise) {
      at = MapCodePointAt(destination, at, length, change == CaseChange::kUpper);
      continue;
    }
    int next = at;
    UChar32 c;
    U16_NEXT(destination, next, length, c);
    if (u_isspace(c)) {
      wordStart = true;
      at = next;
      continue;
    }
    // Any character that is not a space uses up the word start, so "(ab" stays as it is.
    at = wordStart ? MapCodePointAt(destination, at, length, true) : next;
    wordStart = false;
  }
}
