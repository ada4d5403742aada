// The text comparisons of find and replace: character by character, case
// folded on request, CR and LF alike, and with ignoreWhitespace white space
// skipped where both texts have it, or where one has white space and the
// other punctuation; and the regular expressions of the script engine,
// reached through the render services that the script layer installs.
#pragma once

#include <string_view>

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

// True when both texts are used up; taken receives the subject characters.
bool TextEquals(std::u16string_view a, std::u16string_view b, bool matchCase, bool ignoreWhitespace);
// True when the prefix is used up (the subject may go on); taken receives
// the subject characters it covered.
bool TextStartsWith(std::u16string_view subject, std::u16string_view prefix, bool matchCase, bool ignoreWhitespace,
                    int* taken = nullptr);
// Whether a text character may begin a match of the pattern character.
bool CanStartMatch(char16_t textChar, char16_t patternChar, bool matchCase, bool ignoreWhitespace);
bool IsSearchWhitespace(char16_t c);

// One compiled pattern, compiled again whenever another is asked for.
class SearchRegExp {
 public:
  SearchRegExp() = default;
  ~SearchRegExp();
  SearchRegExp(const SearchRegExp&) = delete;
  SearchRegExp& operator=(const SearchRegExp&) = delete;

  // False when the engine is missing or rejects the pattern.
  bool Compile(const CString& pattern, bool matchCase);
  // The first match at or after start: its position (-1 none) and length;
  // groups receives the parenthesised submatches.
  int Exec(const CString& text, int start, int& length, CStringArray& groups);

 private:
  void Release();
  void* compiled_ = nullptr;
};

// The pattern against the whole subject; submatches of a regular
// expression are appended.
bool MatchText(const CString& pattern, const CString& subject, bool matchCase, bool useRegExp, bool ignoreWhitespace,
               CStringArray* submatches);

// "$n" (1 <= n <= submatch count, not after a backslash) becomes submatch n.
CString ExpandSubmatchReferences(const CString& text, const CStringArray& submatches);
