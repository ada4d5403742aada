/*
 * Works on markup held as raw bytes in a std::string. A caller uses TagEnd to cut one tag out of
 * the text and passes that tag to FindAttributeValue, so the span that comes back is counted from
 * the start of the string searched, not of the whole file. The span covers the bytes between the
 * quotes as written, with entities left undecoded; QuotedAttributeText makes the escaped text to
 * put in their place. Files are read and written in binary mode, which keeps line ends as they
 * are.
 */
#include "script/menus/snippets/tag_text.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "foundation/strings/xml_entities.h"
#include "platform/base/strings/utf.h"

namespace {

char Lowered(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

constexpr const char* kSpaces = " \t\r\n";

}  // namespace

// Lowers just the text's side, so a word given with a capital letter does not match. Testing at
// first keeps the subtraction from wrapping, even for npos.
bool StartsWithNoCase(const std::string& text, size_t at, std::string_view lowerWord) {
  if (at > text.size() || text.size() - at < lowerWord.size()) return false;
  for (size_t i = 0; i < lowerWord.size(); ++i) {
    if (Lowered(text[at + i]) != lowerWord[i]) return false;
  }
  return true;
}

// In <a title="x>y"> the first ">" stands inside quotes and is passed over.
size_t TagEnd(const std::string& text, size_t at) {
  char quote = 0;
  for (size_t i = at; i < text.size(); ++i) {
    if (quote) {
      if (text[i] == quote) quote = 0;
    } else if (text[i] == '"' || text[i] == '\'') {
      quote = text[i];
    } else if (text[i] == '>') {
      return i + 1;
    }
  }
  return std::string::npos;
}

AttributeValueSpan FindAttributeValue(const std::string& tag, std::string_view lowerName) {
  char quote = 0;
  for (size_t at = 0; at < tag.size(); ++at) {
    // Names only start after white space outside quoted values.
    if (quote) {
      if (tag[at] == quote) quote = 0;
      continue;
    }
    if (tag[at] == '"' || tag[at] == '\'') {
      quote = tag[at];
      continue;
    }
    if (!std::isspace(static_cast<unsigned char>(tag[at]))) continue;
    const size_t name = tag.find_first_not_of(kSpaces, at);
    if (name == std::string::npos || !StartsWithNoCase(tag, name, lowerName)) continue;
    // Looking for src in srcset="a" finds "s" here instead of "=", so a longer name is not taken
    // for the shorter one.
    const size_t equals = tag.find_first_not_of(kSpaces, name + lowerName.size());
    if (equals == std::string::npos || tag[equals] != '=') continue;
    const size_t open = tag.find_first_not_of(kSpaces, equals + 1);
    if (open == std::string::npos || (tag[open] != '"' && tag[open] != '\'')) continue;
    const size_t close = tag.find(tag[open], open + 1);
    if (close == std::string::npos) return {};
    // For id in <a id="x"> open is 6 and close is 8, which gives start 7 and length 1. An empty
    // value is found with length 0.
    return {true, open + 1, close - open - 1};
  }
  return {};
}

std::string QuotedAttributeText(const CString& value) {
  CString escaped;
  EscapeXMLEntities(value, escaped);
  return pl::ToUtf8(escaped.View());
}

bool ReadFileBytes(const std::string& nativePath, std::string& bytes) {
  std::ifstream in(nativePath, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool ReplaceFileBytes(const std::string& nativePath, const std::string& bytes) {
  const std::string temporary = nativePath + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.flush();
    // The flush comes first, so that a write error shows here, before the old file is replaced.
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), nativePath.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}
