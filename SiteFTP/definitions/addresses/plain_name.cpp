/*
 * Refuses a name at its first unfit character, so one bad character anywhere is enough.
 */
#include "SiteFTP/definitions/addresses/plain_name.h"

bool IsPlainFileName(const CString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    const char16_t c = name[i];
    if (c == u'/' || c == u'\\' || c == u':' || c == u'\0') return false;
  }
  return true;
}
