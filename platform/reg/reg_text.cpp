/*
 * Converts between a tree of RegKeyNode and the text form of registry exports. ParseRegText
 * decodes the bytes, joins continued lines into one logical line and lets ParseValue fill the key
 * named by the latest bracketed line; at the first error it stops, and what it already put into
 * root stays there. WriteRegText walks the tree in WriteKey and picks for each value a form that
 * the parser reads back, so the two directions have to be altered together.
 */
#include "platform/reg/reg_text.h"

#include <cstdio>

#include "platform/base/strings/utf.h"
#include "platform/fs/name_mapping.h"

namespace pl {
namespace {

constexpr std::u16string_view kHeader = u"Windows Registry Editor Version 5.00";

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t' || s.back() == u'\r')) s.remove_suffix(1);
  return s;
}

bool Decode(std::string_view bytes, std::u16string& text) {
  // The bytes FF FE mark little-endian UTF-16. Anything else is taken as UTF-8, with or without
  // its own mark.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    // An odd length would leave half a unit at the end.
    if (bytes.size() % 2) return false;
    text.clear();
    for (size_t i = 2; i < bytes.size(); i += 2) {
      text +=
          static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return true;
  }
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  text = FromUtf8(bytes);
  // The round trip is the validity test: bytes that the conversion replaced or dropped do not come
  // back the same.
  return ToUtf8(text) == bytes;  // anything else is not UTF-8
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// A quoted text starting at s[pos] == '"'; pos ends after the closing quote.
bool ParseQuoted(std::u16string_view s, size_t& pos, std::u16string& out) {
  out.clear();
  for (++pos; pos < s.size(); ++pos) {
    char16_t c = s[pos];
    if (c == u'"') {
      ++pos;
      return true;
    }
    // A backslash escapes only another backslash or a quote. Before any other character it stands
    // for itself, so "C:\temp" keeps its backslash.
    if (c == u'\\' && pos + 1 < s.size() && (s[pos + 1] == u'\\' || s[pos + 1] == u'"')) c = s[++pos];
    out += c;
  }
  return false;
}

bool ParseHexBytes(std::u16string_view s, std::vector<BYTE>& out) {
  out.clear();
  size_t pos = 0;
  for (;;) {
    while (pos < s.size() && (s[pos] == u' ' || s[pos] == u'\t')) ++pos;
    if (pos == s.size()) return out.empty();  // "hex:" with no bytes, not a trailing comma
    int hi = HexDigit(s[pos]);
    // Each byte needs two digits: in "1,2" the comma is no digit and the data is refused.
    int lo = pos + 1 < s.size() ? HexDigit(s[pos + 1]) : -1;
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<BYTE>(hi * 16 + lo));
    pos += 2;
    while (pos < s.size() && (s[pos] == u' ' || s[pos] == u'\t')) ++pos;
    if (pos == s.size()) return true;
    if (s[pos++] != u',') return false;
  }
}

// Expects a nonempty logical line that starts with a quote or @, as ParseRegText checks. The key
// is touched only at the very end, so a bad line leaves no half-made value; why is filled on each
// failure.
bool ParseValue(std::u16string_view line, RegKeyNode& key, std::string& why) {
  std::u16string name;
  size_t pos = 0;
  // @ stands for the key's default value, which is kept under the empty name.
  if (line[0] == u'@') {
    pos = 1;
  } else if (!ParseQuoted(line, pos, name)) {
    why = "unterminated value name";
    return false;
  }
  std::u16string_view rest = Trim(line.substr(pos));
  if (rest.empty() || rest[0] != u'=') {
    why = "expected '=' after the value name";
    return false;
  }
  rest = Trim(rest.substr(1));
  std::vector<BYTE> data;
  DWORD type = REG_SZ;
  if (!rest.empty() && rest[0] == u'"') {
    std::u16string text;
    size_t end = 0;
    if (!ParseQuoted(rest, end, text) || !Trim(rest.substr(end)).empty()) {
      why = "bad string value";
      return false;
    }
    // The data takes the registry's own shape: low byte first, with an ending null.
    for (char16_t c : text) {
      data.push_back(static_cast<BYTE>(c & 0xFF));
      data.push_back(static_cast<BYTE>(c >> 8));
    }
    data.push_back(0);
    data.push_back(0);
  } else if (rest.substr(0, 6) == u"dword:") {
    std::u16string_view digits = rest.substr(6);
    // Eight hex digits fill the 32 bits, and a ninth would overflow. Fewer are fine: "dword:ff"
    // gives 255.
    if (digits.empty() || digits.size() > 8) {
      why = "bad dword value";
      return false;
    }
    DWORD number = 0;
    for (char16_t c : digits) {
      int d = HexDigit(c);
      if (d < 0) {
        why = "bad dword value";
        return false;
      }
      number = number * 16 + static_cast<DWORD>(d);
    }
    type = REG_DWORD;
    // Low byte first, so 0x12345678 becomes 78 56 34 12.
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<BYTE>(number >> (8 * i)));
  } else if (rest.substr(0, 3) == u"hex") {
    rest.remove_prefix(3);
    type = REG_BINARY;
    if (!rest.empty() && rest[0] == u'(') {
      size_t close = rest.find(u')');
      // The opening parenthesis is at index 0, so a close between 2 and 9 means one to eight hex
      // digits. "hex(2):" gives type 2.
      if (close == std::u16string_view::npos || close == 1 || close > 9) {
        why = "bad hex type";
        return false;
      }
      type = 0;
      for (char16_t c : rest.substr(1, close - 1)) {
        int d = HexDigit(c);
        if (d < 0) {
          why = "bad hex type";
          return false;
        }
        type = type * 16 + static_cast<DWORD>(d);
      }
      rest.remove_prefix(close + 1);
    }
    if (rest.empty() || rest[0] != u':' || !ParseHexBytes(rest.substr(1), data)) {
      why = "bad hex data";
      return false;
    }
  } else {
    why = "unknown value form";
    return false;
  }
  key.SetValue(name, type, std::move(data));
  return true;
}

// The string a REG_SZ/REG_EXPAND_SZ value holds, when it can be written
// between quotes and read back unchanged.
bool QuotableText(const RegValue& value, std::u16string& text) {
  // REG_EXPAND_SZ is turned away and goes out as hex, since the quoted form carries no type and
  // would read back as REG_SZ.
  if (value.type != REG_SZ || value.data.size() < 2 || value.data.size() % 2) return false;
  text.clear();
  for (size_t i = 0; i + 1 < value.data.size(); i += 2)
    text += static_cast<char16_t>(value.data[i] | (value.data[i + 1] << 8));
  // The parser adds exactly one null, so the data must end in one. A further null inside makes
  // IsStorableName refuse the text, and the hex form then keeps it.
  if (text.back() != u'\0') return false;
  text.pop_back();
  return IsStorableName(text);
}

void AppendQuoted(std::string& out, std::u16string_view text) {
  std::u16string escaped;
  escaped.reserve(text.size() + 2);
  for (char16_t c : text) {
    if (c == u'\\' || c == u'"') escaped += u'\\';
    escaped += c;
  }
  out += '"';
  out += ToUtf8(escaped);
  out += '"';
}

void WriteValue(std::string& out, const RegValue& value) {
  const size_t lineStart = out.size();
  if (value.name.empty()) {
    out += '@';
  } else {
    AppendQuoted(out, value.name);
  }
  out += '=';
  std::u16string text;
  if (QuotableText(value, text)) {
    AppendQuoted(out, text);
  } else if (value.type == REG_DWORD && value.data.size() == 4) {
    char digits[16];
    // The cast keeps a top byte of 0x80 or more from shifting into the sign bit of an int.
    const DWORD number =
        value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) | (static_cast<DWORD>(value.data[3]) << 24);
    std::snprintf(digits, sizeof digits, "dword:%08x", number);
    out += digits;
  } else {
    char prefix[24];
    if (value.type == REG_BINARY) {
      std::snprintf(prefix, sizeof prefix, "hex:");
    } else {
      std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
    }
    out += prefix;
    size_t column = out.size() - lineStart;
    for (size_t i = 0; i < value.data.size(); ++i) {
      char byte[4];
      std::snprintf(byte, sizeof byte, "%02x", value.data[i]);
      out += byte;
      column += 2;
      if (i + 1 < value.data.size()) {
        out += ',';
        ++column;
        // A name "a" with its quotes, the equals sign and hex: takes 8 columns and each byte with
        // its comma 3, so the first line breaks after 23 bytes, at column 77; later lines start at
        // 2 and break after 25. The backslash makes ParseRegText join the next line, and Trim
        // removes its two blanks.
        if (column >= 76) {
          out += "\\\n  ";
          column = 2;
        }
      }
    }
  }
  out += '\n';
}

void WriteKey(std::string& out, const RegKeyNode& node, const std::string& path, bool isRoot) {
  // The root gets its own section only when it has values. Other keys get one even when empty, or
  // they would be lost on the next read.
  if (!isRoot || !node.Values().empty()) {
    out += '[';
    out += path;
    out += "]\n";
    for (const RegValue& value : node.Values()) WriteValue(out, value);
    out += '\n';
  }
  for (const auto& [name, child] : node.Subkeys()) WriteKey(out, *child, path + '\\' + ToUtf8(child->Name()), false);
}

}  // namespace

// Nulls and line breaks cannot stand in a quoted text on one line, and a lone surrogate would not
// survive UTF-8. Each half needs its partner beside it: D83D DE00 passes, D83D alone fails.
bool IsStorableName(std::u16string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    if (c == u'\0' || c == u'\n' || c == u'\r') return false;
    if (IsHighSurrogate(c) && (i + 1 == name.size() || !IsLowSurrogate(name[i + 1]))) return false;
    if (IsLowSurrogate(c) && (i == 0 || !IsHighSurrogate(name[i - 1]))) return false;
  }
  return true;
}

bool ParseRegText(std::string_view bytes, std::u16string_view rootName, RegKeyNode& root, RegTextError& error) {
  std::u16string text;
  if (!Decode(bytes, text)) {
    error = {1, "the file is neither UTF-8 nor UTF-16"};
    return false;
  }
  bool sawHeader = false;
  RegKeyNode* key = nullptr;
  std::u16string logical;
  int logicalLine = 0;
  size_t pos = 0;
  int lineNumber = 0;
  // The equality lets a text that ends in a newline have one more, empty pass, which also closes a
  // pending continuation.
  while (pos <= text.size()) {
    size_t end = text.find(u'\n', pos);
    if (end == std::u16string::npos) end = text.size();
    std::u16string_view raw = Trim(std::u16string_view(text).substr(pos, end - pos));
    pos = end + 1;
    ++lineNumber;
    // Errors name the line where a value began, not the continuation that broke it.
    if (logical.empty()) logicalLine = lineNumber;
    // Only a value line can start a continuation; a comment or key line that ends in a backslash
    // stands alone.
    if (!raw.empty() && raw.back() == u'\\' && (raw.front() == u'"' || raw.front() == u'@' || !logical.empty())) {
      logical += raw.substr(0, raw.size() - 1);
      continue;
    }
    logical += raw;
    std::u16string_view line = logical;
    auto fail = [&](std::string why) {
      error = {logicalLine, std::move(why)};
      return false;
    };
    if (line.empty() || line[0] == u';') {
      logical.clear();
      continue;
    }
    if (!sawHeader) {
      // Blank and comment lines may come before the header, nothing else.
      if (line != kHeader) return fail("missing the \"Windows Registry Editor Version 5.00\" header");
      sawHeader = true;
    } else if (line[0] == u'[') {
      // The last bracket closes the line, since a key name may itself hold one.
      size_t close = line.rfind(u']');
      if (close == std::u16string_view::npos || !Trim(line.substr(close + 1)).empty()) return fail("bad key line");
      std::u16string_view path = line.substr(1, close - 1);
      // The root name has to end at a backslash or at the end of the path, so HKEY_CURRENT_USERS
      // does not pass for HKEY_CURRENT_USER.
      if (path.size() < rootName.size() || !NamesEqualNoCase(path.substr(0, rootName.size()), rootName) ||
          (path.size() > rootName.size() && path[rootName.size()] != u'\\')) {
        return fail("key outside " + ToUtf8(rootName));
      }
      path.remove_prefix(rootName.size());
      key = &root;
      // Each pass drops the leading backslash and takes one name: \Software\Fonts steps to
      // Software under the root, then to Fonts beneath it. A path that is just the root name skips
      // the loop and leaves key at the root.
      while (!path.empty()) {
        path.remove_prefix(1);
        size_t next = path.find(u'\\');
        std::u16string_view name = path.substr(0, next);
        if (name.empty()) return fail("empty key name");
        key = &key->FindOrAdd(name);
        path = next == std::u16string_view::npos ? std::u16string_view{} : path.substr(next);
      }
    } else if (line[0] == u'"' || line[0] == u'@') {
      if (!key) return fail("value before any key");
      std::string why;
      if (!ParseValue(line, *key, why)) return fail(why);
    } else {
      return fail("unexpected line");
    }
    logical.clear();
  }
  // Reached when the last line ends in a backslash with no newline after it.
  if (!logical.empty()) {
    error = {logicalLine, "continued line at the end of the file"};
    return false;
  }
  // Text of nothing but blanks and comments also ends here.
  if (!sawHeader) {
    error = {1, "empty file"};
    return false;
  }
  return true;
}

std::string WriteRegText(const RegKeyNode& root, std::u16string_view rootName) {
  std::string out = ToUtf8(kHeader) + "\n\n";
  WriteKey(out, root, ToUtf8(rootName), true);
  return out;
}

}  // namespace pl
