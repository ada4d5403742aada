/*
 * Splits a page caption at its first bar and each side at its bracket into titles and orders; a
 * missing or malformed order becomes -1 while the title is kept.
 */
#include "shell/dialogs/sheets/tree_list_caption.h"

namespace {

// A decimal number, or -1 for anything else.
int ParseOrder(const CString& digits) {
  // Nine digits at most: 999999999 still fits a 32-bit int, so the sum below cannot overflow.
  if (digits.IsEmpty() || digits.GetLength() > 9) return -1;
  int value = 0;
  for (int i = 0; i < digits.GetLength(); ++i) {
    const char16_t c = digits[i];
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

void ParsePart(CString part, CString& title, int& order) {
  part.Trim();
  const int open = part.Find(u'[');
  if (open < 0) {
    title = part;
    order = -1;
    return;
  }
  title = part.Left(open);
  title.Trim();
  const int close = part.Find(u']', open);
  order = close < 0 ? -1 : ParseOrder(part.Mid(open + 1, close - open - 1));
}

}  // namespace

TreeListCaption ParseTreeListCaption(const CString& caption) {
  TreeListCaption parsed;
  const int bar = caption.Find(u'|');
  if (bar > 0) {
    ParsePart(caption.Left(bar), parsed.parentTitle, parsed.parentOrder);
    ParsePart(caption.Mid(bar + 1), parsed.title, parsed.order);
  } else {
    // A bar at the very start names no parent and is dropped.
    ParsePart(bar == 0 ? caption.Mid(1) : caption, parsed.title, parsed.order);
  }
  return parsed;
}
