/*
 * Compiles patterns with ICU and walks their matches in one text. RegExp owns the compiled
 * expression; Bind gives the matcher a clone of it together with a copy of the text, and FindNext
 * moves that clone from match to match. The offset and group methods read the match the clone
 * stands on, so they are called after a FindNext that answered true.
 */
#include "foundation/strings/reg_exp_matcher.h"

#include <unicode/uregex.h>

RegExp::RegExp(const CString& pattern, bool ignoreCase) : pattern_(pattern) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError where{};
  regex_ = uregex_open(reinterpret_cast<const UChar*>(pattern.GetString()), pattern.GetLength(),
                       ignoreCase ? UREGEX_CASE_INSENSITIVE : 0, &where, &status);
  if (U_FAILURE(status)) {
    if (regex_) uregex_close(regex_);
    regex_ = nullptr;
  }
}

RegExp::~RegExp() {
  if (regex_) uregex_close(regex_);
}

RegExpMatcher::~RegExpMatcher() {
  if (regex_) uregex_close(regex_);
}

bool RegExpMatcher::Bind(const RegExp& expression, const CString& text) {
  if (regex_) uregex_close(regex_);
  // Cleared before the check below, so that binding an uncompiled expression leaves the matcher
  // unbound: FindNext then answers false instead of going on in the former text.
  regex_ = nullptr;
  if (!expression.IsCompiled()) return false;
  UErrorCode status = U_ZERO_ERROR;
  // A clone of its own: the compiled expression stays shareable.
  regex_ = uregex_clone(expression.regex_, &status);
  if (U_FAILURE(status)) {
    regex_ = nullptr;
    return false;
  }
  // ICU keeps a pointer to the text it is given, not a copy. The member must therefore hold the
  // text, unchanged, as long as the clone searches it.
  text_ = text;
  uregex_setText(regex_, reinterpret_cast<const UChar*>(text_.GetString()), text_.GetLength(), &status);
  return U_SUCCESS(status);
}

bool RegExpMatcher::FindNext() {
  UErrorCode status = U_ZERO_ERROR;
  return regex_ && uregex_findNext(regex_, &status) && U_SUCCESS(status);
}

int RegExpMatcher::MatchStart() const {
  UErrorCode status = U_ZERO_ERROR;
  return regex_ ? uregex_start(regex_, 0, &status) : -1;
}

int RegExpMatcher::MatchEnd() const {
  UErrorCode status = U_ZERO_ERROR;
  return regex_ ? uregex_end(regex_, 0, &status) : -1;
}

CString RegExpMatcher::MatchedText() const {
  const int start = MatchStart();
  return start < 0 ? CString() : text_.Mid(start, MatchEnd() - start);
}

int RegExpMatcher::GroupCount() const {
  UErrorCode status = U_ZERO_ERROR;
  return regex_ ? uregex_groupCount(regex_, &status) : 0;
}

CString RegExpMatcher::Group(int n) const {
  // Group 0 would be the whole match, which MatchedText gives.
  if (!regex_ || n < 1 || n > GroupCount()) return CString();
  UErrorCode status = U_ZERO_ERROR;
  const int start = uregex_start(regex_, n, &status);
  const int end = uregex_end(regex_, n, &status);
  // ICU starts a group that took no part at -1: when "(a)|(b)" matches "b", group 1 is such a
  // group.
  if (U_FAILURE(status) || start < 0) return CString();
  return text_.Mid(start, end - start);
}

std::vector<CString> RegExpMatcher::Groups() const {
  std::vector<CString> groups;
  for (int n = 1; n <= GroupCount(); ++n) groups.push_back(Group(n));
  return groups;
}
