// The tokenizer's questions and its text and tag events in HTMLParserContext.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/markup/parser/character_references.h"
#include "engine/markup/parser/held_text.h"
#include "engine/markup/parser/html_parser_context.h"
#include "engine/markup/parser/structure_slot.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/pair_table.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/runs/value_pool.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "foundation/encodings/declared_encoding.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/markup_lexing/block_stops.h"
#include "foundation/markup_lexing/custom_tags.h"
#include "foundation/markup_lexing/markup_tokenizer.h"
#include "foundation/markup_lexing/server_markup_delimiters.h"
#include "foundation/markup_lexing/tag_source_text.h"

namespace {

constexpr int kLineBreakLF = 10;
constexpr int kLineBreakCR = 13;
constexpr int kLineBreakCRLF = 3338;

// Neither a line end, a control character nor one the writer would encode.
bool NeedsNoCare(char16_t ch) { return ch >= u' ' && ch != u'&' && ch != u'<'; }

// Appended as it stands once the text's line ends are known and no CR waits
// for its LF: all but NUL, CR, the characters the writer would encode and,
// before the first line end, LF.
bool AppendsAsIs(char16_t ch, bool lineEndsKnown) {
  return ch != 0 && ch != u'\r' && ch != u'&' && ch != u'<' && (ch != u'\n' || lineEndsKnown);
}

// How many characters from the start are appended as they stand; eight at a
// time where the processor reads them so. Without a CR or NUL in what was
// read, only the characters the writer would encode (and, before the first
// line end, LF) are looked for.
size_t AsIsLength(const char16_t* chars, size_t size, bool lineEndsKnown, bool crOrNulRead) {
  static constexpr BlockStops kStops[2][2] = {
      {BlockStops(u"&<\n"), BlockStops(std::u16string_view(u"&<\n\r\0", 5))},
      {BlockStops(u"&<"), BlockStops(std::u16string_view(u"&<\r\0", 4))},
  };
  size_t at = kStops[lineEndsKnown][crOrNulRead].Skip(chars, 0, size);
  while (at < size && AppendsAsIs(chars[at], lineEndsKnown)) ++at;
  return at;
}

// The index of the first CR or NUL, or the size; eight at a time where the
// processor reads them so.
size_t FirstCROrNul(std::u16string_view text) {
  static constexpr BlockStops kCROrNul(std::u16string_view(u"\r\0", 2));
  size_t at = kCROrNul.Skip(text.data(), 0, text.size());
  while (at < text.size() && text[at] != u'\r' && text[at] != 0) ++at;
  return at;
}

std::u16string DecimalText(int value) {
  std::u16string text;
  for (char c : std::to_string(value)) text.push_back(static_cast<char16_t>(c));
  return text;
}

// The closing quote a value's source form calls for, or none.
std::u16string_view ClosingQuote(std::u16string_view sourceText, bool hasValue) {
  if (!hasValue || !EndsWithQuote(sourceText)) return {};
  return sourceText.substr(sourceText.size() - 1);
}

}  // namespace

// ---- questions --------------------------------------------------------------

bool HTMLParserContext::IsLiteralMode() const {
  if (inCData_ || (flags_ & (kParsePlainText | kParseStyleSheet))) return true;
  return !open_.empty() && open_.back().literal;
}

bool HTMLParserContext::InRawText() {
  if (flags_ & (kParsePlainText | kParseStyleSheet)) return true;
  return open_.size() > 1 && open_.back().literal && open_.back().tag != CDataTagId();
}

bool HTMLParserContext::OutsideRawText() { return !InRawText(); }

bool HTMLParserContext::InServerMarkup() { return (inStartTag_ && tagIsAppServer_) || serverOutputDepth_ > 0; }

bool HTMLParserContext::IsLiteralText() { return IsLiteralMode(); }

bool HTMLParserContext::HasEntity(char32_t ch) { return !IsLiteralMode() && IHTMLParserContext::HasEntity(ch); }

// ---- text -------------------------------------------------------------------

// Line ends are held as LF (the first one the text uses is remembered) and
// NUL as U+FFFD, which attribute and name texts could not hold.
std::u16string_view HTMLParserContext::Normalized(std::u16string_view text, std::u16string& buffer) {
  const size_t first = FirstCROrNul(text);
  if (!lineBreakMode_) {
    const size_t lf = text.find(u'\n');
    const size_t cr = text.find(u'\r');
    if (lf < cr) {
      lineBreakMode_ = kLineBreakLF;
    } else if (cr != std::u16string_view::npos) {
      lineBreakMode_ = cr + 1 < text.size() && text[cr + 1] == u'\n' ? kLineBreakCRLF : kLineBreakCR;
    }
  }
  if (first == text.size()) return text;
  buffer.assign(text.substr(0, first));
  AppendHeldText(text.substr(first), buffer);
  return buffer;
}

// A text as the tokenizer read it (a name, a source form, a raw value, a
// trailer) stands as it is once the line ends are known and nothing read
// held a CR or NUL.
std::u16string_view HTMLParserContext::NormalizedRead(std::u16string_view text, std::u16string& buffer) {
  if (lineBreakMode_ > 0 && readsDirectly_ && activeTokenizer_ && activeTokenizer_->ReadNoCROrNul()) return text;
  return Normalized(text, buffer);
}

int HTMLParserContext::Character(char16_t ch) { return AppendCharacter(ch) ? ch : kStopParse; }

bool HTMLParserContext::TakesTextStretches() { return true; }

// The same as a Character for each, with the characters that need no care
// appended a stretch at a time.
bool HTMLParserContext::Text(std::u16string_view text) {
  const char16_t* chars = text.data();
  const bool crOrNulRead = !(readsDirectly_ && activeTokenizer_ && activeTokenizer_->ReadNoCROrNul());
  // Read straight from the tokenizer with the line ends known and no CR or
  // NUL read, a text holds nothing that needs care: "&" and "<" end the
  // tokenizer's stretches of text, except in literal text, where they stand
  // as they are, and in hash expressions, which server markup alone reads.
  if (!afterCR_ && lineBreakMode_ > 0 && !crOrNulRead && (IsLiteralMode() || !InServerMarkup())) {
    text_.append(text);
    return true;
  }
  for (size_t i = 0; i < text.size();) {
    if (!afterCR_ && lineBreakMode_ != -kLineBreakCR) {
      const size_t plain = AsIsLength(chars + i, text.size() - i, lineBreakMode_ > 0, crOrNulRead);
      text_.append(chars + i, plain);
      i += plain;
      if (i == text.size()) break;
    }
    if (!AppendCharacter(chars[i++])) return false;
  }
  return true;
}

// False when a run cannot be made.
bool HTMLParserContext::AppendCharacter(char16_t ch) {
  // Most characters of a page need none of the line-end and reference care
  // below.
  if (NeedsNoCare(ch) && !afterCR_ && lineBreakMode_ != -kLineBreakCR) {
    text_.push_back(ch);
    return true;
  }
  if (ch == u'\n') {
    if (afterCR_) {
      afterCR_ = false;
      if (lineBreakMode_ == -kLineBreakCR) lineBreakMode_ = kLineBreakCRLF;
      return true;
    }
    if (!lineBreakMode_) lineBreakMode_ = kLineBreakLF;
  } else if (lineBreakMode_ == -kLineBreakCR) {
    lineBreakMode_ = kLineBreakCR;
  }
  afterCR_ = false;
  if (ch == 0) ch = u'\uFFFD';
  if (ch == u'\r') {
    afterCR_ = true;
    // Decided by the character after it.
    if (!lineBreakMode_) lineBreakMode_ = -kLineBreakCR;
    ch = u'\n';
  } else if ((ch == u'&' || ch == u'<') && !IsLiteralText()) {
    // The writer would encode these; as references named by themselves they
    // are written back as they stand.
    const char16_t literal[1] = {ch};
    return FlushPendingText() && AddEntityRun(std::u16string_view(literal, 1), std::u16string_view(literal, 1));
  }
  text_.push_back(ch);
  return true;
}

bool HTMLParserContext::FlushText() { return FlushPendingText(); }

bool HTMLParserContext::FlushPendingText() {
  // A CDATA section read as a declaration gathers its text to its end.
  if (inCData_) return true;
  if (lineBreakMode_ == -kLineBreakCR) lineBreakMode_ = kLineBreakCR;
  afterCR_ = false;
  if (text_.empty()) return true;
  if (open_.back().decodesReferences) {
    const bool ok = AddDecodedRawText(text_);
    text_.clear();
    return ok;
  }
  Run* run = MakeTextRun(text_, IsLiteralMode());
  text_.clear();
  if (!run) return !factory_;
  return HandleTextRun(run);
}

Run* HTMLParserContext::MakeTextRun(std::u16string_view text, bool literal) {
  Run* run = NewTextRun();
  if (!run) return nullptr;
  if (!run->SetFirstText(text)) {
    FreeRun(run);
    return nullptr;
  }
  if (literal) {
    SetInternal(run, ATTR_EMIT_WITHOUT_ENTITY_ENCODING, u"1");
    if (open_.back().tag == CDataTagId()) SetInternal(run, ATTR_XML_CDATA_TAG, u"1");
  }
  return run;
}

bool HTMLParserContext::HandleTextRun(Run* textRun) {
  if (textRun->tag != TEXT_BLANK) CloseForPlacement(TAG_CONTENT_CDATA);
  Append(textRun);
  return true;
}

bool HTMLParserContext::EntityReference(std::u16string_view decoded, std::u16string_view asWritten, int) {
  if (!FlushPendingText()) return false;
  return AddEntityRun(decoded, asWritten);
}

bool HTMLParserContext::AddEntityRun(std::u16string_view decoded, std::u16string_view asWritten) {
  Run* run = MakeTextRun(decoded, false);
  if (!run) return !factory_;
  run->tag = TEXT_ENTITY;
  SetInternal(run, ATTR_TEXT_ENTITY_NAME, NormalizedRead(asWritten, formBuffer_));
  return HandleTextRun(run);
}

// Raw text whose references count (TEXTAREA): written back as it stands,
// with each reference a run of its own that holds the character.
bool HTMLParserContext::AddDecodedRawText(std::u16string_view text) {
  if (!encoder_) {
    Run* run = MakeTextRun(text, true);
    return run ? HandleTextRun(run) : !factory_;
  }
  size_t start = 0;
  for (size_t i = text.find(u'&'); i != std::u16string_view::npos; i = text.find(u'&', i + 1)) {
    const DecodedReference ref = DecodeReferenceAt(text, i, *encoder_);
    if (!ref.length) continue;
    if (i > start) {
      Run* run = MakeTextRun(text.substr(start, i - start), true);
      if (!run || !HandleTextRun(run)) return !factory_;
    }
    if (!AddEntityRun(std::u16string_view(ref.text, ref.units), text.substr(i, ref.length))) return false;
    start = i + ref.length;
    i = start - 1;
  }
  if (start < text.size()) {
    Run* run = MakeTextRun(text.substr(start), true);
    if (!run || !HandleTextRun(run)) return !factory_;
  }
  return true;
}

// ---- start tags ---------------------------------------------------------------

// A name that holds server markup ("option<% if x %> selected<% end %>")
// names the tag written before it.
int HTMLParserContext::TagIdOf(std::u16string_view name, KnownName** held) {
  if (held) *held = nullptr;
  if (name.empty()) return LookUpTagId(name);
  KnownName& known = KnownNameSlot(knownTagNames_, name);
  if (!(known.id && known.name == name)) {
    const int id = LookUpTagId(name);
    if (id > 0 && id < kBuiltInTagCount) Remember(known, name, id);
    if (!(known.id == id && known.name == name)) return id;
  }
  if (held) *held = &known;
  return known.id;
}

int HTMLParserContext::FormIdOf(KnownName& known) {
  if (known.formId == kNoValue) known.formId = InternalPool::Intern(known.name.c_str());
  return known.formId;
}

void HTMLParserContext::ForgetKnownNames() {
  for (KnownNames* names : {&knownTagNames_, &knownAttrNames_}) {
    for (KnownName& known : *names) {
      known.id = 0;
      if (known.formId != kNoValue) InternalPool::Release(known.formId);
      known.formId = kNoValue;
    }
  }
}

HTMLParserContext::KnownName& HTMLParserContext::KnownNameSlot(KnownNames& names, std::u16string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char16_t c : name) hash = (hash ^ c) * 16777619u;
  return names[hash % names.size()];
}

// A name Normalized would change (or learn the line ends from) is not kept.
void HTMLParserContext::Remember(KnownName& known, std::u16string_view name, int id) {
  if (name.find_first_of(std::u16string_view(u"\r\n\0", 3)) != name.npos) return;
  if (known.formId != kNoValue) InternalPool::Release(known.formId);
  known.formId = kNoValue;
  known.name.assign(name);
  known.id = id;
}

int HTMLParserContext::LookUpTagId(std::u16string_view name) {
  name = Normalized(name, nameBuffer_);
  const ServerMarkupDelimiterTrie& delimiters = ServerMarkupDelimiters();
  for (size_t i = 1; i < name.size(); ++i) {
    if (delimiters.IsStartChar(name[i]) && delimiters.Match(name, i, 1)) {
      name = name.substr(0, i);
      break;
    }
  }
  scratch_.assign(name);
  return TagNameToId(scratch_.c_str(), caseSensitive_);
}

void HTMLParserContext::SetInternal(Run* run, int attrId, std::u16string_view value) {
  scratch_.assign(value);
  run->internalAttrs.SetString(attrId, scratch_.c_str());
}

bool HTMLParserContext::NoteTagInternal(int attrId, std::u16string_view value) {
  const int id = internalValues_.Intern(value);
  if (id == kNoValue) return false;
  if (attrId < 0) {
    InternalPool::Release(id);
    return false;
  }
  for (std::pair<int, int>& pair : tagInternal_) {
    if (pair.first != attrId) continue;
    InternalPool::Release(pair.second);
    pair.second = id;
    return true;
  }
  tagInternal_.emplace_back(attrId, id);
  return true;
}

bool HTMLParserContext::AttachTagInternal() {
  if (tagInternal_.empty()) return true;
  bool ok = true;
  if (tag_->internalAttrs.IsEmpty() && tagInternal_.size() == 1) {
    // Held in the table's own word; an empty table takes it without fail.
    ok = tag_->internalAttrs.SetValueId(tagInternal_[0].first, tagInternal_[0].second) != 0;
  } else if (tag_->internalAttrs.IsEmpty()) {
    InternalPair* table = InternalTable::AllocPairs(static_cast<int>(tagInternal_.size()) + 1);
    if (!table) {
      DropTagInternal();
      return false;
    }
    InternalPair* out = table;
    for (const auto& [attrId, valueId] : tagInternal_) *out++ = {attrId, valueId};
    *out = {static_cast<int>(kPairEnd), 0};
    tag_->internalAttrs.Adopt(table);
  } else {
    for (const auto& [attrId, valueId] : tagInternal_) ok = tag_->internalAttrs.SetValueId(attrId, valueId) && ok;
  }
  tagInternal_.clear();
  return ok;
}

void HTMLParserContext::DropTagInternal() {
  for (const auto& pair : tagInternal_) InternalPool::Release(pair.second);
  tagInternal_.clear();
  for (const AttrEntry& entry : tagAttrs_) {
    ValuePool::Release(entry.value);
    ValuePool::Release(entry.extra);
  }
  tagAttrs_.clear();
}

bool HTMLParserContext::AttachTagAttrs() {
  if (!tag_->attrs.AdoptEntries(tagAttrs_.data(), static_cast<int>(tagAttrs_.size()))) return false;
  tagAttrs_.clear();
  return true;
}

bool HTMLParserContext::StartTag(std::u16string_view name) {
  inStartTag_ = true;
  KnownName* known;
  tagId_ = TagIdOf(name, &known);
  const TagFacts facts = FactsOf(tagId_);
  tagIsAppServer_ = facts.appServer;
  const std::u16string_view written = known ? name : NormalizedRead(name, nameBuffer_);
  if (!readsDirectly_) tagSource_.assign(u"<").append(written);
  trailer_.clear();
  collectingTrailer_ = false;
  DropTagInternal();
  if (tag_ && !tag_->IsLinked()) FreeRun(tag_);
  tag_ = nullptr;
  if (!factory_) return true;
  tag_ = facts.empty ? factory_->CreateEmptyTag(tagId_, nullptr, nullptr, false)
                     : factory_->CreateElement(tagId_, nullptr, nullptr);
  if (!tag_) return false;
  // Kept always: a name without it is written in the profile's case.
  const int formId = known ? FormIdOf(*known) : kNoValue;
  if (formId == kNoValue) {
    NoteTagInternal(ATTR_ORIG_START_TAG_NAME, written);
  } else {
    tagInternal_.emplace_back(ATTR_ORIG_START_TAG_NAME, InternalPool::AddRef(formId));
  }
  return true;
}

int HTMLParserContext::AttrIdOf(std::u16string_view name) {
  KnownName* known = name.empty() ? nullptr : &KnownNameSlot(knownAttrNames_, name);
  if (known && known->id && known->name == name) return known->id;
  scratch_.assign(Normalized(name, nameBuffer_));
  const int id = AttrNameToId(scratch_.c_str(), caseSensitive_, true);
  if (known && id > 0 && id < kBuiltInAttrCount) Remember(*known, name, id);
  return id;
}

bool HTMLParserContext::SetAttribute(std::u16string_view name, std::u16string_view value,
                                     std::u16string_view sourceText, std::u16string_view rawValue, bool hasValue) {
  const std::u16string_view closingQuote = ClosingQuote(sourceText, hasValue);
  if (!readsDirectly_) tagSource_.append(sourceText).append(rawValue).append(closingQuote);
  if (!tag_) return true;
  const int attrId = AttrIdOf(name);
  // The second occurrence of a name and all after it are kept as written,
  // as is a name ending in a quote (its form would read as quoting a value).
  const auto same = [attrId](const AttrEntry& entry) { return entry.id == attrId; };
  if (!collectingTrailer_ && ((attrId >= 0 && std::any_of(tagAttrs_.begin(), tagAttrs_.end(), same)) ||
                              (!hasValue && EndsWithQuote(sourceText))))
    collectingTrailer_ = true;
  if (collectingTrailer_) {
    trailer_.append(sourceText).append(rawValue).append(closingQuote);
    return true;
  }
  if (!NoteTagInternal(attrId, NormalizedRead(sourceText, formBuffer_))) return false;
  // Written without references, the value is its own raw form: one entry of
  // the markup-value pool serves as both. Otherwise the raw form goes to the
  // second pool.
  const bool asWritten = (value.data() == rawValue.data() && value.size() == rawValue.size()) || value == rawValue;
  // Decoded references may make a CR.
  const std::u16string_view decoded = asWritten ? NormalizedRead(value, valueBuffer_) : Normalized(value, valueBuffer_);
  const int valueId = markupValues_.Intern(decoded);
  if (valueId == kNoValue) return false;
  const int extraId =
      asWritten ? ValuePool::AddRef(valueId) : secondValues_.Intern(NormalizedRead(rawValue, rawBuffer_));
  if (extraId == kNoValue) {
    ValuePool::Release(valueId);
    return false;
  }
  // Added in the order written: the entries are not marked for sorting.
  if (attrId < 0) {
    ValuePool::Release(valueId);
    ValuePool::Release(extraId);
    return false;
  }
  tagAttrs_.push_back({attrId, valueId, extraId});
  if (tagId_ == TAG_META) ReadCharsetAttribute(attrId, decoded);
  return true;
}

void HTMLParserContext::ReadCharsetAttribute(int attrId, std::u16string_view value) {
  CString name;
  int codePage = -1;
  if (attrId == ATTR_CONTENT) {
    if (!SniffCharsetDeclaration(CString(value), name, codePage)) return;
  } else if (attrId == ATTR_CHARSET) {
    codePage = GetEncodingTable().CodePageForName(CString(value));
    if (codePage <= 0) return;
  } else {
    return;
  }
  NoteCharset(codePage);
}

bool HTMLParserContext::EndStartTag(std::u16string_view trailer, int flags) {
  inStartTag_ = false;
  const bool ok = FinishStartTag(trailer, flags);
  tag_ = nullptr;
  return ok;
}

// The start tag as written, without its ">". Read straight from the
// tokenizer it is the text it read; through a filter it is put together
// from the events, which the filter may have changed.
std::u16string_view HTMLParserContext::StartTagSource(int flags) const {
  if (!readsDirectly_) return tagSource_;
  std::u16string_view read = activeTokenizer_->StartTagText();
  if (!(flags & kTagEndMissing) && read.ends_with(u'>')) read.remove_suffix(1);
  return read;
}

bool HTMLParserContext::FinishStartTag(std::u16string_view trailer, int flags) {
  if (!readsDirectly_) {
    if ((flags & kTagEndQuoteUnclosed) && EndsWithQuote(tagSource_)) tagSource_.pop_back();
    tagSource_.append(trailer);
  }
  if (flags & kTagEndMissing) {
    // The input ended inside the tag: kept as written.
    DropTagInternal();
    if (tag_) FreeRun(tag_);
    tag_ = nullptr;
    if (factory_)
      InsertInvalidMarkupRun(Normalized(StartTagSource(flags), formBuffer_), kInvalidUnterminatedTag, tagId_);
    return true;
  }
  if (!tag_) {
    const bool empty = (rules_->GetTagFormat(tagId_).flags & kTagFormatEmpty) && !xml_;
    if (!factory_ && !empty && !EndsWithSlash(trailer)) Push(nullptr, tagId_, false);
    return true;
  }
  if (collectingTrailer_) {
    if ((flags & kTagEndQuoteUnclosed) && EndsWithQuote(trailer_)) trailer_.pop_back();
    trailer_.append(trailer);
    NoteTagInternal(ATTR_START_TAG_TRAILER, Normalized(trailer_, formBuffer_));
  } else if (!trailer.empty()) {
    NoteTagInternal(ATTR_START_TAG_TRAILER, NormalizedRead(trailer, formBuffer_));
  }
  if (tagId_ == TAG_SCRIPT) NoteTagInternal(ATTR_LINE_NUMBER, DecimalText(CurrentLine()));
  if (!AttachTagAttrs()) {
    DropTagInternal();
    return false;
  }
  if (!AttachTagInternal()) return false;
  if (tag_->kind == RUN_ELEMENT && EndsWithSlash(trailer)) {
    tag_ = ToEmptyTag(tag_);
    if (!tag_) return false;
  }
  if (tagId_ == TAG_STYLE || tagId_ == TAG_LINK) parsedStyleSources_ = true;
  const int slot = StructureSlot(tagId_);
  if (slot >= 0 && !xml_) {
    if (structure_[slot]) return MergeDuplicateStructure(tag_);
    structure_[slot] = tag_;
  }
  return PlaceStartTag(tag_);
}

Run* HTMLParserContext::ToEmptyTag(Run* element) {
  Run* empty = factory_->CreateEmptyTag(element->tag, &element->attrs, &element->internalAttrs, false);
  FreeRun(element);
  return empty;
}

bool HTMLParserContext::PlaceStartTag(Run* run) {
  CloseForPlacement(run->tag);
  Append(run);
  if (run->kind == RUN_ELEMENT) {
    Push(run, run->tag, false);
    // As AttachTagInternal made it: exactly its pairs, or one in the word.
    open_.back().fittedTable = run->internalAttrs.word;
  } else {
    FinishElement(run);
  }
  return true;
}

// A second HTML, HEAD or BODY start tag: the fix-up gives its attributes to
// the first (where the first has none of the name) and drops it; otherwise
// it is kept as written, rejected.
bool HTMLParserContext::MergeDuplicateStructure(Run* run) {
  Run* first = structure_[StructureSlot(run->tag)];
  std::u16string markup(StartTagSource(0));
  markup += u'>';
  if (Fix(kFixDuplicateStructure)) {
    const AttrEntry* cursor = run->attrs.entries;
    int attrId, valueId, extraId;
    while (AttrList::NextEntryEx(cursor, &attrId, &valueId, &extraId)) {
      if (first->attrs.Lookup(attrId, kNoValue) != kNoValue) continue;
      const int extra = extraId == kNoValue ? kNoValue : ValuePool::AddRef(extraId);
      first->attrs.SetValueId(attrId, ValuePool::AddRef(valueId), extra);
      if (const char16_t* form = run->internalAttrs.GetValue(attrId, nullptr))
        first->internalAttrs.SetString(attrId, form);
    }
    NoteRewrite(kInvalidDuplicateStructure, CString(Normalized(markup, formBuffer_)));
  } else {
    InsertInvalidMarkupRun(Normalized(markup, formBuffer_), kInvalidDuplicateStructure, run->tag);
  }
  FreeRun(run);
  return true;
}

// ---- end tags -----------------------------------------------------------------

bool HTMLParserContext::EndTag(std::u16string_view name) {
  KnownName* known;
  endTagId_ = TagIdOf(name, &known);
  endFormId_ = known ? FormIdOf(*known) : kNoValue;
  // A remembered name stays in its slot until the next tag's name is looked up.
  endWritten_ = known ? std::u16string_view(known->name) : endName_.assign(NormalizedRead(name, nameBuffer_));
  return true;
}

bool HTMLParserContext::EndEndTag(std::u16string_view trailer, int flags) {
  if (flags & kTagEndMissing) {
    std::u16string markup(u"</");
    markup.append(endWritten_).append(trailer);
    if (factory_) InsertInvalidMarkupRun(Normalized(markup, formBuffer_), kInvalidUnterminatedTag, endTagId_);
    return true;
  }
  const int tag = endTagId_;
  if (!factory_) {
    if (open_.size() > 1 && open_.back().tag == tag) Pop();
    return true;
  }
  // Most end tags close right after their name; a trailer is copied, as the
  // closing may use the buffers it was normalised in.
  if (trailer.empty()) {
    CloseByEndTag(tag, endWritten_, endFormId_, {});
    return true;
  }
  std::u16string trailerCopy(NormalizedRead(trailer, formBuffer_));
  CloseByEndTag(tag, endWritten_, endFormId_, trailerCopy);
  return true;
}

// ---- the end ------------------------------------------------------------------

bool HTMLParserContext::EndOfInput() {
  FlushPendingText();
  while (open_.size() > 1) CloseImplicitly();
  UnwrapUnclosed();
  return true;
}
