/*
 * Scans markup by letting the engine's parser drive a context that turns its events into calls on
 * a script handler. ScanSourceText sets up a temporary document and container, runs the scan and
 * turns leftover parse errors into a failure. Text arrives in pieces and is gathered until the
 * next tag, directive, CDATA mark or end of input flushes it, so the handler sees events in source
 * order. A single status is shared by all the events: once it leaves kScanContinue, callbacks
 * stop, except that closeTagEnd may overrule a stop asked by closeTagBegin.
 */
#include "script/api/scanner/scan_parser_context.h"

#include <cmath>

#include "engine/document/files/temp_corvel_doc.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/model/tag_rules/tag_format.h"
#include "foundation/markup_lexing/markup_tokenizer.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_error_log.h"

namespace {

// The order must match the Callback enum, because the same index picks the name here and the flag
// in present_.
constexpr const char16_t* kCallbackNames[ScanParserContext::kCallbackCount] = {
    u"openTagBegin", u"openTagEnd", u"closeTagBegin", u"closeTagEnd",      u"attribute",
    u"directive",    u"text",       u"restartParse",  u"xmlCDataStartTag", u"xmlCDataEndTag",
};

// Folds ASCII letters only; other characters are kept as they are.
std::u16string Lower(std::u16string_view name) {
  std::u16string lower(name);
  for (char16_t& c : lower) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return lower;
}

bool IsServerOutputTag(const std::u16string& lowerName) { return lowerName == u"bqoutput" || lowerName == u"bqmail"; }

// A name without a positive tag id counts as ordinary content.
bool IsRawContentTag(const HTMLTagRules& rules, std::u16string_view name) {
  const std::u16string text(name);
  const int tag = TagNameToId(text.c_str(), false);
  return tag > 0 && (rules.GetTagFormat(tag).flags & kTagFormatRawText) != 0;
}

// The parse's source marker for a scan.
constexpr int kScanParseMarker = 8;

// false, null and the integers 0 to 3 ask the scan to stop.
bool AsksToStop(const JS::Value& answer) {
  if (answer.isFalse() || answer.isNull()) return true;
  if (!answer.isNumber()) return false;
  // So 0 and 3 stop the scan, while 4, -1 and 1.5 let it go on, as do true, undefined and strings.
  const double n = answer.toNumber();
  return n >= 0 && n <= 3 && std::trunc(n) == n;
}

}  // namespace

ScanParserContext::ScanParserContext(JSContext* cx, JS::HandleObject handler, CorvelDoc& document)
    : HTMLParserContext(nullptr, &ParsingTagRules(), &document.GetParsingEncoder(), &document.GetRunFactory(),
                        &document.GetRunManager(), &document.GetStyleLookupTable(), nullptr,
                        &document.GetDocTypeInfo()),
      cx_(cx),
      handler_(cx, handler) {
  // The markup is reported as written: nothing is rewritten or warned of.
  SetFixInvalidNesting(false);
  SetThrowAwayExtraEndTags(false);
  SetWarnWhenRewriting(false);
  JS::RootedValue value(cx);
  for (int i = 0; i < kCallbackCount; ++i) {
    const std::u16string_view name(kCallbackNames[i]);
    present_[i] = JS_GetUCProperty(cx, handler_, name.data(), name.size(), &value) && value.isObject() &&
                  JS_ObjectIsFunction(&value.toObject());
    // A getter on the handler may throw. Clearing the exception makes that callback count as
    // absent and keeps the error from surfacing in a later call.
    JS_ClearPendingException(cx);
  }
}

// The status returned reflects callbacks only. Parse errors, including the one reported here for
// unusable text, stay in the error list for ScanSourceText to judge.
ScanStatus ScanParserContext::Scan(std::u16string_view text, Run* container) {
  if (ParseString(text.data(), static_cast<int>(text.size()), container, kParseMarkup, kScanParseMarker, 1) ==
          kSourceUnusable &&
      status_ == kScanContinue) {
    ReportError(u"The text cannot be scanned.");
  }
  return status_;
}

CString ScanParserContext::LastErrorText() const {
  const ParseErrorList& errors = GetErrors();
  if (errors.IsEmpty()) return CString();
  const ParseError& last = errors.GetAt(errors.GetCount() - 1);
  // The first argument is preferred as the message; the operation is used when there are no
  // arguments.
  return last.arguments.empty() ? last.operation : last.arguments.front();
}

int ScanParserContext::Position() const { return GetTokenizer() ? GetTokenizer()->GetPosition() : 0; }

// Every callback goes through here. A missing function leaves the status alone, a script failure
// sets kScanFailed and a stopping answer sets kScanStopped.
bool ScanParserContext::Call(Callback callback, const JS::HandleValueArray& args) {
  if (!present_[callback] || status_ != kScanContinue) return status_ == kScanContinue;
  JS::RootedValue answer(cx_);
  if (!JSCallFunctionName(cx_, handler_, kCallbackNames[callback], static_cast<int>(args.length()), args.begin(),
                          &answer)) {
    // The script's own error is reported as for any script.
    ReportPendingJSException(cx_);
    status_ = kScanFailed;
  } else if (AsksToStop(answer)) {
    status_ = kScanStopped;
  }
  return status_ == kScanContinue;
}

bool ScanParserContext::CallWithText(Callback callback, std::u16string_view text, int offset) {
  // Tested before the string is made, so text for an absent callback is not copied.
  if (!present_[callback] || status_ != kScanContinue) return status_ == kScanContinue;
  JS::RootedValueArray<2> args(cx_);
  JSString* string = JS_NewUCStringCopyN(cx_, text.data(), text.size());
  if (!string) {
    status_ = kScanFailed;
    return false;
  }
  args[0].setString(string);
  args[1].setInt32(offset);
  return Call(callback, args);
}

// The first test covers the tag being read, whose name is cleared at its end; the depth covers
// everything between the output tags.
bool ScanParserContext::InServerMarkup() { return currentTag_.starts_with(u"bq") || serverDepth_ > 0; }

// Pending text is flushed first so that it is reported before the tag. The offset steps back over
// the name and two more characters: position 5 with a one-letter name gives 5 - 1 - 2 = 2.
bool ScanParserContext::StartTag(std::u16string_view name) {
  FlushText();
  rawContent_ = IsRawContentTag(GetTagRules(), name);
  currentTag_ = Lower(name);
  if (IsServerOutputTag(currentTag_)) ++serverDepth_;
  return CallWithText(kOpenTagBegin, name, Position() - static_cast<int>(name.size()) - 2);
}

bool ScanParserContext::SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view,
                                     std::u16string_view, bool) {
  if (!present_[kAttribute] || status_ != kScanContinue) return status_ == kScanContinue;
  JS::RootedValueArray<2> args(cx_);
  JSString* nameString = JS_NewUCStringCopyN(cx_, name.data(), name.size());
  // Making the value string can trigger garbage collection, so the name is stored in the rooted
  // array first.
  if (nameString) args[0].setString(nameString);
  JSString* valueString = nameString ? JS_NewUCStringCopyN(cx_, value.data(), value.size()) : nullptr;
  if (!valueString) {
    status_ = kScanFailed;
    return false;
  }
  args[1].setString(valueString);
  return Call(kAttribute, args);
}

bool ScanParserContext::EndStartTag(std::u16string_view trailer, int flags) {
  currentTag_.clear();
  // Noted before the callback test, so an unclosed tag counts as an error even when the handler
  // has no openTagEnd.
  NoteUnclosed(flags & (kTagEndMissing | kTagEndQuoteUnclosed), u"A tag is not closed.");
  if (!present_[kOpenTagEnd] || status_ != kScanContinue) return status_ == kScanContinue;
  JS::RootedValueArray<2> args(cx_);
  JSString* text = JS_NewUCStringCopyN(cx_, trailer.data(), trailer.size());
  if (!text) {
    status_ = kScanFailed;
    return false;
  }
  args[0].setInt32(Position());
  args[1].setString(text);
  return Call(kOpenTagEnd, args);
}

// Makes no tag callback yet: the name is kept in currentTag_ until EndEndTag knows where the tag
// ends.
bool ScanParserContext::EndTag(std::u16string_view name) {
  FlushText();
  if (rawContent_ && IsRawContentTag(GetTagRules(), name)) rawContent_ = false;
  currentTag_ = Lower(name);
  // A stray end tag must not take the depth below zero, or the next opening tag would fail to turn
  // server rules on.
  if (IsServerOutputTag(currentTag_) && serverDepth_ > 0) --serverDepth_;
  return status_ == kScanContinue;
}

bool ScanParserContext::EndEndTag(std::u16string_view trailer, int flags) {
  NoteUnclosed(flags & kTagEndMissing, u"An end tag is not closed.");
  const std::u16string name = currentTag_;
  currentTag_.clear();
  const int end = Position();
  // The 3 stands for "</" and ">". For "</b>" ending at position 4 with no trailer, the offset is
  // 4 - 0 - 1 - 3 = 0.
  CallWithText(kCloseTagBegin, name, end - static_cast<int>(trailer.size()) - static_cast<int>(name.size()) - 3);
  // closeTagEnd's answer decides, whatever closeTagBegin asked.
  if (status_ == kScanStopped && present_[kCloseTagEnd]) status_ = kScanContinue;
  // Only a stop is lifted above; a closeTagBegin that failed keeps kScanFailed, and closeTagEnd is
  // not called.
  if (!present_[kCloseTagEnd] || status_ != kScanContinue) return status_ == kScanContinue;
  JS::RootedValueArray<1> args(cx_);
  args[0].setInt32(end);
  return Call(kCloseTagEnd, args);
}

// Works out the start of the text from the first piece. Pieces can arrive while the position
// stands still: one character at position 10 gives start 9, a second one still at 10 moves it to
// 8, and a later one at 11 is only appended.
void ScanParserContext::AddText(std::u16string_view piece) {
  if (!present_[kText] || piece.empty()) return;
  const int at = Position();
  if (pendingText_.empty()) {
    pendingText_.reserve(512);
    pendingStart_ = at - static_cast<int>(piece.size());
    pendingFirstAt_ = at;
  } else if (at == pendingFirstAt_) {
    pendingStart_ -= static_cast<int>(piece.size());
  }
  pendingText_.append(piece);
}

int ScanParserContext::Character(char16_t ch) {
  AddText(std::u16string_view(&ch, 1));
  // The character itself tells the parser to go on; kStopParse carries a callback's stop back to
  // it.
  return status_ == kScanContinue ? ch : kStopParse;
}

bool ScanParserContext::Text(std::u16string_view text) {
  AddText(text);
  return status_ == kScanContinue;
}

// The decoded form joins the pending text, so an entity does not split the text callback in two.
bool ScanParserContext::EntityReference(std::u16string_view decoded, std::u16string_view, int) { return Text(decoded); }

bool ScanParserContext::FlushText() {
  if (pendingText_.empty()) return status_ == kScanContinue;
  const std::u16string text = std::move(pendingText_);
  const int start = pendingStart_;
  // A moved-from string has no guaranteed content, so it is cleared explicitly; AddText relies on
  // empty to recognise a new stretch.
  pendingText_.clear();
  pendingStart_ = -1;
  pendingFirstAt_ = -1;
  return CallWithText(kText, text, start);
}

bool ScanParserContext::Directive(int type, std::u16string_view text, int, bool unclosed) {
  FlushText();
  NoteUnclosed(unclosed, u"A comment or directive is not closed.");
  std::u16string whole(text);
  // A declaration arrives without its delimiters. They are put back both for the handler and for
  // the offset: "doctype html" grows from 12 to 15 characters, so position 15 gives offset 0.
  if (type == kDirectiveDeclaration) whole = u"<!" + whole + u">";
  return CallWithText(kDirective, whole, Position() - static_cast<int>(whole.size()));
}

bool ScanParserContext::ProcessingInstruction(std::u16string_view text, int length, bool unclosed) {
  return Directive(kDirectiveProcessingInstruction, text, length, unclosed);
}

bool ScanParserContext::CDataStart() {
  FlushText();
  return Call(kCDataStartTag, JS::HandleValueArray::empty());
}

bool ScanParserContext::CDataEnd(bool unclosed) {
  FlushText();
  NoteUnclosed(unclosed, u"A CDATA section is not closed.");
  return Call(kCDataEndTag, JS::HandleValueArray::empty());
}

// Reports the last text, which no later token would flush. It answers true even if that callback
// stops the scan, because Scan reads the result from status_.
bool ScanParserContext::EndOfInput() {
  FlushText();
  return true;
}

bool ScanParserContext::RestartParse() {
  // Text gathered before the restart is dropped without being reported.
  pendingText_.clear();
  pendingStart_ = pendingFirstAt_ = -1;
  HTMLParserContext::RestartParse();
  return Call(kRestartParse, JS::HandleValueArray::empty());
}

// Reporting does not touch status_, so the scan continues and a later callback can still stop it.
void ScanParserContext::NoteUnclosed(bool unclosed, const char16_t* what) {
  if (unclosed) ReportError(what);
}

ScanStatus ScanSourceText(JSContext* cx, const CString& text, JS::HandleObject handler, CString& errorText) {
  TempCorvelDoc document(nullptr, kParseMarkup);
  RunFactory& factory = document.GetRunFactory();
  Run* container = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  // errorText is left untouched here; it is written only when a parse error decides the result.
  if (!container) return kScanFailed;
  ScanStatus status = kScanContinue;
  {
    // The inner block destroys the context before the container is freed and while the document
    // whose resources it uses is still alive.
    ScanParserContext context(cx, handler, document);
    status = context.Scan(text.View(), container);
    // A parse error counts only if no callback ended the scan, so kScanStopped is kept even when
    // errors were recorded.
    if (status == kScanContinue && context.GetErrorCount() > 0) {
      errorText = context.LastErrorText();
      status = kScanFailed;
    }
  }
  factory.Free(container);
  return status;
}
