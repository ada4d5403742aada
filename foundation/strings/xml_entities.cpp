/*
 * Converts text between plain characters and entity references. One pair of functions handles the
 * five XML entities by fixed replacements, while the other pair passes text to an EntityEncoder,
 * either the caller's or one built for a code page. Results are gathered in a local string and
 * moved into out at the end, so text and out may be the same object.
 */
#include "foundation/strings/xml_entities.h"

#include "foundation/markup_lexing/entity_encoder.h"

void EscapeXMLEntities(const CString& text, CString& out) {
  std::u16string escaped;
  escaped.reserve(text.GetLength());
  for (char16_t c : text.View()) {
    switch (c) {
      case u'&': escaped += u"&amp;"; break;
      case u'<': escaped += u"&lt;"; break;
      case u'>': escaped += u"&gt;"; break;
      case u'"': escaped += u"&quot;"; break;
      case u'\'': escaped += u"&apos;"; break;
      default: escaped += c; break;
    }
  }
  out = std::move(escaped);
}

void UnescapeXMLEntities(const CString& text, CString& out) {
  CString result = text;
  result.Replace(u"&lt;", u"<");
  result.Replace(u"&gt;", u">");
  result.Replace(u"&quot;", u"\"");
  result.Replace(u"&apos;", u"'");
  // Done any earlier, this would create new "&lt;" sequences that the calls above would decode a
  // second time.
  result.Replace(u"&amp;", u"&");
  out = std::move(result);
}

void EncodeEntities(const EntityEncoder& encoder, const CString& text, CString& out, bool nonASCIIOnly,
                    bool encodeAll) {
  CString result;
  if (!nonASCIIOnly) {
    encoder.EncodeText(text.View(), result, false, encodeAll);
    out = std::move(result);
    return;
  }
  // Characters below 127 are copied, so only runs of the others go to the
  // encoder (existing references begin with "&" and are copied anyway).
  const std::u16string_view view = text.View();
  for (size_t i = 0; i < view.size();) {
    if (view[i] < 127) {
      result += view[i++];
      continue;
    }
    size_t end = i;
    while (end < view.size() && view[end] >= 127) ++end;
    encoder.EncodeText(view.substr(i, end - i), result, false, encodeAll);
    i = end;
  }
  out = std::move(result);
}

void EncodeEntitiesForCodePage(int codePage, const CString& text, CString& out, bool nonASCIIOnly, bool encodeAll) {
  const EntityEncoder encoder(nullptr, codePage);
  EncodeEntities(encoder, text, out, nonASCIIOnly, encodeAll);
}
