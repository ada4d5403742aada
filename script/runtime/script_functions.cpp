/*
 * Finds top-level functions by walking the text once and counting braces. Quoted texts and
 * comments are jumped over whole, so braces and keywords inside them have no effect. A function
 * ends at the brace that brings the depth back to 0 after its keyword was seen.
 */
#include "script/runtime/script_functions.h"

int SkipScriptQuote(const CString& text, int at) {
  const char16_t quote = text[at];
  const int length = text.GetLength();
  for (int i = at + 1; i < length; ++i) {
    if (text[i] == u'\\') {
      ++i;
    } else if (text[i] == quote) {
      return i + 1;
    }
  }
  return -1;
}

int SkipScriptComment(const CString& text, int at) {
  if (text[at + 1] == u'*') {
    const int close = text.Find(u"*/", at + 2);
    return close < 0 ? -1 : close + 2;
  }
  const int length = text.GetLength();
  for (int i = at + 2; i < length; ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') return i;
  }
  return -1;
}

namespace {

CString FunctionName(const CString& text, int keyword) {
  // The keyword "function" has 8 characters; the name is what lies between it and the parenthesis,
  // trimmed, so "function  g ( )" gives "g".
  const int afterKeyword = keyword + 8;
  const int paren = text.Find(u'(', afterKeyword);
  CString name = text.Mid(afterKeyword, (paren < 0 ? text.GetLength() : paren) - afterKeyword);
  name.Trim();
  return name;
}

}  // namespace

bool FindNextScriptFunction(const CString& text, CString& name, int& start, int& end, int from) {
  const int length = text.GetLength();
  int depth = 0;
  bool found = false;
  for (int i = from; i < length;) {
    const char16_t c = text[i];
    if (c == u'"' || c == u'\'') {
      i = SkipScriptQuote(text, i);
      if (i < 0) break;
      continue;
    }
    if (StartsScriptComment(text, i)) {
      i = SkipScriptComment(text, i);
      if (i < 0) break;
      continue;
    }
    if (c == u'{') {
      ++depth;
    } else if (c == u'}') {
      --depth;
      // A plain block also returns to depth 0, but without a keyword before it the scan goes on.
      if (found && depth == 0) {
        end = i + 1;
        return true;
      }
    } else if (depth == 0 && c == u'f' && text.Mid(i, 8) == u"function") {
      start = i;
      name = FunctionName(text, i);
      found = true;
      i += 8;
      continue;
    }
    ++i;
  }
  // On failure start may already hold the position of an unfinished function, while end is
  // untouched.
  name.Empty();
  return false;
}
