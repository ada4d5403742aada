/*
 * Each function lets the foundation helper fill a fresh local string, which is then returned by
 * value.
 */
#include "SiteFTP/definitions/files/xml_copies.h"

#include "foundation/strings/xml_entities.h"

CString XMLEscapedCopy(const CString& text) {
  CString escaped;
  EscapeXMLEntities(text, escaped);
  return escaped;
}

CString XMLUnescapedCopy(const CString& text) {
  CString unescaped;
  UnescapeXMLEntities(text, unescaped);
  return unescaped;
}
