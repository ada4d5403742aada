// Text, references, line ends and the markup of directives and verbatim runs.

#include <algorithm>

#include "engine/markup/entity_encoder.h"
#include "engine/markup/html_tag_rules.h"
#include "engine/markup/markup_writer.h"
#include "engine/markup/parser_context.h"
#include "engine/model/attr_ids.h"
#include "foundation/code_pages.h"
#include "platform/base/utf.h"
#include "platform/text/multibyte.h"

namespace {

bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// The character a numeric reference ("#65", "#x41") names, 0 when the
// digits are not one.
char32_t NumericCode(std::u16string_view digits) {
  // "x41" is read as hexadecimal: 4 * 16 + 1 = 65, the same as "65".
  const bool hex = !digits.empty() && (digits[0] == u'x' || digits[0] == u'X');
  if (hex) digits.remove_prefix(1);
  // Eight digits are the most that 32 bits hold in hexadecimal (FFFFFFFF), so the sum below cannot
  // overflow.
  if (digits.empty() || digits.size() > 8) return 0;
  char32_t code = 0;
  for (char16_t c : digits) {
    if (hex ? !IsHexDigit(c) : !(c >= u'0' && c <= u'9')) return 0;
    // Setting bit 0x20 turns "A" to "F" into lower case, so both cases give 10 to 15.
    const int d = c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10;
    code = code * (hex ? 16 : 10) + d;
  }
  return code;
}

// The text must be exactly this one character. Above 0xFFFF it is compared as a surrogate pair:
// 0x1F600 becomes D83D DE00.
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

}  // namespace

// Whether an entity run's kept name still stands for its text: a reference
// that decodes to it, or the literal source of a character that would
// otherwise be written as a reference. A run whose text was edited no
// longer matches and is written encoded.
static bool NameStandsFor(const EntityEncoder& encoder, std::u16string_view name, std::u16string_view text) {
  // A name that is no reference is the literal source and has to equal the text.
  if (name.size() < 2 || name[0] != u'&') return name == text;
  std::u16string_view body = name.substr(1);
  if (body.back() == u';') body.remove_suffix(1);
  if (!body.empty() && body[0] == u'#') {
    const char32_t code = NumericCode(body.substr(1));
    return code && MatchesChar(text, encoder.LookupEntityByCode(code));
  }
  const EntityEntry* entry = encoder.LookupEntity(body);
  // An unknown entity name is no reference either, so it stands only for its own literal
  // characters.
  return entry ? MatchesChar(text, static_cast<char32_t>(entry->code)) : name == text;
}

bool MarkupWriter::InEntityMap(char32_t ch) const {
  // The map ends at an entry with code -1; a null map holds nothing.
  for (const EntityEntry* e = settings_.entityMap; e && e->code != -1; ++e)
    if (static_cast<char32_t>(e->code) == ch) return true;
  return false;
}

bool MarkupWriter::CodePageHolds(char32_t ch) const {
  if (ch < 128 || !settings_.codePage || IsUnicodeCodePage(settings_.codePage)) return true;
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
  // The conversion reports through usedDefault that it had to put in a substitute, which means the
  // code page lacks the character.
  const int written = WideCharToMultiByte(settings_.codePage, 0, units, count, bytes, sizeof bytes, nullptr, &usedDefault);
  return written > 0 && !usedDefault;
}

bool MarkupWriter::NeedsReference(char32_t ch) {
  if ((settings_.options & kWriteAsciiOnly) && ch >= 127) return true;
  if (ch < 256) return ch == u'&' || ch == u'<' || InEntityMap(ch) || encoder_->HasEntity(ch) || !CodePageHolds(ch);
  if (!wideChecks_) return false;
  // Answers for characters from 256 up are worked out once and then reused, since the map, entity
  // and code page checks are repeated for each character of a text.
  auto [it, added] = referenceCache_.try_emplace(ch, false);
  if (added) it->second = InEntityMap(ch) || encoder_->HasEntity(ch) || !CodePageHolds(ch);
  return it->second;
}

void MarkupWriter::PutReference(char32_t ch) {
  out_ += u'&';
  // The caller's entity map goes before the encoder's names. Names in it carry neither "&" nor
  // ";", as both are added here.
  if (settings_.entityMap) {
    for (const EntityEntry* e = settings_.entityMap; e->code != -1; ++e) {
      if (static_cast<char32_t>(e->code) == ch) {
        out_.append(e->name);
        out_ += u';';
        return;
      }
    }
  }
  scratch_.Empty();
  if (settings_.options & kWriteAsciiOnly) {
    if (const char16_t* name = encoder_->EntityNameOf(ch)) {
      scratch_ = name;
    } else {
      // Without a name the decimal code is written: 233 becomes "&#233;".
      scratch_.AppendFormat(u"#%u", static_cast<unsigned>(ch));
    }
  } else if (!encoder_->EncodeChar(ch, scratch_)) {
    scratch_.AppendFormat(u"#%u", static_cast<unsigned>(ch));
  }
  out_.append(scratch_.View());
  out_ += u';';
}

// Line ends of every kind become the writer's; with raw set nothing else
// changes, otherwise characters that need it become references.
void MarkupWriter::PutEncoded(std::u16string_view text, bool raw) {
  const size_t n = text.size();
  // start marks the first character not yet written, so unchanged stretches are appended in one
  // piece. Class 0 is plain, 1 is a line end and 2 needs a reference.
  size_t start = 0;
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = text[i];
    int cls;
    if (c < 256) {
      cls = charClass_[c];
      if (cls == 2 && raw) cls = 0;
    } else {
      cls = !raw && NeedsReference(c) ? 2 : 0;
    }
    if (cls == 0) continue;
    out_.append(text.substr(start, i - start));
    if (cls == 1) {
      // CR LF is one line end: "a\r\nb" gets a single break.
      if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      PutLineBreak();
    } else if (pl::IsHighSurrogate(c) && i + 1 < n && pl::IsLowSurrogate(text[i + 1])) {
      // A surrogate pair is joined into one code, so D83D DE00 becomes a reference to 0x1F600
      // rather than two halves.
      PutReference(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      PutReference(c);
    }
    start = i + 1;
  }
  out_.append(text.substr(start));
}

void MarkupWriter::PutLines(std::u16string_view text) { PutEncoded(text, true); }

bool MarkupWriter::IsRawTextParent(const Run* parent) {
  if (!parent || (parent->kind != RUN_ELEMENT && parent->kind != RUN_OBJECT_ELEMENT)) return false;
  // The answer for the last parent is kept, because its texts are usually written one after
  // another. It is tied to the pointer alone, so the parent's tag must not change meanwhile.
  if (parent != rawParent_) {
    const DWORD flags = rules_->GetTagFormat(parent->tag).flags;
    rawParent_ = parent;
    // Raw text in which references are decoded on reading still has to be encoded.
    rawParentAnswer_ = (flags & kTagFormatRawText) && !(flags & kTagFormatDecodedRawText);
  }
  return rawParentAnswer_;
}

void MarkupWriter::PutText(const Run* run, int from, int to) {
  const TextRun* t = run->AsText();
  if (!t->text || from >= to) return;
  const std::u16string_view chars(t->text + from, to - from);
  if (settings_.textRendition) return RenditionText(run, chars);
  // The kept name stands for the whole text, so part of a run is written from its characters.
  const bool whole = from == 0 && to == t->length;
  if (run->tag == TEXT_ENTITY && whole) {
    const char16_t* name = run->internalAttrs.GetValue(ATTR_TEXT_ENTITY_NAME, nullptr);
    if (name && NameStandsFor(*encoder_, name, chars)) {
      out_.append(name);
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
    // A text that kept its "<?" gets neither opener nor closer from PutMarkup.
    return run->AsDirective()->markup.View().starts_with(u"<?") ? 0 : 2;
  }
  return 0;
}

// Declarations "<!" + text + ">", processing instructions "<?" + text + "?>"
// (a text that kept its brackets, or its "?", is not given them again),
// server blocks and verbatim runs as they stand. An unclosed directive gets
// no closer. to -1 writes the rest with the closer.
void MarkupWriter::PutMarkup(const Run* run, int from, int to) {
  if (settings_.textRendition) return;
  const std::u16string_view markup = run->AsDirective()->markup.View();
  const int prefix = MarkupPrefixLength(run);
  if (from == 0 && prefix) out_.append(run->tag == kDirectiveProcessingInstruction ? u"<?" : u"<!");
  const size_t end = to < 0 ? markup.size() : static_cast<size_t>(to);
  // Both ends are held to valid positions: from beyond the text, or beyond to, writes nothing
  // instead of failing in substr.
  PutLines(markup.substr(std::min<size_t>(from, markup.size()), end - std::min<size_t>(from, end)));
  // A part with a given end is not closed; the closer comes with the call that writes the rest.
  if (to >= 0 || !prefix || run->internalAttrs.GetValueId(ATTR_UNCLOSED_DIRECTIVE) != -1) return;
  if (run->tag == kDirectiveProcessingInstruction) {
    out_.append(markup.ends_with(u'?') ? u">" : u"?>");
  } else {
    out_ += u'>';
  }
}
