#include "engine/document/files/page_save_changes.h"

#include <unordered_map>

#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/text/code_page_converter.h"

namespace {

constexpr size_t kNamedCharacters = 5;

constexpr char16_t kCharacterKey[] = u"fileSave/encodingWarning/character";
constexpr char16_t kMoreCharactersKey[] = u"fileSave/encodingWarning/moreCharacters";
constexpr char16_t kBytesKey[] = u"fileSave/encodingWarning/bytes";
constexpr char16_t kBytesNoLineKey[] = u"fileSave/encodingWarning/bytesNoLine";

bool Writable(pl::CodePageConverter& converter, std::u16string_view units) {
  char buffer[32];
  converter.Reset();
  const auto progress = converter.Encode(units, buffer, sizeof buffer, true);
  return !progress.substituted && !progress.invalid;
}

CString HexBytes(std::string_view bytes) {
  CString out;
  for (const char byte : bytes) {
    if (!out.IsEmpty()) out += u' ';
    out.AppendFormat(u"%02X", static_cast<unsigned>(static_cast<unsigned char>(byte)));
  }
  return out;
}

}  // namespace

std::vector<UnwritableCharacter> FindUnwritableCharacters(std::u16string_view text, int codePage, size_t limit,
                                                          size_t& count) {
  std::vector<UnwritableCharacter> found;
  count = 0;
  pl::CodePageConverter converter(static_cast<UINT>(codePage));
  if (!converter) return found;
  // Each character is tried once, and ASCII, which every page's code page
  // holds, not at all.
  std::unordered_map<char32_t, bool> tried;
  int line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit < 0x80) {
      if (unit == u'\n' || (unit == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'))) ++line;
      continue;
    }
    size_t length = 1;
    char32_t ch = unit;
    if (pl::IsHighSurrogate(unit) && i + 1 < text.size() && pl::IsLowSurrogate(text[i + 1])) {
      length = 2;
      ch = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    }
    auto [it, added] = tried.try_emplace(ch, true);
    if (added) {
      it->second = Writable(converter, text.substr(i, length));
      if (!it->second) {
        ++count;
        if (found.size() < limit) found.push_back({ch, line});
      }
    }
    i += length - 1;
  }
  return found;
}

CString DescribeSaveChanges(std::u16string_view text, int codePage, bool lost, int changedLine,
                            std::string_view changedBytes) {
  CString out;
  const auto addLine = [&out](const CString& line) {
    if (!out.IsEmpty()) out += u'\n';
    out += line;
  };
  CString line;
  if (lost) {
    size_t count = 0;
    for (const UnwritableCharacter& c : FindUnwritableCharacters(text, codePage, kNamedCharacters, count)) {
      const std::u16string shown = pl::FromUtf32(std::u32string(1, c.ch));
      CString code;
      code.Format(u"%04X", static_cast<unsigned>(c.ch));
      addLine(FormatLocalizedString(line, kCharacterKey, c.line, shown, code));
    }
    if (count > kNamedCharacters)
      addLine(FormatLocalizedString(line, kMoreCharactersKey, static_cast<int>(count - kNamedCharacters)));
  }
  if (!changedBytes.empty()) {
    addLine(changedLine > 0 ? FormatLocalizedString(line, kBytesKey, changedLine, HexBytes(changedBytes))
                            : FormatLocalizedString(line, kBytesNoLineKey, HexBytes(changedBytes)));
  }
  return out;
}
