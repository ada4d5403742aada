/*
 * Finds a page's first title by running the markup tokenizer with this class as its handler. Both
 * entry points settle the encoder's code page, lend a ParserSource to Parse and take the pointer
 * back afterwards; the tokenizer draws characters through ReadFromSource and returns them through
 * PushBack. The tag handlers track the current tag and whether a title is open, Character and Text
 * collect what arrives meanwhile, and a false from a tag handler ends the run.
 */
#include "engine/markup/titles/title_parse_context.h"

#include "engine/markup/parser/doc_encoding_parse_context.h"
#include "engine/model/documents/parser_source.h"
#include "engine/model/names/tag_registry.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/markup_lexing/markup_tokenizer.h"

namespace {

CORVEL_TAG_ID TitleReaderTagId(std::u16string_view name) {
  // The lookup takes a bare pointer, and a view need not end in a null, so the name is copied
  // first.
  const CString tagName(name);
  return TagNameToId(tagName.GetString(), false);
}

// Start tags of body content: a title after them is not the page's.
bool StartsTitleReaderBody(CORVEL_TAG_ID id) {
  return id == TAG_BODY || id == TAG_DIV || id == TAG_H1 || id == TAG_P || id == TAG_TABLE;
}

}  // namespace

TitleParseContext::TitleParseContext(EntityEncoder* encoder) : IHTMLParserContext(encoder) {
  SetTextHandler(&TitleParseContext::ReadFromSource, this);
}

TitleParseContext::~TitleParseContext() = default;

bool TitleParseContext::ReadFromSource(void* owner, char16_t& ch) {
  auto* self = static_cast<TitleParseContext*>(owner);
  return self->source_ && self->source_->Next(ch);
}

CString TitleParseContext::GetTitleFromText(const CString& text) {
  if (encoder_ && encoder_->NeedsEncodingDetection()) {
    DocEncodingParseContext detector(nullptr);
    bool declared = false;
    const int codePage = detector.DetectTextEncoding(text.View(), declared);
    // Only a charset that the page declares replaces the caller's code page, and it must do so
    // before Parse, where entities are looked up.
    if (declared && codePage != -1) encoder_->SetCodePage(codePage);
  }
  ParserSource source;
  source.SetText(text.GetString(), text.GetLength());
  source_ = &source;
  CString title = Parse();
  // The source is a local of this call, so the pointer must not outlive it.
  source_ = nullptr;
  return title;
}

CString TitleParseContext::GetTitleFromSource(ParserSource& source, int codePage) {
  if (encoder_) encoder_->SetCodePage(codePage);
  source.Rewind();
  source_ = &source;
  CString title = Parse();
  source_ = nullptr;
  return title;
}

CString TitleParseContext::Parse() {
  inTitle_ = false;
  {
    MarkupTokenizer tokenizer(this, 0);
    tokenizer.Run();
  }
  return title_;
}

bool TitleParseContext::InServerMarkup() { return IsAppServerTagId(currentTag_); }

// Entities count only in the title's own text: markup nested in it keeps
// its references as written.
bool TitleParseContext::HasEntity(char32_t ch) { return InTitleElement() && encoder_ && encoder_->HasEntity(ch); }

bool TitleParseContext::LookupEntityByName(std::u16string_view name, EntityMatch& match) {
  if (!InTitleElement()) {
    match = EntityMatch();
    return false;
  }
  return IHTMLParserContext::LookupEntityByName(name, match);
}

char32_t TitleParseContext::LookupEntityByCode(char32_t code) {
  return InTitleElement() ? IHTMLParserContext::LookupEntityByCode(code) : 0;
}

const EntityEntry* TitleParseContext::LookupEntityAt(std::u16string_view text, int pos) {
  return InTitleElement() ? IHTMLParserContext::LookupEntityAt(text, pos) : nullptr;
}

bool TitleParseContext::StartTag(std::u16string_view name) {
  const CORVEL_TAG_ID id = TitleReaderTagId(name);
  currentTag_ = id;
  if (id == TAG_SCRIPT || id == TAG_STYLE) ++rawTextDepth_;
  if (StartsTitleReaderBody(id)) return false;
  // Markup nested in the title moves currentTag_ but leaves inTitle_ set, so its text is still
  // collected while its entities stay as written.
  if (id == TAG_TITLE) inTitle_ = true;
  return true;
}

bool TitleParseContext::EndTag(std::u16string_view name) {
  const CORVEL_TAG_ID id = TitleReaderTagId(name);
  if (id == currentTag_) currentTag_ = 0;
  // A stray end tag must not take the depth below zero, where InRawText and OutsideRawText would
  // both be false.
  if ((id == TAG_SCRIPT || id == TAG_STYLE) && rawTextDepth_ > 0) --rawTextDepth_;
  // An end tag with no title open does not stop the reading, so a real title after it is still
  // found.
  if (id == TAG_TITLE && inTitle_) {
    inTitle_ = false;
    return false;
  }
  return true;
}

int TitleParseContext::Character(char16_t ch) {
  if (inTitle_) title_.AppendChar(ch);
  return ch;
}

bool TitleParseContext::Text(std::u16string_view text) {
  if (inTitle_) title_ += text;
  return true;
}

bool TitleParseContext::PushBack(std::u16string_view text, int count) {
  return source_ && source_->PushBack(text.data(), count) != 0;
}
