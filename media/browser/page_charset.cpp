/*
 * Looks through the start of a fetched page for a declared charset and for signs of markup. Both
 * searches run over a lower-cased head, so tags match in either case, and charset names are
 * resolved by the declared-encoding sniffers.
 */
#include "media/browser/page_charset.h"

#include <algorithm>
#include <cctype>

#include "foundation/encodings/declared_encoding.h"

namespace {

// The head of a page, as lower-case 8-bit text.
std::string LowerHead(const std::string& bytes, size_t length) {
  std::string head = bytes.substr(0, length);
  // Taking the byte as unsigned char matters, since tolower is undefined for negative values other
  // than EOF.
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  return head;
}

}  // namespace

CString DeclaredCharset(const std::string& bytes) {
  const std::string head = LowerHead(bytes, 4096);
  // Resumes 5 characters on, the length of "<meta", so a tag without a usable charset leads to the
  // next one.
  for (size_t meta = head.find("<meta"); meta != std::string::npos; meta = head.find("<meta", meta + 5)) {
    const size_t end = head.find('>', meta);
    // A tag cut off by the end of the head is taken up to that end.
    const std::string tag = head.substr(meta, end == std::string::npos ? std::string::npos : end - meta + 1);
    const size_t at = tag.find("charset");
    if (at == std::string::npos) continue;
    CString text;
    for (char c : tag.substr(at)) text += static_cast<char16_t>(static_cast<unsigned char>(c));
    CString name;
    int codePage = 0;
    SniffCharsetDeclaration(text, name, codePage);
    name.Trim(u" \t\"'/>");
    if (!name.IsEmpty()) return name;
  }
  return CString();
}

int CodePageOfCharset(const CString& charset) {
  int codePage = 1252;
  if (charset.IsEmpty()) return codePage;
  CString name;
  // Dressed up as an XML encoding attribute, a bare name can use the same sniffer as a
  // declaration.
  SniffXmlDeclEncoding(u"encoding=\"" + charset + u"\"", name, codePage);
  return codePage;
}

bool LooksLikeMarkup(const std::string& bytes, const CString& url) {
  CString path = url;
  const int cut = path.FindOneOf(u"?#");
  if (cut >= 0) path = path.Left(cut);
  const int dot = path.ReverseFind(u'.');
  const CString extension = dot > path.ReverseFind(u'/') ? path.Mid(dot + 1) : CString();
  for (const char16_t* markup : {u"htm", u"html", u"shtml", u"xhtml", u"php", u"asp", u"aspx", u"jsp"}) {
    if (extension.CompareNoCase(markup) == 0) return true;
  }
  // Another extension settles the matter; the bytes are consulted just for names without one.
  if (!extension.IsEmpty()) return false;
  const std::string head = LowerHead(bytes, 1024);
  return head.find("<html") != std::string::npos || head.find("<!doctype html") != std::string::npos ||
         head.find("<body") != std::string::npos;
}
