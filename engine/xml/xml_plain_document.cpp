/*
 * Judges from a file's name and its first characters whether it is plain XML. The file check reads
 * a bounded start and passes it to the byte check, which decodes it and passes it to the text
 * check, where the rules are. The decoded start goes back to the caller whatever the answer.
 */
#include <algorithm>

#include "engine/model/documents/document_types.h"
#include "engine/xml/xml_parser_manager.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file.h"
#include "platform/fs/file_exception.h"

namespace {

constexpr int kSniffChars = 256;

// At most kSniffChars characters of the bytes: UTF-16 after its mark, else
// UTF-8 cut at a whole character.
CString DecodeStart(const std::string& bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  if (size >= 2 && ((b[0] == 0xff && b[1] == 0xfe) || (b[0] == 0xfe && b[1] == 0xff))) {
    const bool little = b[0] == 0xff;
    std::u16string text;
    // Units are taken in pairs of bytes, so an odd last byte is dropped.
    for (size_t i = 2; i + 1 < size && text.size() < kSniffChars; i += 2) {
      text.push_back(static_cast<char16_t>(little ? b[i] | (b[i + 1] << 8) : (b[i] << 8) | b[i + 1]));
    }
    return CString(text);
  }
  size_t start = size >= 3 && b[0] == 0xef && b[1] == 0xbb && b[2] == 0xbf ? 3 : 0;
  // A UTF-8 character takes at most four bytes, so this span is enough for 256 of them.
  size_t end = std::min(size, start + 4 * kSniffChars);
  while (end > start && end < size && (b[end] & 0xc0) == 0x80) --end;
  std::u16string text = pl::FromUtf8(std::string_view(bytes).substr(start, end - start));
  if (text.size() > kSniffChars) text.resize(kSniffChars);
  return CString(text);
}

}  // namespace

bool XMLParserManager::IsPlainXMLDocument(const CString& path, const CString& text, bool xslCheck) {
  if (text.IsEmpty()) return IsXmlFileName(path);
  if (text[0] != u'<') return false;
  if (xslCheck && text.Left(5) == u"<?xml") {
    if (path.GetLength() > 3 && path.Right(4).CompareNoCase(u".xsl") == 0) return false;
    if (text.Find(u"xsl:stylesheet") >= 0 || text.Find(u"xsl:template") >= 0) return false;
  }
  return true;
}

bool XMLParserManager::IsPlainXMLBytes(const CString& path, const std::string& bytes, CString& text, bool xslCheck) {
  text = DecodeStart(bytes);
  return IsPlainXMLDocument(path, text, xslCheck);
}

bool XMLParserManager::IsPlainXMLFile(const CString& path, CString& text, bool xslCheck) {
  // The four spare bytes leave room for a three-byte mark and one byte past the cut, which
  // DecodeStart looks at to find a character boundary.
  std::string bytes(4 * kSniffChars + 4, '\0');
  try {
    CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
    bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
  } catch (CFileException* e) {
    // A file that cannot be read is treated as empty, so its name alone decides.
    e->Delete();
    bytes.clear();
  }
  return IsPlainXMLBytes(path, bytes, text, xslCheck);
}
