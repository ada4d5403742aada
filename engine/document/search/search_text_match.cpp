/*
 * Compares search texts character by character and wraps the regular expressions reached through
 * the render services. One loop serves both the equality and the prefix test, which differ in
 * whether the subject must be used up too. SearchRegExp owns one compiled handle and must compile
 * before it can find anything. MatchText picks between the two ways, and the submatches it
 * collects can then be put into a replacement text.
 */
#include "engine/document/search/search_text_match.h"

#include <cwctype>

#include "engine/markup/rendering/render_services.h"

namespace {

char16_t Fold(char16_t c, bool matchCase) {
  if (matchCase) return c;
  return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
}

bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

bool SameChar(char16_t a, char16_t b, bool matchCase) {
  if (IsLineBreak(a) && IsLineBreak(b)) return true;
  return Fold(a, matchCase) == Fold(b, matchCase);
}

bool IsPunct(char16_t c) { return std::iswpunct(static_cast<wint_t>(c)) != 0; }

// Walks both texts; true when the pattern was used up (and, with
// wholeSubject, the subject too).
bool Compare(std::u16string_view subject, std::u16string_view pattern, bool matchCase, bool ignoreWhitespace,
             bool wholeSubject, int* taken) {
  size_t i = 0;
  size_t j = 0;
  while (j < pattern.size()) {
    if (i >= subject.size()) return false;
    const char16_t s = subject[i];
    const char16_t p = pattern[j];
    if (ignoreWhitespace) {
      const bool sSpace = IsSearchWhitespace(s);
      const bool pSpace = IsSearchWhitespace(p);
      // White space on one side against punctuation on the other moves just the side with white
      // space. Subject "a , b" and pattern "a, b" thus meet again at the comma, while "ab" and "a
      // b" still differ. At least one index moves, so the loop ends.
      if ((sSpace && pSpace) || (sSpace && IsPunct(p)) || (pSpace && IsPunct(s))) {
        while (i < subject.size() && IsSearchWhitespace(subject[i])) ++i;
        while (j < pattern.size() && IsSearchWhitespace(pattern[j])) ++j;
        continue;
      }
    }
    if (!SameChar(s, p, matchCase)) return false;
    ++i;
    ++j;
  }
  if (wholeSubject && i < subject.size()) return false;
  // Counts subject characters, which may differ from the pattern's length when white space was
  // skipped.
  if (taken) *taken = static_cast<int>(i);
  return true;
}

}  // namespace

bool IsSearchWhitespace(char16_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

bool TextEquals(std::u16string_view a, std::u16string_view b, bool matchCase, bool ignoreWhitespace) {
  // White space left over at the end of either text still makes them unequal, even with
  // ignoreWhitespace.
  return Compare(b, a, matchCase, ignoreWhitespace, true, nullptr);
}

bool TextStartsWith(std::u16string_view subject, std::u16string_view prefix, bool matchCase, bool ignoreWhitespace,
                    int* taken) {
  return Compare(subject, prefix, matchCase, ignoreWhitespace, false, taken);
}

bool CanStartMatch(char16_t textChar, char16_t patternChar, bool matchCase, bool ignoreWhitespace) {
  // A pattern that begins with punctuation does not start on white space before it, so the match
  // begins at the punctuation itself.
  if (ignoreWhitespace && IsSearchWhitespace(patternChar)) return IsSearchWhitespace(textChar);
  return SameChar(textChar, patternChar, matchCase);
}

SearchRegExp::~SearchRegExp() { Release(); }

void SearchRegExp::Release() {
  if (compiled_ && GetRenderServices().freeRegExp) GetRenderServices().freeRegExp(compiled_);
  compiled_ = nullptr;
}

bool SearchRegExp::Compile(const CString& pattern, bool matchCase) {
  // Freeing the old handle first keeps it from leaking, and leaves none behind if the new pattern
  // is rejected.
  Release();
  RenderServices& services = GetRenderServices();
  if (!services.compileRegExp || !services.execRegExp) return false;
  compiled_ = services.compileRegExp(pattern, true, !matchCase);
  return compiled_ != nullptr;
}

int SearchRegExp::Exec(const CString& text, int start, int& length, CStringArray& groups) {
  length = 0;
  if (!compiled_) return -1;
  return GetRenderServices().execRegExp(compiled_, text, start, length, groups);
}

bool MatchText(const CString& pattern, const CString& subject, bool matchCase, bool useRegExp, bool ignoreWhitespace,
               CStringArray* submatches) {
  if (!useRegExp) return TextEquals(pattern.View(), subject.View(), matchCase, ignoreWhitespace);
  SearchRegExp expression;
  if (!expression.Compile(pattern, matchCase)) return false;
  int length = 0;
  CStringArray groups;
  // A match has to begin at 0 and cover the whole subject; finding the pattern somewhere inside is
  // not enough.
  if (expression.Exec(subject, 0, length, groups) != 0 || length != subject.GetLength()) return false;
  if (submatches) submatches->Append(groups);
  return true;
}

CString ExpandSubmatchReferences(const CString& text, const CStringArray& submatches) {
  const int count = static_cast<int>(submatches.GetSize());
  if (count == 0) return text;
  const std::u16string_view source = text.View();
  CString out;
  size_t i = 0;
  while (i < source.size()) {
    const char16_t c = source[i];
    if (c != u'$' || (i > 0 && source[i - 1] == u'\\')) {
      out += c;
      ++i;
      continue;
    }
    size_t digits = i + 1;
    long number = 0;
    while (digits < source.size() && source[digits] >= u'0' && source[digits] <= u'9') {
      // Stops growing once past count, so a long row of digits cannot overflow while the loop
      // still steps over it.
      if (number <= count) number = number * 10 + (source[digits] - u'0');
      ++digits;
    }
    // The digits are read as one number: with 3 submatches "$12" means 12, which is out of range,
    // so it stays as written instead of becoming submatch 1 and a "2".
    if (digits == i + 1 || number < 1 || number > count) {
      out += c;
      ++i;
      continue;
    }
    out += submatches[static_cast<int>(number - 1)];
    i = digits;
  }
  return out;
}
