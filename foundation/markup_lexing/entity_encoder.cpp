/*
 * Translates between characters and entity references for one code page at a time. Choosing a code
 * page picks a family's pair of tables: names are read by bisecting the decode table, and
 * characters are written through the encode table, with the decode table as a second source for
 * characters code page 1252 lacks. Searches by character use an index that is built on first use
 * and shared by the encoders. EncodeText walks UTF-16 text and joins surrogate pairs before it
 * asks for a reference.
 */
#include "foundation/markup_lexing/entity_encoder.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "platform/base/strings/utf.h"

namespace {

std::atomic<int> gDocumentDefaultCodePage{1252};

constexpr size_t kMaxEntityNameLength = 32;

int FamilyOf(int codePage) { return codePage == 1252 ? kEntityFamily1252 : kEntityFamily65001; }

int CountEntries(const EntityEntry* table) {
  int n = 0;
  while (table && table[n].code != -1) ++n;
  return n;
}

// Entries of a table ordered by code, built once per table.
const std::vector<const EntityEntry*>& ByCode(const EntityEntry* table) {
  // One lock guards both lookup and building. The returned reference outlives it because map nodes
  // do not move and a finished index is not changed again. The key is the table's address, so a
  // table must stay in place unchanged.
  static std::mutex mutex;
  static std::map<const EntityEntry*, std::vector<const EntityEntry*>> indexes;
  std::lock_guard lock(mutex);
  auto [it, added] = indexes.try_emplace(table);
  if (added) {
    for (const EntityEntry* e = table; e && e->code != -1; ++e) it->second.push_back(e);
    // The sort is stable so that, of several names for one code, the first in table order is
    // found.
    std::stable_sort(it->second.begin(), it->second.end(),
                     [](const EntityEntry* a, const EntityEntry* b) { return a->code < b->code; });
  }
  return it->second;
}

const char16_t* NameOf(const EntityEntry* table, char32_t ch) {
  const auto& index = ByCode(table);
  auto it = std::lower_bound(index.begin(), index.end(), ch,
                             [](const EntityEntry* e, char32_t c) { return static_cast<char32_t>(e->code) < c; });
  return it != index.end() && static_cast<char32_t>((*it)->code) == ch ? (*it)->name : nullptr;
}

bool IsAsciiAlnum(char32_t ch) {
  return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9');
}

bool IsHexDigit(char16_t ch) {
  return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

void AppendNumeric(CString& out, char32_t ch) {
  char16_t digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char16_t>(u'0' + ch % 10);
    ch /= 10;
  } while (ch);
  out += u'#';
  while (n) out += digits[--n];
}

}  // namespace

int DocumentDefaultCodePage() { return gDocumentDefaultCodePage.load(std::memory_order_relaxed); }

void SetDocumentDefaultCodePage(int codePage) { gDocumentDefaultCodePage.store(codePage, std::memory_order_relaxed); }

EntityEncoder::EntityEncoder(const EntityTableSet* tableSet, int codePage)
    : tableSet_(tableSet ? tableSet : DefaultEntityTableSet()) {
  SetCodePage(codePage);
}

void EntityEncoder::SetCodePage(int codePage) {
  explicitCodePage_ = codePage != -1;
  codePage_ = explicitCodePage_ ? codePage : DocumentDefaultCodePage();
  family_ = FamilyOf(codePage_);
  // A set without the wanted family falls back to its first entry. The count below must follow
  // each switch of tables, as the name search bisects exactly that many entries.
  tables_ = tableSet_;
  for (const EntityTableSet* t = tableSet_; t->family != -1; ++t) {
    if (t->family == family_) {
      tables_ = t;
      break;
    }
  }
  decodeCount_ = CountEntries(tables_->decode);
}

const EntityEntry* EntityEncoder::LookupEntity(std::u16string_view name) const {
  return FindEntityByName(tables_->decode, name, decodeCount_);
}

const EntityEntry* EntityEncoder::LookupEntity(std::u16string_view text, int pos) const {
  if (pos < 0) return nullptr;
  size_t end = static_cast<size_t>(pos);
  while (end < text.size() && end - pos <= kMaxEntityNameLength && IsNameChar(text[end])) ++end;
  if (end == static_cast<size_t>(pos) || end - pos > kMaxEntityNameLength) return nullptr;
  return LookupEntity(text.substr(pos, end - pos));
}

char32_t EntityEncoder::LookupEntityByCode(char32_t code) const {
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0xFFFD;
  // 0x80 becomes U+20AC, while the unassigned 0x81 maps to 0 and is answered as itself.
  if (char16_t mapped = Windows1252Char(code)) return mapped;
  return code;
}

const char16_t* EntityEncoder::EntityNameOf(char32_t ch) const { return NameOf(tables_->decode, ch); }

bool EntityEncoder::IsNameChar(char16_t ch) const { return IsAsciiAlnum(ch); }

bool EntityEncoder::EncodeInFamily(char32_t ch, CString& out) const {
  if (IsAsciiAlnum(ch) || ch == u' ' || (ch >= 0xD800 && ch <= 0xDFFF)) return false;
  if (const char16_t* name = NameOf(tables_->encode, ch)) {
    out += name;
    return true;
  }
  // Past the family's own names, only a character that code page 1252 lacks gets a reference:
  // U+20AC stays itself although the decode table names it, U+03B1 becomes alpha and U+4E2D
  // becomes #20013.
  if (family_ != kEntityFamily1252 || IsWindows1252Char(ch)) return false;
  if (const char16_t* name = EntityNameOf(ch)) {
    out += name;
  } else {
    AppendNumeric(out, ch);
  }
  return true;
}

bool EntityEncoder::EncodeChar(char32_t ch, CString& out) const {
  out.Empty();
  return EncodeInFamily(ch, out);
}

bool EntityEncoder::HasEntity(char32_t ch) const {
  CString scratch;
  return EncodeInFamily(ch, scratch);
}

int EntityEncoder::ExistingReferenceLength(std::u16string_view text, size_t pos) const {
  size_t i = pos + 1;
  if (i < text.size() && text[i] == u'#') {
    ++i;
    const bool hex = i < text.size() && (text[i] == u'x' || text[i] == u'X');
    if (hex) ++i;
    const size_t first = i;
    while (i < text.size() && i - first < 4 && (hex ? IsHexDigit(text[i]) : (text[i] >= u'0' && text[i] <= u'9'))) ++i;
    // A numeric reference needs its semicolon. With five digits, as in #12345, the scan stops
    // after four, finds a 5 here and answers 0, so the caller encodes the ampersand.
    if (i == first || i >= text.size() || text[i] != u';') return 0;
    return static_cast<int>(i + 1 - pos);
  }
  while (i < text.size() && i - pos <= kMaxEntityNameLength && IsNameChar(text[i])) ++i;
  if (i == pos + 1 || !LookupEntity(text.substr(pos + 1, i - pos - 1))) return 0;
  // The length leaves out a final semicolon, which the caller's loop then copies as an ordinary
  // character.
  return static_cast<int>(i - pos);
}

void EntityEncoder::EncodeText(std::u16string_view text, CString& out, bool asciiOnly, bool encodeAll) const {
  CString reference;
  for (size_t i = 0; i < text.size();) {
    const char16_t unit = text[i];
    // This test comes before the one for ampersands, so in this mode markup characters and
    // existing references pass through untouched. 127 is not below the limit and becomes #127.
    if (asciiOnly && unit < 127) {
      out += unit;
      ++i;
      continue;
    }
    if (!encodeAll && unit == u'&') {
      if (int length = ExistingReferenceLength(text, i)) {
        out += text.substr(i, length);
        i += length;
        continue;
      }
    }
    char32_t ch = unit;
    size_t units = 1;
    if (pl::IsHighSurrogate(unit) && i + 1 < text.size() && pl::IsLowSurrogate(text[i + 1])) {
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      ch = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      units = 2;
    }
    reference.Empty();
    bool encoded;
    if (asciiOnly) {
      encoded = true;
      if (const char16_t* name = EntityNameOf(ch)) {
        reference += name;
      } else {
        AppendNumeric(reference, ch);
      }
    } else {
      encoded = EncodeInFamily(ch, reference);
    }
    if (encoded) {
      out += u'&';
      out += reference;
      out += u';';
    } else {
      out += text.substr(i, units);
    }
    i += units;
  }
}

EntityEncoder& DocumentEntityEncoder() {
  // Built on the first call with the default code page of that moment; a later change of the
  // default reaches it only through SetCodePage. Callers share this one object, so such a call
  // affects them all.
  static EntityEncoder encoder(DefaultEntityTableSet(), -1);
  return encoder;
}
