#include "engine/document/files/page_save_changes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <unordered_map>

#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/text/code_page_converter.h"

namespace {

constexpr size_t kNamedCharacters = 5;
constexpr size_t kNamedPlaces = 5;

constexpr char16_t kCharacterKey[] = u"fileSave/encodingWarning/character";
constexpr char16_t kMoreCharactersKey[] = u"fileSave/encodingWarning/moreCharacters";
constexpr char16_t kBytesKey[] = u"fileSave/encodingWarning/bytes";
constexpr char16_t kBytesNoLineKey[] = u"fileSave/encodingWarning/bytesNoLine";
constexpr char16_t kBytesBecomeKey[] = u"fileSave/encodingWarning/bytesBecome";
constexpr char16_t kBytesBecomeNoLineKey[] = u"fileSave/encodingWarning/bytesBecomeNoLine";
constexpr char16_t kMorePlacesKey[] = u"fileSave/encodingWarning/morePlaces";

// How far past the unchanged bytes before a change its written form may
// reach: a numeric reference or a few substitute bytes.
constexpr size_t kLongestForm = 16;

bool Writable(pl::CodePageConverter& converter, std::u16string_view units) {
  char buffer[32];
  converter.Reset();
  const auto progress = converter.Encode(units, buffer, sizeof buffer, true);
  return !progress.substituted && !progress.invalid;
}

// The bytes as the code page reads them, for the question.
CString Decoded(std::string_view bytes, int codePage) {
  pl::CodePageConverter converter(static_cast<UINT>(codePage));
  char16_t text[kLongestForm * 2];
  if (!converter) return CString();
  const auto progress = converter.Decode(bytes, text, std::size(text), true);
  return CString(std::u16string_view(text, progress.written));
}

// What the code page writes for U+FFFD where no reference can stand for it.
std::string WrittenReplacementCharacter(int codePage) {
  pl::CodePageConverter converter(static_cast<UINT>(codePage));
  char buffer[32];
  if (!converter) return std::string();
  const auto progress = converter.Encode(u"\uFFFD", buffer, sizeof buffer, true);
  return std::string(buffer, progress.written);
}

// The form that written holds for the change at start: what stands between
// there and the bytes that followed the change.
bool WrittenFormAt(const PageByteChange& change, std::string_view written, size_t start, std::string& form) {
  if (start > written.size()) return false;
  const std::string_view after = change.after;
  if (after.empty()) {
    // The change ended the file.
    if (written.size() - start > kLongestForm) return false;
    form.assign(written.substr(start));
    return form != change.bytes;
  }
  const std::string_view window = written.substr(start, kLongestForm + after.size());
  // Bytes further on may change too: the longest start of what followed
  // that comes back marks the end.
  for (size_t length = after.size(); length > 0; --length) {
    const std::string_view next = after.substr(0, length);
    for (size_t end = window.find(next, 1); end != std::string_view::npos; end = window.find(next, end + 1)) {
      const std::string_view candidate = window.substr(0, end);
      // What followed may begin with a digit that a reference holds too.
      if (candidate.starts_with("&#") && !candidate.ends_with(';')) continue;
      if (candidate == change.bytes) return false;
      form.assign(candidate);
      return true;
    }
  }
  return false;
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

bool FindWrittenForm(const PageByteChange& change, std::string_view written, size_t from, std::string& form,
                     size_t& at) {
  const std::string_view before = change.before;
  // Unedited, the page writes the bytes before the change where they were;
  // edited, they are looked for.
  if (change.offset >= before.size() && change.offset - before.size() >= from &&
      written.substr(change.offset - before.size(), before.size()) == before &&
      WrittenFormAt(change, written, change.offset, form)) {
    at = change.offset;
    return true;
  }
  for (size_t found = written.find(before, from); found != std::string_view::npos;
       found = written.find(before, found + 1)) {
    if (WrittenFormAt(change, written, found + before.size(), form)) {
      at = found + before.size();
      return true;
    }
    if (before.empty()) break;
  }
  return false;
}

CString DescribeSaveChanges(std::u16string_view text, int codePage, bool lost, const PageByteChanges& changes,
                            std::string_view written) {
  struct Named {
    const PageByteChange* change;
    bool formFound;
    std::string form;
  };
  std::vector<Named> places;
  // The changes stand in the file's order, and so do their forms.
  size_t searchFrom = 0;
  for (const PageByteChange& change : changes.first) {
    if (places.size() == kNamedPlaces) break;
    if (change.bytes.empty()) continue;
    Named named{&change, false, {}};
    size_t at = 0;
    named.formFound = FindWrittenForm(change, written, searchFrom, named.form, at);
    if (named.formFound) searchFrom = at + named.form.size();
    places.push_back(std::move(named));
  }
  // The page's U+FFFD, each written as the code page writes it, are what the
  // bytes that did not decode became: one change each, named once.
  const std::string replacement = WrittenReplacementCharacter(codePage);
  const auto replaced =
      std::count_if(places.begin(), places.end(), [&](const Named& n) { return n.formFound && n.form == replacement; });
  const bool replacementNamed =
      replaced > 0 && std::count(text.begin(), text.end(), u'\uFFFD') <= static_cast<std::ptrdiff_t>(changes.count);
  CString out;
  const auto addLine = [&out](const CString& line) {
    if (!out.IsEmpty()) out += u'\n';
    out += line;
  };
  CString line;
  if (lost) {
    size_t count = 0;
    std::vector<UnwritableCharacter> characters = FindUnwritableCharacters(text, codePage, SIZE_MAX, count);
    if (replacementNamed) std::erase_if(characters, [](const UnwritableCharacter& c) { return c.ch == 0xFFFD; });
    count = characters.size();
    if (count > kNamedCharacters) characters.resize(kNamedCharacters);
    for (const UnwritableCharacter& c : characters) {
      const std::u16string shown = pl::FromUtf32(std::u32string(1, c.ch));
      CString code;
      code.Format(u"%04X", static_cast<unsigned>(c.ch));
      addLine(FormatLocalizedString(line, kCharacterKey, c.line, shown, code));
    }
    if (count > kNamedCharacters)
      addLine(FormatLocalizedString(line, kMoreCharactersKey, static_cast<int>(count - kNamedCharacters)));
  }
  for (const Named& place : places) {
    const PageByteChange& change = *place.change;
    const CString bytes = HexBytes(change.bytes);
    if (place.formFound) {
      const CString shown = Decoded(place.form, codePage);
      addLine(change.line > 0 ? FormatLocalizedString(line, kBytesBecomeKey, change.line, bytes, shown)
                              : FormatLocalizedString(line, kBytesBecomeNoLineKey, bytes, shown));
    } else {
      addLine(change.line > 0 ? FormatLocalizedString(line, kBytesKey, change.line, bytes)
                              : FormatLocalizedString(line, kBytesNoLineKey, bytes));
    }
  }
  if (!places.empty() && changes.count > places.size())
    addLine(FormatLocalizedString(line, kMorePlacesKey, static_cast<int>(changes.count - places.size())));
  return out;
}
