/*
 * Detects a code page by tokenizing a source and watching the callbacks for a declaration. The two
 * public entry points attach a temporary source, share one detection routine and drop the source
 * again. Tag callbacks remember the last start tag and count open script, style and server output
 * elements, so that attributes can be tied to a meta tag and the tokenizer can ask what kind of
 * text it is in. When no usable declaration turns up, the source itself is asked for a guess.
 */
#include "engine/markup/parser/doc_encoding_parse_context.h"

#include "engine/model/documents/parser_source.h"
#include "engine/model/names/tag_registry.h"
#include "foundation/encodings/declared_encoding.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/markup_lexing/markup_tokenizer.h"
#include "platform/base/strings/chartype.h"

namespace {

bool EqualsNoCase(std::u16string_view text, std::u16string_view word) {
  return text.size() == word.size() && pl::CompareNoCase(text, word) == 0;
}

bool StartsNoCase(std::u16string_view text, std::u16string_view word) {
  return text.size() >= word.size() && EqualsNoCase(text.substr(0, word.size()), word);
}

bool IsServerOutputTag(std::u16string_view name) {
  return EqualsNoCase(name, u"bqoutput") || EqualsNoCase(name, u"bqmail");
}

}  // namespace

DocEncodingParseContext::DocEncodingParseContext(EntityEncoder* encoder)
    : IHTMLParserContext(encoder), result_(GetEncodingTable().GetDocumentDefaultCodePage()) {
  SetTextHandler(&DocEncodingParseContext::ReadCharacter, this);
}

DocEncodingParseContext::~DocEncodingParseContext() = default;

// The handler is a plain function with an owner pointer, hence the cast back to the context. With
// no source attached it reports that there is no character.
bool DocEncodingParseContext::ReadCharacter(void* owner, char16_t& ch) {
  auto* context = static_cast<DocEncodingParseContext*>(owner);
  return context->source_ && context->source_->Next(ch);
}

int DocEncodingParseContext::DetectTextEncoding(std::u16string_view text, bool& declared) {
  source_ = std::make_unique<EcodingDetectParserSource>();
  source_->SetText(text.data(), static_cast<int>(text.size()));
  const int codePage = DetectDeclaredEncoding(declared);
  source_.reset();
  return codePage;
}

int DocEncodingParseContext::DetectFileEncoding(TLFileWrapper* file, bool& declared) {
  source_ = std::make_unique<EcodingDetectParserSource>(file);
  const int codePage = DetectDeclaredEncoding(declared);
  source_.reset();
  return codePage;
}

int DocEncodingParseContext::DetectDeclaredEncoding(bool& declared) {
  // Everything a former run left is reset here, so one context can serve several detections.
  declared_ = false;
  guessed_ = false;
  result_ = DefaultCodePageForCharset();
  // The encoder is put on the default page for the scan and is not given the result afterwards; a
  // caller that wants it there has to set it.
  if (EntityEncoder* encoder = GetEntityEncoder()) encoder->SetCodePage(result_);
  scriptStyleDepth_ = 0;
  serverOutputDepth_ = 0;
  lastTagId_ = 0;
  {
    MarkupTokenizer tokenizer(this, 0);
    tokenizer.Run();
  }
  declared = declared_;
  // A guess is also needed when a declaration was seen but its page could not be determined, so
  // declared can be true together with a guessed page. If the guess fails as well, result_ stays
  // as it is, which may be -1.
  if ((!declared_ || result_ == -1) && source_) {
    const int guess = source_->GuessCodePage();
    if (guess != -1) {
      result_ = guess;
      guessed_ = true;
    }
  }
  return result_;
}

bool DocEncodingParseContext::InServerMarkup() { return IsAppServerTagId(lastTagId_) || serverOutputDepth_ > 0; }

bool DocEncodingParseContext::StartTag(std::u16string_view name) {
  const CString tagName(name);
  // Attributes arrive after their start tag, so this id tells SetAttribute which element they
  // belong to.
  lastTagId_ = TagNameToId(tagName, false);
  if (lastTagId_ == TAG_SCRIPT || lastTagId_ == TAG_STYLE) ++scriptStyleDepth_;
  if (IsServerOutputTag(name)) ++serverOutputDepth_;
  return true;
}

bool DocEncodingParseContext::EndTag(std::u16string_view name) {
  const CString tagName(name);
  const CORVEL_TAG_ID id = TagNameToId(tagName, false);
  // Only the end of the most recent start tag clears the id; the guards below keep stray end tags
  // from driving the depths negative.
  if (id == lastTagId_) lastTagId_ = 0;
  if ((id == TAG_SCRIPT || id == TAG_STYLE) && scriptStyleDepth_ > 0) --scriptStyleDepth_;
  if (IsServerOutputTag(name) && serverOutputDepth_ > 0) --serverOutputDepth_;
  return true;
}

bool DocEncodingParseContext::SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view,
                                           std::u16string_view, bool hasValue) {
  // Only the content attribute of a meta tag is examined; http-equiv is not required. Returning
  // true lets the tokenizer go on.
  if (!hasValue || lastTagId_ != TAG_META || !EqualsNoCase(name, u"content")) return true;
  CString charset;
  int codePage = -1;
  if (!SniffCharsetDeclaration(CString(value), charset, codePage)) return true;
  result_ = codePage;
  declared_ = true;
  // Returning false stops the tokenizer, so the first meta tag with a charset decides and the rest
  // of the page is not read.
  return false;
}

bool DocEncodingParseContext::ProcessingInstruction(std::u16string_view text, int length, bool) {
  if (length <= 13 || !(StartsNoCase(text, u"<?xml") || StartsNoCase(text, u"xml"))) return true;
  if (text.find(u"encoding=") == std::u16string_view::npos) return true;
  CString charset;
  int codePage = -1;
  SniffXmlDeclEncoding(CString(text), charset, codePage);
  // Stored even if the page is still -1, which makes DetectDeclaredEncoding fall back to guessing.
  // The scan continues after this, so a later meta charset replaces the value.
  result_ = codePage;
  declared_ = true;
  return true;
}

bool DocEncodingParseContext::PushBack(std::u16string_view text, int count) {
  return source_ && source_->PushBack(text.data(), count) != 0;
}
