// Text, references, line ends and the markup of directives and verbatim runs.

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <type_traits>

#include "engine/markup/writer/markup_writer.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/value_pool.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/markup_lexing/parser_context.h"
#include "platform/base/strings/utf.h"
#include "platform/text/multibyte.h"

namespace {

// What a name that is no reference stands for.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;

bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// The code a numeric reference's digits ("65", "x41") give, held at
// 0x110000 once past the last character; kNoCharacter when they are none.
char32_t NumericCode(std::u16string_view digits) {
  const bool hex = !digits.empty() && (digits[0] == u'x' || digits[0] == u'X');
  if (hex) digits.remove_prefix(1);
  if (digits.empty()) return kNoCharacter;
  char32_t code = 0;
  for (char16_t c : digits) {
    if (hex ? !IsHexDigit(c) : !(c >= u'0' && c <= u'9')) return kNoCharacter;
    const char32_t d = c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10;
    code = std::min<char32_t>(code * (hex ? 16 : 10) + d, 0x110000);
  }
  return code;
}

bool MatchesChar(std::u16string_view text, char32_t ch) {
  char16_t units[2];
  const size_t n = ch > 0xFFFF ? 2 : 1;
  if (n == 2) {
    units[0] = static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10));
    units[1] = static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF));
  } else {
    units[0] = static_cast<char16_t>(ch);
  }
  return text == std::u16string_view(units, n);
}

// The character a reference ("&name;", "&#65", "&#x41;") stands for as the
// parser decodes it; kNoCharacter when it is none.
char32_t ReferencedChar(const EntityEncoder& encoder, std::u16string_view name) {
  std::u16string_view body = name.substr(1);
  if (!body.empty() && body.back() == u';') body.remove_suffix(1);
  if (!body.empty() && body[0] == u'#') {
    const char32_t code = NumericCode(body.substr(1));
    return code == kNoCharacter ? code : encoder.LookupEntityByCode(code);
  }
  const EntityEntry* entry = encoder.LookupEntity(body);
  return entry ? static_cast<char32_t>(entry->code) : kNoCharacter;
}

// The first character from i on that is not written as itself by class
// (characters from 256 on only when wide); n when none.
size_t PlainRunEnd(const char16_t* chars, size_t i, size_t n, const unsigned char* classes, bool wide,
                   const MarkupQuickScan& quick) {
#if defined(__SSE2__)
  if (quick.usable) {
    constexpr size_t kQuickMarks = std::extent_v<decltype(MarkupQuickScan::marks)>;
    __m128i marks[kQuickMarks];
    for (size_t k = 0; k < kQuickMarks; ++k) marks[k] = _mm_set1_epi16(static_cast<short>(quick.marks[k]));
    for (; i + 8 <= n; i += 8) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
      __m128i hits = _mm_cmpeq_epi16(block, marks[0]);
      for (size_t k = 1; k < kQuickMarks; ++k) hits = _mm_or_si128(hits, _mm_cmpeq_epi16(block, marks[k]));
      if (const int mask = _mm_movemask_epi8(hits))
        return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask))) / 2;
    }
  }
#endif
  for (; i < n; ++i) {
    const char16_t c = chars[i];
    if (c < 256 ? classes[c] != 0 : wide) return i;
  }
  return n;
}

}  // namespace

// Whether an entity run's kept name still stands for its text: a reference
// that decodes to it, or the literal source of a character that would
// otherwise be written as a reference. A run whose text was edited no
// longer matches and is written encoded. Names are interned, so each is
// decoded once.
bool MarkupWriter::EntityNameStandsFor(int nameId, std::u16string_view text) {
  const std::u16string_view name = InternalPool::GetString(nameId, u"");
  if (name.size() < 2 || name[0] != u'&') return name == text;
  auto [it, added] = entityNames_.try_emplace(nameId, kNoCharacter);
  if (added) it->second = ReferencedChar(*encoder_, name);
  if (it->second != kNoCharacter) return MatchesChar(text, it->second);
  // A reference to an entity the page's DOCTYPE declares stands for the
  // value declared.
  const auto declared = declaredEntities_.find(std::u16string(name));
  return declared != declaredEntities_.end() ? declared->second == text : name == text;
}

void MarkupWriter::NoteDeclaredEntities(std::u16string_view doctype) {
  const auto isSpace = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  for (size_t at = doctype.find(u"<!ENTITY"); at != std::u16string_view::npos; at = doctype.find(u"<!ENTITY", at)) {
    at += 8;
    size_t i = at;
    while (i < doctype.size() && isSpace(doctype[i])) ++i;
    // Parameter entities serve the DTD only.
    if (i == at || i >= doctype.size() || doctype[i] == u'%') continue;
    const size_t nameStart = i;
    while (i < doctype.size() && !isSpace(doctype[i]) && doctype[i] != u'"' && doctype[i] != u'\'') ++i;
    const std::u16string_view name = doctype.substr(nameStart, i - nameStart);
    while (i < doctype.size() && isSpace(doctype[i])) ++i;
    // An external entity's text is not in the page.
    if (name.empty() || i >= doctype.size() || (doctype[i] != u'"' && doctype[i] != u'\'')) continue;
    const size_t close = doctype.find(doctype[i], i + 1);
    if (close == std::u16string_view::npos) break;
    std::u16string reference = u"&";
    reference.append(name).push_back(u';');
    // The first declaration of a name is the one that counts.
    declaredEntities_.try_emplace(std::move(reference), doctype.substr(i + 1, close - i - 1));
    at = close;
  }
}

bool MarkupWriter::InEntityMap(char32_t ch) const {
  for (const EntityEntry* e = settings_.entityMap; e && e->code != -1; ++e)
    if (static_cast<char32_t>(e->code) == ch) return true;
  return false;
}

namespace {

bool ConvertsWithoutDefault(int codePage, char32_t ch) {
  char16_t units[2];
  int count = 1;
  if (ch > 0xFFFF) {
    units[0] = static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10));
    units[1] = static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF));
    count = 2;
  } else {
    units[0] = static_cast<char16_t>(ch);
  }
  char bytes[16];
  BOOL usedDefault = FALSE;
  const int written = WideCharToMultiByte(codePage, 0, units, count, bytes, sizeof bytes, nullptr, &usedDefault);
  return written > 0 && !usedDefault;
}

// Which of the characters 128 to 255 a code page holds (all, for a code
// page not known): every writer asks for all of them as it starts, and a
// code page's table never changes, so each is converted once in the
// process. The last table asked for on a thread is answered without a lock.
const std::array<bool, 128>& HighLatinHeld(int codePage) {
  thread_local int lastCodePage = 0;
  thread_local const std::array<bool, 128>* last = nullptr;
  if (last && lastCodePage == codePage) return *last;
  static std::mutex guard;
  static std::map<int, std::array<bool, 128>> held;
  const std::lock_guard lock(guard);
  auto [it, added] = held.try_emplace(codePage);
  if (added) {
    const bool known = IsValidCodePage(codePage);
    for (char32_t ch = 128; ch < 256; ++ch) it->second[ch - 128] = !known || ConvertsWithoutDefault(codePage, ch);
  }
  lastCodePage = codePage;
  last = &it->second;
  return it->second;
}

}  // namespace

bool MarkupWriter::CodePageHolds(char32_t ch) const {
  if (ch < 128 || IsUnicodeCodePage(settings_.codePage)) return true;
  if (ch < 256) return HighLatinHeld(settings_.codePage)[ch - 128];
  return !IsValidCodePage(settings_.codePage) || ConvertsWithoutDefault(settings_.codePage, ch);
}

// "&" and "<", and what the target cannot hold; the entity map's characters
// and, in ASCII-only writing, everything from 127 on.
bool MarkupWriter::NeedsReference(char32_t ch) {
  if ((settings_.options & kWriteAsciiOnly) && ch >= 127) return true;
  if (ch < 256) return ch == u'&' || ch == u'<' || InEntityMap(ch) || !CodePageHolds(ch);
  if (!wideChecks_) return false;
  auto [it, added] = referenceCache_.try_emplace(ch, false);
  if (added) it->second = InEntityMap(ch) || !CodePageHolds(ch);
  return it->second;
}

// Named where a name exists, else numeric.
void MarkupWriter::PutReference(char32_t ch) {
  out_ += u'&';
  const char16_t* name = nullptr;
  for (const EntityEntry* e = settings_.entityMap; e && e->code != -1 && !name; ++e)
    if (static_cast<char32_t>(e->code) == ch) name = e->name;
  if (!name) name = encoder_->EntityNameOf(ch);
  if (name) {
    out_.append(name);
  } else {
    scratch_.Empty();
    scratch_.AppendFormat(u"#%u", static_cast<unsigned>(ch));
    out_.append(scratch_.View());
  }
  out_ += u';';
}

// Line ends of every kind become the writer's; with raw set nothing else
// changes, otherwise characters that need it become references.
void MarkupWriter::PutEncoded(std::u16string_view text, bool raw) {
  const unsigned char* classes = raw ? rawClass_ : charClass_;
  const bool wide = !raw && wideChecks_;
  const MarkupQuickScan& quick = raw ? rawQuickScan_ : textQuickScan_;
  const char16_t* chars = text.data();
  const size_t n = text.size();
  size_t start = 0;
  for (size_t i = PlainRunEnd(chars, 0, n, classes, wide, quick); i < n;
       i = PlainRunEnd(chars, i, n, classes, wide, quick)) {
    const char16_t c = chars[i];
    const int cls = c < 256 ? int{classes[c]} : NeedsReference(c) ? int{kClassReference} : int{kClassPlain};
    if (cls == kClassPlain) {
      ++i;
      continue;
    }
    out_.append(chars + start, i - start);
    if (cls == kClassLineEnd) {
      if (c == u'\r' && i + 1 < n && chars[i + 1] == u'\n') ++i;
      PutLineBreak();
    } else if (cls == kClassZero) {
      out_ += u'\uFFFD';
    } else if (pl::IsHighSurrogate(c) && i + 1 < n && pl::IsLowSurrogate(chars[i + 1])) {
      PutReference(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (chars[i + 1] - 0xDC00));
      ++i;
    } else {
      PutReference(c);
    }
    start = ++i;
    HandOnFullChunk();
  }
  out_.append(chars + start, n - start);
}

void MarkupWriter::PutLines(std::u16string_view text) { PutEncoded(text, true); }

bool MarkupWriter::IsRawTextParent(const Run* parent) {
  if (!parent || (parent->kind != RUN_ELEMENT && parent->kind != RUN_OBJECT_ELEMENT)) return false;
  const bool builtIn = parent->tag >= 0 && parent->tag < kBuiltInTagCount;
  if (builtIn && rawByTag_[parent->tag] >= 0) return rawByTag_[parent->tag];
  const DWORD flags = rules_->GetTagFormat(parent->tag).flags;
  const bool raw = (flags & kTagFormatRawText) && !(flags & kTagFormatDecodedRawText);
  if (builtIn) rawByTag_[parent->tag] = raw;
  return raw;
}

void MarkupWriter::PutText(const Run* run, int from, int to) {
  const TextRun* t = run->AsText();
  if (!t->text || from >= to) return;
  const std::u16string_view chars(t->text + from, to - from);
  if (settings_.textRendition) return RenditionText(run, chars);
  const bool whole = from == 0 && to == t->length;
  if (run->tag == TEXT_ENTITY && whole) {
    const int nameId = run->internalAttrs.GetValueId(ATTR_TEXT_ENTITY_NAME);
    if (nameId != -1 && EntityNameStandsFor(nameId, chars)) {
      out_.append(InternalPool::GetString(nameId, u""));
      return;
    }
  }
  const bool raw = (settings_.options & kWriteSourceOnly) ||
                   run->internalAttrs.GetValueId(ATTR_EMIT_WITHOUT_ENTITY_ENCODING) != -1 ||
                   IsRawTextParent(run->parent);
  PutEncoded(chars, raw);
}

int MarkupWriter::MarkupPrefixLength(const Run* run) {
  if (run->kind != RUN_DIRECTIVE) return 0;
  if (run->tag == kDirectiveDeclaration || run->tag == kDirectiveDeclarationAlt) return 2;
  if (run->tag == kDirectiveProcessingInstruction) {
    return run->AsDirective()->markup.View().starts_with(u"<?") ? 0 : 2;
  }
  return 0;
}

// Declarations "<!" + text + ">", processing instructions "<?" + text + "?>"
// (one that kept its brackets, as HTML reads "<?...>", as it stands),
// server blocks and verbatim runs as they stand. An unclosed directive gets
// no closer. to -1 writes the rest with the closer.
void MarkupWriter::PutMarkup(const Run* run, int from, int to) {
  if (settings_.textRendition) return;
  const std::u16string_view markup = run->AsDirective()->markup.View();
  const int prefix = MarkupPrefixLength(run);
  if (from == 0 && run->tag != kDirectiveProcessingInstruction && markup.size() > 7 &&
      CString(markup.substr(0, 7)).CompareNoCase(u"DOCTYPE") == 0) {
    NoteDeclaredEntities(markup);
  }
  if (from == 0 && prefix) out_.append(run->tag == kDirectiveProcessingInstruction ? u"<?" : u"<!");
  const size_t end = to < 0 ? markup.size() : static_cast<size_t>(to);
  PutLines(markup.substr(std::min<size_t>(from, markup.size()), end - std::min<size_t>(from, end)));
  if (to >= 0 || !prefix || run->internalAttrs.GetValueId(ATTR_UNCLOSED_DIRECTIVE) != -1) return;
  if (run->tag == kDirectiveProcessingInstruction) {
    out_.append(u"?>");
  } else {
    out_ += u'>';
  }
}
