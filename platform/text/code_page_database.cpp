/*
 * Turns the encodings XML file into a list of code-page records with a small scanner made for this
 * one format, not a general XML parser. ReadCodePageDatabase loads the whole file and hands the
 * text to ParseCodePageDatabase, which hops from one "<" to the next and lets ReadAttributes
 * consume each matching element. Attribute values pass through DecodeEntities and then
 * SetAttribute, which fills the record field by field. Nothing is kept between calls, and
 * malformed markup is skipped, not reported.
 */
#include "platform/text/code_page_database.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/base/strings/blank_chars.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/program_folder.h"
#include "platform/text/multi_language.h"

namespace pl {
namespace {

constexpr std::string_view kRelativePath = "/Encodings/encodings.xml";

// Replaces the five named XML entities and numeric references by their characters. Anything that
// does not decode stays as written: its "&" is copied and scanning goes on with the next
// character.
std::string DecodeEntities(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    const size_t end = value[i] == '&' ? value.find(';', i) : std::string_view::npos;
    if (end == std::string_view::npos) {
      out.push_back(value[i]);
      continue;
    }
    const std::string_view name = value.substr(i + 1, end - i - 1);
    char32_t cp = 0;
    if (name == "amp")
      cp = '&';
    else if (name == "lt")
      cp = '<';
    else if (name == "gt")
      cp = '>';
    else if (name == "quot")
      cp = '"';
    else if (name == "apos")
      cp = '\'';
    else if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      // "&#x41;" gives the name "#x41", so the digits are "41" in base 16 and the result is "A";
      // "&#65;" takes the decimal way to the same character.
      const std::string_view digits = name.substr(hex ? 2 : 1);
      uint32_t number = 0;
      const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number, hex ? 16 : 10);
      if (ec == std::errc() && ptr == digits.data() + digits.size()) cp = number;
    }
    // Zero doubles as the mark for "not decoded", so "&#0;" is also left as literal text.
    if (cp == 0) {
      out.push_back(value[i]);
      continue;
    }
    AppendUtf8(out, cp);
    i = end;
  }
  return out;
}

// Combines blank-separated words into a bit mask, so "browser export" gives 0x2 | 0x400 = 0x402.
// Unknown words add nothing, nor does the empty word that trailing blanks produce.
DWORD ParseFlags(std::string_view words) {
  DWORD flags = 0;
  size_t i = 0;
  while (i < words.size()) {
    while (i < words.size() && IsBlank(words[i])) ++i;
    size_t end = i;
    while (end < words.size() && !IsBlank(words[end])) ++end;
    const std::string_view word = words.substr(i, end - i);
    if (word == "browser")
      flags |= MIMECONTF_BROWSER;
    else if (word == "mailnews")
      flags |= MIMECONTF_MAILNEWS;
    else if (word == "export")
      flags |= MIMECONTF_EXPORT;
    i = end;
  }
  return flags;
}

void SetAttribute(CodePageRecord& record, std::string_view name, const std::string& value) {
  if (name == "number") {
    int number = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole value must be digits: "1252x" leaves the number at 0, and the parser then drops
    // the record.
    if (ec == std::errc() && ptr == value.data() + value.size()) record.codePage = number;
  } else if (name == "charset") {
    record.charset = FromUtf8(value);
  } else if (name == "description") {
    record.description = FromUtf8(value);
  } else if (name == "fixedfont") {
    record.fixedWidthFont = FromUtf8(value);
  } else if (name == "proportionalfont") {
    record.proportionalFont = FromUtf8(value);
  } else if (name == "flags") {
    record.flags = ParseFlags(value);
  }
}

// Reads the attributes from just after the element name to its ">"; returns
// the position after it.
size_t ReadAttributes(std::string_view xml, size_t i, CodePageRecord& record) {
  while (i < xml.size()) {
    while (i < xml.size() && IsBlank(xml[i])) ++i;
    if (i >= xml.size() || xml[i] == '>' || xml[i] == '/') break;
    const size_t nameStart = i;
    while (i < xml.size() && xml[i] != '=' && !IsBlank(xml[i]) && xml[i] != '>') ++i;
    const std::string_view name = xml.substr(nameStart, i - nameStart);
    while (i < xml.size() && IsBlank(xml[i])) ++i;
    // A name without "=" is passed over, and the loop goes on with whatever follows it.
    if (i >= xml.size() || xml[i] != '=') continue;
    ++i;
    while (i < xml.size() && IsBlank(xml[i])) ++i;
    if (i >= xml.size() || (xml[i] != '"' && xml[i] != '\'')) break;
    const char quote = xml[i++];
    // The value ends at the same kind of quote that opened it, so a ">" or the other quote may
    // stand inside.
    const size_t valueEnd = xml.find(quote, i);
    if (valueEnd == std::string_view::npos) return xml.size();
    SetAttribute(record, name, DecodeEntities(xml.substr(i, valueEnd - i)));
    i = valueEnd + 1;
  }
  const size_t close = xml.find('>', i);
  return close == std::string_view::npos ? xml.size() : close + 1;
}

}  // namespace

std::string CodePageDatabaseFile() { return GetProgramLocation().configuration + std::string(kRelativePath); }

std::vector<CodePageRecord> ParseCodePageDatabase(std::string_view xml) {
  std::vector<CodePageRecord> records;
  constexpr std::string_view kElement = "<codepage";
  size_t i = 0;
  while (i < xml.size()) {
    const size_t open = xml.find('<', i);
    if (open == std::string_view::npos) break;
    // Comments are skipped as a whole, so that an element commented out does not become a record.
    // An unclosed one ends the parse.
    if (xml.substr(open, 4) == "<!--") {
      const size_t end = xml.find("-->", open + 4);
      i = end == std::string_view::npos ? xml.size() : end + 3;
      continue;
    }
    const size_t afterName = open + kElement.size();
    // The blank after the name keeps a longer name such as "<codepages" from matching. The size
    // test comes first because the text may end right after the name.
    if (xml.substr(open, kElement.size()) != kElement || afterName >= xml.size() || !IsBlank(xml[afterName])) {
      i = open + 1;
      continue;
    }
    CodePageRecord record;
    i = ReadAttributes(xml, afterName, record);
    if (record.codePage > 0) records.push_back(std::move(record));
  }
  return records;
}

bool ReadCodePageDatabase(const std::string& path, std::vector<CodePageRecord>& records) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream content;
  content << file.rdbuf();
  // The records own their strings, so the temporary text may go once parsing returns. The caller's
  // list is replaced only after the file has opened.
  records = ParseCodePageDatabase(content.str());
  return true;
}

}  // namespace pl
