// RegExp and RegExpMatcher: the program's regular-expression search, on the
// toolkit's ICU expressions. An expression is compiled once by its owner (a
// server model's URL patterns, for one); a matcher binds it to one text and
// walks its matches, each with its offsets and group texts. Texts are
// UTF-16 throughout, so no code page takes part.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

struct URegularExpression;

class RegExp {
 public:
  // Compiled at once; a malformed pattern leaves it uncompiled.
  explicit RegExp(const CString& pattern, bool ignoreCase = false);
  ~RegExp();
  RegExp(const RegExp&) = delete;
  RegExp& operator=(const RegExp&) = delete;

  bool IsCompiled() const { return regex_ != nullptr; }
  const CString& GetPattern() const { return pattern_; }

 private:
  friend class RegExpMatcher;
  CString pattern_;
  URegularExpression* regex_ = nullptr;
};

class RegExpMatcher {
 public:
  RegExpMatcher() = default;
  ~RegExpMatcher();
  RegExpMatcher(const RegExpMatcher&) = delete;
  RegExpMatcher& operator=(const RegExpMatcher&) = delete;

  // False when the expression is not compiled.
  bool Bind(const RegExp& expression, const CString& text);
  // The next match after the previous one; false when there is none.
  bool FindNext();
  int MatchStart() const;
  int MatchEnd() const;
  CString MatchedText() const;
  int GroupCount() const;
  // The text of group n (1-based); empty when it took no part.
  CString Group(int n) const;
  // Group 1 first.
  std::vector<CString> Groups() const;

 private:
  CString text_;
  URegularExpression* regex_ = nullptr;
};
