/*
 * Finds the encoding name that a text declares and looks it up in the encoding table, which must
 * be filled beforehand. Both functions search a lower-cased copy but cut the name from the
 * original at the same positions, so its letter case is kept.
 */
#include "foundation/encodings/declared_encoding.h"

#include "foundation/encodings/encoding_table.h"
#include "platform/base/strings/blank_chars.h"

namespace {

CString LowerCased(const CString& text) {
  CString lower = text;
  lower.MakeLower();
  return lower;
}

}  // namespace

bool SniffXmlDeclEncoding(const CString& text, CString& name, int& codePage) {
  constexpr std::u16string_view kKeyword = u"encoding=";
  const int at = LowerCased(text).Find(kKeyword.data());
  if (at < 0) return false;
  const int quoteAt = at + static_cast<int>(kKeyword.size());
  const char16_t quote = quoteAt < text.GetLength() ? text[quoteAt] : 0;
  int end = quoteAt + 1;
  while (end < text.GetLength() && !IsHtmlSpace(text[end]) && text[end] != quote) ++end;
  name = quoteAt + 1 < text.GetLength() ? text.Mid(quoteAt + 1, end - quoteAt - 1) : CString();
  codePage = GetEncodingTable().CodePageForName(name);
  return codePage != -1;
}

bool SniffCharsetDeclaration(const CString& text, CString& name, int& codePage) {
  const CString lower = LowerCased(text);
  const int equals = lower.Find(u"charset=");
  const int colon = lower.Find(u"charset:");
  // Takes the smaller position, but never the -1 of a keyword that is absent.
  const int at = equals < 0 ? colon : (colon < 0 ? equals : std::min(equals, colon));
  if (at < 0) return false;
  // Both keywords are eight units long, so one offset serves either.
  int start = at + 8;
  while (start < text.GetLength() && IsHtmlSpace(text[start])) ++start;
  int end = start;
  while (end < text.GetLength() && !IsHtmlSpace(text[end])) ++end;
  // Leaves before name and codePage are written, unlike an unknown name, which sets codePage to
  // -1.
  if (end == start) return false;
  name = text.Mid(start, end - start);
  name.Trim();
  name.Trim(u"\"'");
  codePage = GetEncodingTable().CodePageForName(name);
  return codePage != -1;
}
