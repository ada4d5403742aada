/*
 * Passes parse events on to an inner context and swaps marked pieces for localized strings. This
 * begins once the namespace declaration is seen, either in the first start tag or in the text of a
 * directive or processing instruction. A localising attribute is translated and forwarded at once.
 * A loadstring element is withheld while its id and content are collected; FinishLoadString then
 * makes the replacement the text source, and ReadReplay switches back to the inner context's
 * source when it is used up. state_ decides which events go through.
 */
#include "engine/readers/intl_strings_parser_context.h"

#include "engine/markup/parser/html_parser_context.h"
#include "foundation/strings/string_tables.h"

namespace {

constexpr char16_t kNamespaceAttribute[] = u"xmlns:qvstring";
constexpr char16_t kLocalisingPrefix[] = u"qvstring:";
// The length of kLocalisingPrefix; the two must change together, since this count is cut from
// names and source text.
constexpr int kPrefixLength = 9;

bool EqualsNoCase(std::u16string_view a, const char16_t* b) { return CString(a).CompareNoCase(b) == 0; }

// The result is a view into the argument and is valid only as long as that text is.
std::u16string_view Trimmed(std::u16string_view text) {
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

IntlStringsParserContext::IntlStringsParserContext(IHTMLParserContext* inner)
    : IHTMLParserContext(inner->GetEntityEncoder()), inner_(inner) {
  key_.Preallocate(256);
  elementName_.Preallocate(256);
  content_.Preallocate(512);
  result_.Preallocate(512);
  ResetLoadString();
  // Must follow ResetLoadString, which ends in kActive and would otherwise start localising
  // without a declaration.
  state_ = kWaitingForDeclaration;
  SetOptions(inner->GetOptions());
  SetTextHandler(inner->GetTextHandler(), inner->GetTextHandlerOwner());
  // The inner context is not owned but must outlive the filter, whose destructor still calls it to
  // unregister.
  inner_->AddTextSourceListener(this);
}

IntlStringsParserContext::~IntlStringsParserContext() { inner_->RemoveTextSourceListener(this); }

void IntlStringsParserContext::OnTextSourceChanged(IHTMLParserContext& context) {
  // A source change during a replay is not taken over here, as it would cut off the rest of the
  // replacement; ReadReplay picks up the new source at the end.
  if (state_ != kReplaying) SetTextHandler(context.GetTextHandler(), context.GetTextHandlerOwner());
}

bool IntlStringsParserContext::ReadReplay(void* owner, char16_t& ch) {
  auto* self = static_cast<IntlStringsParserContext*>(owner);
  if (self->replayPosition_ < self->result_.GetLength()) {
    ch = self->result_[self->replayPosition_++];
    return true;
  }
  // The replacement is used up: the file goes on where it stopped.
  self->ResetLoadString();
  self->SetTextHandler(self->inner_->GetTextHandler(), self->inner_->GetTextHandlerOwner());
  // Delivers the next character of the restored source in the same call, so the end of the
  // replacement is not mistaken for the end of the input.
  return self->ReadChar(ch);
}

// ---- queries ------------------------------------------------------------------

bool IntlStringsParserContext::InRawText() { return state_ == kLoadStringContent ? inCData_ : inner_->InRawText(); }
// The inner context is not told about a loadstring element, so while content is collected the
// filter answers such questions itself; there only a CDATA section counts as raw or literal text.
bool IntlStringsParserContext::OutsideRawText() {
  return state_ == kLoadStringContent ? false : inner_->OutsideRawText();
}
bool IntlStringsParserContext::InServerMarkup() {
  return state_ == kLoadStringContent ? false : inner_->InServerMarkup();
}
bool IntlStringsParserContext::IsLiteralText() {
  return state_ == kLoadStringContent ? inCData_ : inner_->IsLiteralText();
}
int IntlStringsParserContext::GetCodePage() { return inner_->GetCodePage(); }
bool IntlStringsParserContext::IsNameChar(char16_t ch) { return inner_->IsNameChar(ch); }
bool IntlStringsParserContext::HasEntity(char32_t ch) { return inner_->HasEntity(ch); }
bool IntlStringsParserContext::LookupEntityByName(std::u16string_view name, EntityMatch& match) {
  return inner_->LookupEntityByName(name, match);
}
char32_t IntlStringsParserContext::LookupEntityByCode(char32_t code) { return inner_->LookupEntityByCode(code); }
const EntityEntry* IntlStringsParserContext::LookupEntityAt(std::u16string_view text, int pos) {
  return inner_->LookupEntityAt(text, pos);
}
EntityEncoder* IntlStringsParserContext::GetEntityEncoder() { return inner_->GetEntityEncoder(); }

// ---- events -------------------------------------------------------------------

bool IntlStringsParserContext::IsLoadStringElement(std::u16string_view name) {
  return EqualsNoCase(name, u"qvstring:loadstring");
}

bool IntlStringsParserContext::IsLocalisingAttribute(std::u16string_view name) {
  CString lower(name);
  lower.MakeLower();
  return lower.Left(kPrefixLength) == kLocalisingPrefix;
}

bool IntlStringsParserContext::StartTag(std::u16string_view name) {
  // Recognised only in kActive. Before the declaration the tag passes as ordinary markup, and so
  // does one inside replayed text, so a replacement cannot set off another.
  if (state_ == kActive && IsLoadStringElement(name)) {
    elementName_ = CString(name);
    state_ = kLoadStringStartTag;
    return true;
  }
  return inner_->StartTag(name);
}

bool IntlStringsParserContext::SetAttribute(std::u16string_view name, std::u16string_view value,
                                            std::u16string_view sourceText, std::u16string_view rawValue,
                                            bool hasValue) {
  switch (state_) {
    case kWaitingForDeclaration:
      // Takes effect at once: later attributes of the same tag are already localised, earlier ones
      // have gone through unchanged.
      if (EqualsNoCase(name, kNamespaceAttribute)) state_ = kActive;
      return inner_->SetAttribute(name, value, sourceText, rawValue, hasValue);
    case kDeclarationMissed:
    case kReplaying: return inner_->SetAttribute(name, value, sourceText, rawValue, hasValue);
    case kLoadStringStartTag:
      // The element's attributes are all withheld from the inner context; the id is kept as the
      // lookup key.
      if (EqualsNoCase(name, u"id")) key_ = CString(value);
      return true;
    default: break;
  }
  if (!IsLocalisingAttribute(name)) return inner_->SetAttribute(name, value, sourceText, rawValue, hasValue);
  CString text;
  GetLocalizedString(text, CString(value));
  // Without a localized string the written value stands, under the name without its prefix.
  if (text.IsEmpty()) text = CString(value);
  // The source text keeps its spacing and quote; only the prefix goes.
  CString source(sourceText);
  CString lowerSource(source);
  lowerSource.MakeLower();
  // The search uses a lowered copy because the prefix may be written in any case. A source text of
  // qvstring:title="Save" becomes title="Save", and the name becomes title.
  const int prefixAt = lowerSource.Find(kLocalisingPrefix);
  if (prefixAt >= 0) source.Delete(prefixAt, kPrefixLength);
  const std::u16string_view realName = name.substr(kPrefixLength);
  const bool forwarded = inner_->SetAttribute(realName, text.View(), source.View(), text.View(), hasValue);
  ResetLoadString();
  return forwarded;
}

bool IntlStringsParserContext::EndStartTag(std::u16string_view trailer, int flags) {
  switch (state_) {
    // The first start tag ended without the declaration. From now on only a directive or
    // processing instruction can still activate the filter.
    case kWaitingForDeclaration: state_ = kDeclarationMissed; return inner_->EndStartTag(trailer, flags);
    case kDeclarationMissed:
    case kActive:
    case kReplaying: return inner_->EndStartTag(trailer, flags);
    default: break;
  }
  if (state_ == kLoadStringStartTag || state_ == kLoadStringClosing) state_ = kLoadStringContent;
  // An element closed by its own start tag gets no end tag, so the replay has to begin here.
  if (Trimmed(trailer) == u"/") {
    state_ = kLoadStringClosing;
    FinishLoadString();
  }
  return true;
}

bool IntlStringsParserContext::EndTag(std::u16string_view name) {
  if (Transparent()) return inner_->EndTag(name);
  // The replay waits for EndEndTag, because the rest of the end tag must still be read from the
  // file and not from the replacement.
  state_ = kLoadStringClosing;
  return true;
}

bool IntlStringsParserContext::EndEndTag(std::u16string_view trailer, int flags) {
  if (Transparent()) return inner_->EndEndTag(trailer, flags);
  FinishLoadString();
  return true;
}

bool IntlStringsParserContext::BeginText() {
  if (Transparent()) return inner_->BeginText();
  // Text after the start tag belongs to the element's content.
  if (state_ == kLoadStringStartTag || state_ == kLoadStringClosing) state_ = kLoadStringContent;
  return true;
}

int IntlStringsParserContext::Character(char16_t ch) {
  if (Transparent()) return inner_->Character(ch);
  content_.AppendChar(ch);
  return ch;
}

bool IntlStringsParserContext::Text(std::u16string_view text) {
  if (Transparent()) return inner_->Text(text);
  content_ += text;
  return true;
}

bool IntlStringsParserContext::TakesTextStretches() { return !Transparent() || inner_->TakesTextStretches(); }

bool IntlStringsParserContext::EntityReference(std::u16string_view decoded, std::u16string_view asWritten, int length) {
  if (Transparent()) return inner_->EntityReference(decoded, asWritten, length);
  // The decoded form is collected, so content used as a lookup key holds characters instead of
  // entity names.
  content_ += decoded;
  return true;
}

bool IntlStringsParserContext::FlushText() { return Transparent() ? inner_->FlushText() : true; }

void IntlStringsParserContext::NoteDeclarationText(std::u16string_view text) {
  // Works even after the first start tag has missed the declaration. In the other states the text
  // is ignored, so a loadstring element in progress or a replay keeps its state.
  if (state_ != kDeclarationMissed && state_ != kWaitingForDeclaration) return;
  CString lower(text);
  lower.MakeLower();
  if (lower.Find(kNamespaceAttribute) >= 0) state_ = kActive;
}

bool IntlStringsParserContext::Directive(int type, std::u16string_view text, int length, bool unclosed) {
  NoteDeclarationText(text);
  return inner_->Directive(type, text, length, unclosed);
}

bool IntlStringsParserContext::ProcessingInstruction(std::u16string_view text, int length, bool unclosed) {
  NoteDeclarationText(text);
  return inner_->ProcessingInstruction(text, length, unclosed);
}

bool IntlStringsParserContext::CDataStart() {
  // Set in every state, though the queries consult it only while content is collected.
  inCData_ = true;
  return Transparent() ? inner_->CDataStart() : true;
}

bool IntlStringsParserContext::CDataEnd(bool unclosed) {
  inCData_ = false;
  return Transparent() ? inner_->CDataEnd(unclosed) : true;
}

bool IntlStringsParserContext::EndOfInput() { return inner_->EndOfInput(); }

bool IntlStringsParserContext::PushBack(std::u16string_view text, int count) {
  // Read-ahead of the replacement is simply replayed again.
  if (state_ == kReplaying && GetTextHandler() == &ReadReplay) {
    // Only characters already handed out can be taken back: at position 5 a count of 2 goes back
    // to 3, while a count of 6 is refused.
    if (count > replayPosition_) return false;
    replayPosition_ -= count;
    return true;
  }
  return inner_->PushBack(text, count);
}

bool IntlStringsParserContext::RestartParse() { return Transparent() ? inner_->RestartParse() : true; }

int IntlStringsParserContext::ReportError(std::u16string_view) { return 0; }

void IntlStringsParserContext::FinishLoadString() {
  state_ = kReplaying;
  // An element without an id uses its content as the key. The content also serves as the
  // replacement when no string is found.
  if (key_.IsEmpty() && !content_.IsEmpty()) key_ = content_;
  GetLocalizedString(result_, key_);
  if (result_.IsEmpty()) result_ = content_;
  replayPosition_ = 0;
  // The tokenizer now reads result_ from its first character. If that is empty, the first read
  // resets the filter and goes straight on with the file.
  SetTextHandler(&ReadReplay, this);
}

void IntlStringsParserContext::ResetLoadString() {
  key_.Empty();
  elementName_.Empty();
  content_.Empty();
  result_.Empty();
  replayPosition_ = 0;
  inCData_ = false;
  state_ = kActive;
}

void InstallLocalizingFilter() {
  // The caller of the factory receives the filter, but inner stays a plain pointer that the filter
  // does not free.
  SetLocalizingContextFactory([](IHTMLParserContext* inner) -> std::unique_ptr<IHTMLParserContext> {
    return std::make_unique<IntlStringsParserContext>(inner);
  });
}
