/*
 * Both conversions park "%_" as "%|" so that handling the bare underscores leaves it alone.
 */
#include "script/menus/menu_labels.h"

CString ConvertMenuLabel(const CString& text) {
  CString label = text;
  label.Replace(u"%_", u"%|");
  label.Replace(u"_", u"&");
  label.Replace(u"%|", u"_");
  return label;
}

CString PlainMenuLabel(const CString& text) {
  CString label = text;
  label.Replace(u"%_", u"%|");
  // "a%_b_c" is "a%|b_c" by now and ends as "a_bc".
  label.Remove(u'_');
  label.Replace(u"%|", u"_");
  return label;
}
