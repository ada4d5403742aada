// The words of the spelling check: which characters belong to words, and
// the marks (apostrophes, hyphens, periods) split off a word's ends.
#pragma once

#include <string>

// The longest word kept for the check; longer words are checked on their
// start but replaced whole.
inline constexpr int kSpellingWordLimit = 79;

// Letters and the three marks, in a text run of the character set; no
// character at or above 128 of a double-byte set belongs to a word.
bool IsSpellingWordChar(char16_t c, int charSet);

struct SplitSpellingWord {
  std::u16string leading;
  std::u16string core;
  std::u16string trailing;
};

// Splits the marks off both ends; an abbreviation (a word ending in a period
// with another period among its letters) keeps its final period.
SplitSpellingWord SplitSpellingMarks(const std::u16string& word);
