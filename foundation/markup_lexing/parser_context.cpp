/*
 * Supplies the answers a tokenizer gets when a derived context overrides nothing. Character and
 * entity questions go to the encoder when there is one and to fixed fallbacks when it is null.
 * Entity references are forwarded to Text and processing instructions to Directive, so overriding
 * the target also catches what is forwarded. Both SetTextSource overloads reduce to one handler
 * and owner pair stored by SetTextHandler, which also tells the listeners. The encoder, source and
 * listeners are held as bare pointers and are not deleted here.
 */
#include "foundation/markup_lexing/parser_context.h"

#include <algorithm>

#include "foundation/markup_lexing/markup_chunk_source.h"
#include "foundation/markup_lexing/markup_text_source.h"

IHTMLParserContext::IHTMLParserContext(EntityEncoder* encoder) : encoder_(encoder) {}

IHTMLParserContext::~IHTMLParserContext() {
  // The callback is optional. It runs in the base destructor, when the derived part of the context
  // is already gone, so it gets only the user pointer and not the context.
  if (release_) release_(releaseUser_);
}

bool IHTMLParserContext::InRawText() { return false; }

bool IHTMLParserContext::OutsideRawText() { return true; }

bool IHTMLParserContext::InServerMarkup() { return false; }

bool IHTMLParserContext::IsLiteralText() { return false; }

int IHTMLParserContext::GetCodePage() { return encoder_ ? encoder_->GetCodePage() : -1; }

bool IHTMLParserContext::IsNameChar(char16_t ch) {
  // Without an encoder only ASCII letters and digits count: "a" answers true and "-" false.
  return encoder_ ? encoder_->IsNameChar(ch)
                  : (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9');
}

bool IHTMLParserContext::HasEntity(char32_t ch) { return encoder_ && encoder_->HasEntity(ch); }

bool IHTMLParserContext::LookupEntityByName(std::u16string_view name, EntityMatch& match) {
  const EntityEntry* entry = encoder_ ? encoder_->LookupEntity(name) : nullptr;
  // On a miss match keeps its earlier contents, so callers must check the answer before they read
  // it.
  if (!entry) return false;
  match.ch = static_cast<char32_t>(entry->code);
  match.name = entry->name;
  return true;
}

char32_t IHTMLParserContext::LookupEntityByCode(char32_t code) {
  return encoder_ ? encoder_->LookupEntityByCode(code) : 0;
}

const EntityEntry* IHTMLParserContext::LookupEntityAt(std::u16string_view text, int pos) {
  return encoder_ ? encoder_->LookupEntity(text, pos) : nullptr;
}

EntityEncoder* IHTMLParserContext::GetEntityEncoder() { return encoder_; }

bool IHTMLParserContext::StartTag(std::u16string_view) { return true; }

bool IHTMLParserContext::SetAttribute(std::u16string_view, std::u16string_view, std::u16string_view,
                                      std::u16string_view, bool) {
  return true;
}

bool IHTMLParserContext::EndStartTag(std::u16string_view, int) { return true; }

bool IHTMLParserContext::EndTag(std::u16string_view) { return true; }

bool IHTMLParserContext::EndEndTag(std::u16string_view, int) { return true; }

bool IHTMLParserContext::BeginText() { return true; }

// A char16_t widens to 0 through 65535, so no character, U+FFFF included, can equal kStopParse
// (-1).
int IHTMLParserContext::Character(char16_t ch) { return ch; }

bool IHTMLParserContext::Text(std::u16string_view) { return true; }

bool IHTMLParserContext::TakesTextStretches() { return false; }

bool IHTMLParserContext::EntityReference(std::u16string_view decoded, std::u16string_view, int) {
  return Text(decoded);
}

bool IHTMLParserContext::FlushText() { return true; }

bool IHTMLParserContext::Directive(int, std::u16string_view, int, bool) { return true; }

bool IHTMLParserContext::ProcessingInstruction(std::u16string_view text, int length, bool unclosed) {
  return Directive(kDirectiveProcessingInstruction, text, length, unclosed);
}

bool IHTMLParserContext::CDataStart() { return true; }

bool IHTMLParserContext::CDataEnd(bool) { return true; }

bool IHTMLParserContext::EndOfInput() { return true; }

bool IHTMLParserContext::PushBack(std::u16string_view, int) { return false; }

bool IHTMLParserContext::RestartParse() { return true; }

int IHTMLParserContext::ReportError(std::u16string_view) { return 0; }

void IHTMLParserContext::SetTextHandler(TextHandler handler, void* owner) {
  // The new pair is stored before anyone is told, so a listener that calls ReadChar or
  // GetTextHandler already sees the new source.
  handler_ = handler;
  handlerOwner_ = owner;
  // A listener may remove itself while being told.
  const std::vector<ITextSourceListener*> listeners = listeners_;
  for (ITextSourceListener* listener : listeners) {
    // The loop walks a copy, so each listener is looked up in the live list again. If A removes B
    // during its own notice, B is skipped; one added during the loop waits for the next change.
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) {
      listener->OnTextSourceChanged(*this);
    }
  }
}

void IHTMLParserContext::SetTextSource(MarkupTextSource* source) {
  // A null source clears both handler and owner, after which ReadChar answers false.
  SetTextHandler(source ? &MarkupTextSource::Read : nullptr, source);
}

void IHTMLParserContext::SetTextSource(MarkupChunkSource* source) {
  SetTextHandler(source ? &MarkupChunkSource::Read : nullptr, source);
}

void IHTMLParserContext::AddTextSourceListener(ITextSourceListener* listener) {
  // Adding a listener twice keeps one entry, so it gets one notice per change and one removal is
  // enough.
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void IHTMLParserContext::RemoveTextSourceListener(ITextSourceListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void IHTMLParserContext::SetReleaseCallback(ReleaseCallback callback, void* user) {
  release_ = callback;
  releaseUser_ = user;
}
