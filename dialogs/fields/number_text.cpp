/*
 * Works on the characters without converting them to a number, so a long text cannot overflow.
 */
#include "dialogs/fields/number_text.h"

bool IsDigitText(const CString& text) { return text.SpanIncluding(u"0123456789").GetLength() == text.GetLength(); }

CString WithoutLeadingZeros(const CString& text) {
  if (text.IsEmpty()) return text;
  CString trimmed = text;
  trimmed.TrimLeft(u'0');
  return trimmed.IsEmpty() ? CString(u"0") : trimmed;
}
