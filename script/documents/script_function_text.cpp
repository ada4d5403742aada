/*
 * Edits and inspects script source as plain text, without the engine: it cuts out a function,
 * recognises a text that is a call, and finds a call inside longer code. The removal and the
 * search walk the text once, stepping over quotes and comments through SkipQuoteOrComment so that
 * brackets and names inside them do not count, and track nesting with a depth counter. Both give
 * up when a quote or comment never ends.
 */
#include "script/documents/script_function_text.h"

#include "script/runtime/script_functions.h"

namespace {

bool IsIdentifierChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v'; }

int SkipBlanks(const CString& text, int at) {
  while (at < text.GetLength() && IsBlank(text[at])) ++at;
  return at;
}

// Past a quoted text or comment starting at `at`: the position after it, -1
// when it runs to the end, `at` itself when none starts there.
int SkipQuoteOrComment(const CString& text, int at) {
  const char16_t c = text[at];
  if (c == u'"' || c == u'\'') return SkipScriptQuote(text, at);
  if (StartsScriptComment(text, at)) return SkipScriptComment(text, at);
  return at;
}

// The keyword at `at` declares the function: its name, after blanks, then
// blanks and "(".
bool DeclaresFunction(const CString& text, int at, const CString& functionName) {
  // 8 is the length of "function".
  const int name = SkipBlanks(text, at + 8);
  if (text.Mid(name, functionName.GetLength()) != functionName) return false;
  // Requiring the parenthesis rejects longer names: looking for "go", "function gone(" has "n"
  // where "(" is needed.
  const int paren = SkipBlanks(text, name + functionName.GetLength());
  return paren < text.GetLength() && text[paren] == u'(';
}

// The word just before `at` (after blanks) is the "function" keyword.
bool FollowsFunctionKeyword(const CString& text, int at) {
  // Lets FindFunctionCall pass over "function go(", which declares the name and does not call it.
  CString before = text.Left(at);
  before.TrimRight();
  return before.Right(8) == u"function";
}

}  // namespace

// Gives the text back unchanged when the function is not found at the top level or its body never
// closes.
CString RemoveFunctionFromScriptText(const CString& text, const CString& functionName) {
  const int length = text.GetLength();
  int depth = 0;
  int start = -1;
  for (int i = 0; i < length;) {
    const int skipped = SkipQuoteOrComment(text, i);
    if (skipped < 0) return text;
    if (skipped != i) {
      i = skipped;
      continue;
    }
    const char16_t c = text[i];
    if (c == u'{') {
      ++depth;
    } else if (c == u'}') {
      // Back at depth 0 after the declaration, this brace closes the body. Blanks on both sides of
      // the cut are trimmed, and each side that is not empty gets a line break: "a;\nfunction
      // f(){x}\nb;" becomes "a;\n\nb;".
      if (--depth == 0 && start >= 0) {
        CString left = text.Left(start);
        left.TrimRight();
        if (!left.IsEmpty()) left += u"\n";
        CString right = text.Mid(i + 1);
        right.TrimLeft();
        if (!right.IsEmpty()) right.Insert(0, u'\n');
        return left + right;
      }
    } else if (depth == 0 && start < 0 && c == u'f' && text.Mid(i, 8) == u"function" &&
               DeclaresFunction(text, i, functionName)) {
      start = i;
      i += 8;
      continue;
    }
    ++i;
  }
  return text;
}

bool ParseSimpleFunctionCall(const CString& text, CString& name) {
  name.Empty();
  CString call = text;
  for (int open = call.Find(u"/*"); open >= 0; open = call.Find(u"/*")) {
    const int close = call.Find(u"*/", open + 2);
    // An unclosed comment is left in place, and the checks below judge the text with it.
    if (close < 0) break;
    call.Delete(open, close + 2 - open);
  }
  call.Trim();
  int nameEnd = 0;
  while (nameEnd < call.GetLength() && IsIdentifierChar(call[nameEnd])) ++nameEnd;
  if (nameEnd == 0 || nameEnd == call.GetLength()) return false;
  const int paren = SkipBlanks(call, nameEnd);
  if (paren >= call.GetLength() || call[paren] != u'(' || call[call.GetLength() - 1] != u')') return false;
  name = call.Left(nameEnd);
  return true;
}

bool FindFunctionCall(const CString& text, const CString& functionName, int& start, int& end) {
  const int length = text.GetLength();
  const int nameLength = functionName.GetLength();
  // An empty name would match at every position.
  if (nameLength == 0) return false;
  int depth = 0;
  int callDepth = 0;
  int callStart = -1;
  for (int i = 0; i < length;) {
    const int skipped = SkipQuoteOrComment(text, i);
    if (skipped < 0) return false;
    if (skipped != i) {
      i = skipped;
      continue;
    }
    const char16_t c = text[i];
    if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      // The call ends where the depth falls back to its value at the name, so calls among the
      // arguments do not end it early. In "a(go(1), 2)" the name "go" is at 2 with depth 1, and
      // the parenthesis at 6 returns to 1: start is 2 and end, one past it, is 7.
      if (--depth == callDepth && callStart >= 0) {
        start = callStart;
        end = i + 1;
        return true;
      }
    } else if (callStart < 0 && text.Mid(i, nameLength) == functionName && !FollowsFunctionKeyword(text, i)) {
      const int paren = SkipBlanks(text, i + nameLength);
      if (paren < length && text[paren] == u'(') {
        callStart = i;
        callDepth = depth;
        // Goes on at the parenthesis itself, not after it, so that the next pass counts it in the
        // depth.
        i = paren;
        continue;
      }
    }
    ++i;
  }
  // start and end keep the caller's values when no complete call is found.
  return false;
}
