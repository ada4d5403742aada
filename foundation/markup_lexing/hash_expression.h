// The extent of an application-server expression "#...#", shared by the
// tokenizer (over its input) and the string scanners.
#pragma once

#include <cstddef>
#include <vector>

// charAt(i) answers the character at i, or a negative value past the end.
// Parentheses nest and quotes count only inside them; a "#" inside
// parentheses opens a nested expression read the same way. The expression
// fails at a quote outside parentheses, at "%", "&", ";", "<" or ">" outside
// quotes, or at the end. Answers the index after the closing "#", or npos.
template <typename CharAt>
size_t HashExpressionEnd(CharAt charAt, size_t hashAt) {
  std::vector<int> outer;  // parenthesis depths of the enclosing expressions
  int depth = 0;
  int quote = 0;
  for (size_t i = hashAt + 1;; ++i) {
    const int c = charAt(i);
    if (c < 0) return static_cast<size_t>(-1);
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    switch (c) {
      case u'#':
        if (depth > 0) {
          outer.push_back(depth);
          depth = 0;
        } else if (outer.empty()) {
          return i + 1;
        } else {
          depth = outer.back();
          outer.pop_back();
        }
        break;
      case u'"':
      case u'\'':
        if (depth == 0) return static_cast<size_t>(-1);
        quote = c;
        break;
      case u'(': ++depth; break;
      case u')':
        if (depth > 0) --depth;
        break;
      case u'%':
      case u'&':
      case u';':
      case u'<':
      case u'>': return static_cast<size_t>(-1);
      default: break;
    }
  }
}
