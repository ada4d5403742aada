/*
 * Strips a leading tag with the one character after it: a tag, a space and x give x.
 */
#include "engine/model/names/tag_text.h"

bool StartsWithTagText(const CString& text) { return text.IsEmpty() || text[0] == u'<'; }

void StripLeadingTagText(const CString& text, CString& out) {
  if (!StartsWithTagText(text)) {
    out = text;
    return;
  }
  const int close = text.Find(u'>');
  out = close < 0 ? text.Mid(1) : text.Mid(close + 2);
}
