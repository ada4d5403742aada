/*
 * Splits a list in one pass that tracks whether it is inside quotes, handing each piece to a
 * helper that strips the outer quotes.
 */
#include "shell/dialogs/params/split_comma_list.h"

namespace {

void AppendItem(CString item, CStringArray& items) {
  const int length = item.GetLength();
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  if (length >= 2 && item[0] == u'"' && item[length - 1] == u'"') {
    item = item.Mid(1, length - 2);
    item.Replace(u"\\\"", u"\"");
  }
  items.Add(item);
}

}  // namespace

void SplitCommaList(const CString& text, CStringArray& items) {
  bool quoted = false;
  int start = 0;
  const int length = text.GetLength();
  for (int i = 0; i < length; ++i) {
    const char16_t c = text[i];
    if (c == u'"' && (i == 0 || text[i - 1] != u'\\')) {
      quoted = !quoted;
    } else if (c == u',' && !quoted) {
      AppendItem(text.Mid(start, i - start), items);
      start = i + 1;
    }
  }
  // The tail is added even when empty, so "a," gives two items.
  AppendItem(text.Mid(start), items);
}
