/*
 * Probes a source for its DOCTYPE by running a tokenizer whose directive callback stores the text
 * and halts the run. Both the text and the file variant attach a local source, call FindDoctype
 * and detach it. If that yields nothing, they search the raw text for a schema location. They
 * differ in the code page: a text may have its declaration detected first, while a file brings its
 * own page.
 */
#include "engine/markup/parser/dtd_parse_context.h"

#include "engine/markup/parser/doc_encoding_parse_context.h"
#include "engine/model/documents/parser_source.h"
#include "foundation/files/tl_file_wrapper.h"
#include "foundation/markup_lexing/markup_tokenizer.h"

namespace {

// Compares without regard to ASCII case and looks at the prefix only; what follows the word is not
// examined.
bool StartsWithDoctype(std::u16string_view text) {
  constexpr std::u16string_view kWord = u"doctype";
  if (text.size() < kWord.size()) return false;
  for (size_t i = 0; i < kWord.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != kWord[i]) return false;
  }
  return true;
}

}  // namespace

CString SchemaLocationOfText(std::u16string_view text) {
  // A plain, case-sensitive search with no parsing of tags. It finds xsi:schemaLocation="urn:b
  // b.xsd" and returns urn:b b.xsd, but passes over noNamespaceSchemaLocation because of its
  // capital S.
  const size_t word = text.find(u"schemaLocation");
  if (word == std::u16string_view::npos) return CString();
  const size_t open = text.find(u'"', word);
  if (open == std::u16string_view::npos) return CString();
  const size_t close = text.find(u'"', open + 1);
  if (close == std::u16string_view::npos) return CString();
  return CString(text.substr(open + 1, close - open - 1));
}

DTDParseContext::DTDParseContext(EntityEncoder* encoder) : IHTMLParserContext(encoder) {
  SetTextHandler(&DTDParseContext::ReadFromSource, this);
}

bool DTDParseContext::ReadFromSource(void* owner, char16_t& ch) {
  auto* self = static_cast<DTDParseContext*>(owner);
  return self->source_ && self->source_->Next(ch);
}

bool DTDParseContext::PushBack(std::u16string_view text, int count) {
  return source_ && source_->PushBack(text.data(), count) != 0;
}

bool DTDParseContext::Directive(int, std::u16string_view text, int, bool) {
  doctype_ = CString(text);
  if (StartsWithDoctype(text)) return false;
  // Some other directive: forget its text, or it would be returned as the DOCTYPE if none follows.
  doctype_.Empty();
  return true;
}

void DTDParseContext::FindDoctype(CString& doctype) {
  doctype_.Empty();
  {
    MarkupTokenizer tokenizer(this, 0);
    tokenizer.Run();
  }
  doctype = doctype_;
}

void DTDParseContext::DoctypeOfText(CString& doctype, std::u16string_view text) {
  if (encoder_ && encoder_->NeedsEncodingDetection()) {
    DocEncodingParseContext detector(encoder_);
    bool declared = false;
    // Detection puts the encoder on the default page while it scans, so the page found has to be
    // set afterwards and before the real probe.
    encoder_->SetCodePage(detector.DetectTextEncoding(text, declared));
  }
  ParserSource source;
  source.SetText(text.data(), static_cast<int>(text.size()));
  source_ = &source;
  FindDoctype(doctype);
  // The source is a local object, so the pointer must not outlive this call.
  source_ = nullptr;
  if (doctype.IsEmpty()) doctype = SchemaLocationOfText(text);
}

void DTDParseContext::DoctypeOfFile(CString& doctype, TLFileWrapper* file) {
  doctype.Empty();
  if (!file) return;
  if (encoder_) encoder_->SetCodePage(file->GetCodePage());
  file->SeekToBegin();
  {
    // The block ends the source's life before the fallback below uses the same file.
    ParserSource source(file);
    source_ = &source;
    FindDoctype(doctype);
    source_ = nullptr;
  }
  if (doctype.IsEmpty()) {
    // The probe has moved the file position, and the search needs the text from the beginning.
    file->SeekToBegin();
    CString text;
    file->ReadText(text);
    doctype = SchemaLocationOfText(text.View());
  }
  file->SeekToBegin();
}
