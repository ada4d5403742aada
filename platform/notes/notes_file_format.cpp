/*
 * Turns notes into XML text and back. WriteNotesText escapes each key and value with
 * AppendEscaped; ReadNotesText walks the text once with a Reader, whose cursor moves forward as
 * the expected pieces match. The parser expects the fixed layout the writer makes, with blanks
 * allowed between pieces, and a mismatch gives nullopt rather than part of the notes.
 */
#include "platform/notes/notes_file_format.h"

#include <cstdlib>

#include "platform/base/strings/utf.h"

namespace pl {
namespace {

constexpr std::string_view kHeader = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<info>\n";
constexpr std::string_view kFooter = "</info>\n";

void AppendEscaped(std::string& out, std::u16string_view text) {
  const std::string utf8 = ToUtf8(text);
  for (const char c : utf8) {
    // char may be signed, and then a UTF-8 byte such as 0xC3 would be negative and pass the test
    // below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // A newline goes out as &#10; because an XML parser may turn a raw one inside an attribute
        // into a space.
        if (byte < 0x20)
          out += "&#" + std::to_string(byte) + ";";
        else
          out += c;
    }
  }
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // A mismatch passes the blanks but nothing else, so the caller can try another piece at the same
  // place, as ReadNotesText does with </info> and then <infoitem.
  bool Skip(std::string_view expected) {
    SkipBlanks();
    if (text_.substr(pos_, expected.size()) != expected) return false;
    pos_ += expected.size();
    return true;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos_ == text_.size();
  }
  // name="value", the value unescaped.
  std::optional<std::u16string> Attribute(std::string_view name) {
    if (!Skip(name) || !Skip("=\"")) return std::nullopt;
    std::string value;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      const char c = text_[pos_];
      if (c == '<') return std::nullopt;
      if (c != '&') {
        value += c;
        ++pos_;
        continue;
      }
      const size_t end = text_.find(';', pos_);
      if (end == std::string_view::npos) return std::nullopt;
      const std::string_view entity = text_.substr(pos_ + 1, end - pos_ - 1);
      if (entity == "amp")
        value += '&';
      else if (entity == "lt")
        value += '<';
      else if (entity == "gt")
        value += '>';
      else if (entity == "quot")
        value += '"';
      else if (entity == "apos")
        value += '\'';
      else if (!AppendCharacterReference(entity, value))
        return std::nullopt;
      pos_ = end + 1;
    }
    // The text ran out before the closing quote.
    if (pos_ == text_.size()) return std::nullopt;
    ++pos_;
    return FromUtf8(value);
  }

 private:
  static bool AppendCharacterReference(std::string_view entity, std::string& out) {
    if (entity.size() < 2 || entity[0] != '#') return false;
    const bool hex = entity[1] == 'x';
    const std::string digits(entity.substr(hex ? 2 : 1));
    if (digits.empty()) return false;
    char* end = nullptr;
    // strtoul stops at the first character that is no digit, so "10z" leaves *end nonzero and is
    // refused. "#x41" leaves the digits "41", which base 16 reads as 65.
    const unsigned long code = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
    if (*end || code > 0x10FFFF) return false;
    AppendUtf8(out, static_cast<char32_t>(code));
    return true;
  }
  void SkipBlanks() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t'))
      ++pos_;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

std::string WriteNotesText(const NoteMap& notes) {
  std::string text(kHeader);
  for (const auto& [key, value] : notes) {
    text += "<infoitem key=\"";
    AppendEscaped(text, key);
    text += "\" value=\"";
    AppendEscaped(text, value);
    text += "\" />\n";
  }
  text += kFooter;
  return text;
}

std::optional<NoteMap> ReadNotesText(std::string_view text) {
  Reader reader(text);
  if (!reader.Skip("<?xml version=\"1.0\" encoding=\"utf-8\" ?>") || !reader.Skip("<info>")) return std::nullopt;
  NoteMap notes;
  // The end tag is tried first, so a document without notes gives an empty map and not nullopt.
  while (!reader.Skip("</info>")) {
    if (!reader.Skip("<infoitem")) return std::nullopt;
    std::optional<std::u16string> key = reader.Attribute("key");
    if (!key) return std::nullopt;
    std::optional<std::u16string> value = reader.Attribute("value");
    if (!value || !reader.Skip("/>")) return std::nullopt;
    // A repeated key keeps the last value read.
    notes[*key] = *value;
  }
  if (!reader.AtEnd()) return std::nullopt;
  return notes;
}

}  // namespace pl
