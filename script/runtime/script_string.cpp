/*
 * Builds the literal in one pass over the text's UTF-16 units, copying a unit as it is or putting
 * its escape in its place.
 */
#include "script/runtime/script_string.h"

CString QuoteScriptString(const CString& text) {
  CString quoted(u"'");
  const int length = text.GetLength();
  for (int i = 0; i < length; ++i) {
    const char16_t c = text[i];
    switch (c) {
      // An unescaped backslash at the end of the text would take the closing quote as its escaped
      // character.
      case u'\\':
      case u'\'':
      case u'"':
        quoted.AppendChar(u'\\');
        quoted.AppendChar(c);
        break;
      case u'\r': quoted += u"\\r"; break;
      case u'\n': quoted += u"\\n"; break;
      case u'\u2028': quoted += u"\\u2028"; break;
      case u'\u2029': quoted += u"\\u2029"; break;
      default: quoted.AppendChar(c);
    }
  }
  quoted.AppendChar(u'\'');
  return quoted;
}
