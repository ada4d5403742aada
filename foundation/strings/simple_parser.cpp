/*
 * Feeds a text to the markup tokenizer one code unit at a time and follows the events that come
 * back. ParseText resets the state and runs the tokenizer, which pulls its input through
 * ReadNextChar and calls the tag, character and text methods. Two places are kept: the reader's
 * counters give the line, and the tokenizer's position gives offsets, from which the range methods
 * search the source backwards. Derived classes push and pop the elements; the base methods only
 * note the current one and end an element pushed as pending close.
 */
#include "foundation/strings/simple_parser.h"

#include <algorithm>

#include "foundation/markup_lexing/markup_tokenizer.h"
#include "platform/base/strings/blank_chars.h"
#include "platform/base/strings/chartype.h"

namespace {

const char16_t* TokenizerFailureKey(int result) {
  switch (result) {
    case MarkupTokenizer::kUnexpectedEnd: return u"templates/parse/eof";
    case MarkupTokenizer::kOutOfMemory: return u"templates/parse/memory";
    case MarkupTokenizer::kOverflow: return u"templates/parse/overflow";
    case MarkupTokenizer::kPreprocessFailed: return u"templates/parse/preprocess";
    case MarkupTokenizer::kPostprocessFailed: return u"templates/parse/postprocess";
    case MarkupTokenizer::kStopped: return u"templates/parse/unspecified";
    default: return u"templates/parse/unknown";
  }
}

// Elements whose content the tokenizer reads as raw text.
bool IsRawTextElementName(std::u16string_view name) {
  std::u16string lowered(name);
  pl::LowerInPlace(lowered.data(), lowered.size());
  return lowered == u"script" || lowered == u"style";
}

bool IsQuote(char16_t ch) { return ch == u'"' || ch == u'\''; }

bool HasTemplateTagPrefix(std::u16string_view name) {
  return name.starts_with(u"QVTemplate:") || name.starts_with(u"QVTInstance:");
}

}  // namespace

bool IsSelfClosingTail(std::u16string_view text) { return !text.empty() && text.back() == u'/'; }

SimpleParser::SimpleParser(EntityEncoder* encoder, TagIdLookup tagIds, bool stripCData)
    : IHTMLParserContext(encoder), tagIds_(tagIds), stripCData_(stripCData) {
  SetOptions(kParserOptionXml);
}

bool SimpleParser::ParseText(const CString& text, const CString& sourceName) {
  text_ = text.View();
  readPos_ = 0;
  inputLength_ = static_cast<int>(text_.size());
  sourceName_ = sourceName;
  charCount_ = 0;
  lineNumber_ = 1;
  lineStartCount_ = 0;
  previousChar_ = 0;
  errorReported_ = false;
  currentId_ = 0;
  currentName_.Empty();
  rawTextDepth_ = 0;
  stack_.clear();
  pendingClose_ = false;
  if (const int codePage = DetectCodePage(text_); codePage >= 0) {
    if (EntityEncoder* encoder = GetEntityEncoder()) encoder->SetCodePage(codePage);
    SetCodePage(codePage);
  }
  // The handler is a plain function without captures, so the parser travels as the owner pointer.
  SetTextHandler([](void* owner, char16_t& ch) { return static_cast<SimpleParser*>(owner)->ReadNextChar(ch); }, this);
  int result;
  {
    MarkupTokenizer tokenizer(this, 0);
    result = tokenizer.Run();
  }
  SetTextHandler(nullptr, nullptr);
  bool ok = result == MarkupTokenizer::kDone;
  if (ok) {
    ok = FinishParse();
    if (ok && !stack_.empty()) {
      CString message;
      FormatLocalizedString(message, u"templates/error/unbalanced tag", stack_.back().name);
      // Given a line, the report carries -1 for column and offset, because only the line of an
      // open element is kept.
      Error(message.IsEmpty() ? CString(u"templates/error/unbalanced tag") : message, stack_.back().line);
      ok = false;
    }
  } else if (!errorReported_) {
    // An event that already reported its error and stopped the tokenizer gets no second, more
    // general message.
    ErrorByKey(TokenizerFailureKey(result));
  }
  // The view points into the caller's text, so it is dropped here. With the length at 0,
  // ReadNextChar answers false after the parse, while the counters stay readable.
  text_ = {};
  readPos_ = 0;
  inputLength_ = 0;
  return ok;
}

bool SimpleParser::ReadNextChar(char16_t& ch) {
  if (readPos_ >= inputLength_) {
    previousChar_ = 0xFFFF;
    return false;
  }
  const char16_t unit = text_[readPos_++];
  if (unit != 0xFFFF) ++charCount_;
  if (unit == u'\r' || unit == u'\n') {
    lineStartCount_ = charCount_;
    if (!(unit == u'\n' && previousChar_ == u'\r')) ++lineNumber_;
  }
  previousChar_ = unit;
  ch = unit;
  return true;
}

int SimpleParser::ElementIdOf(std::u16string_view name) {
  if (tagIds_) return tagIds_(name);
  // The size is taken before the insertion, so ids run from 1 and 0 stays free for "no current
  // element". ParseText does not empty the map: a name keeps its id in later parses too.
  const auto [it, inserted] = ownIds_.try_emplace(std::u16string(name), static_cast<int>(ownIds_.size()) + 1);
  return it->second;
}

int SimpleParser::GetPosition() const {
  const MarkupTokenizer* tokenizer = GetTokenizer();
  return tokenizer ? tokenizer->GetPosition() : 0;
}

int SimpleParser::StartTagOffset(std::u16string_view name) const {
  // The 2 stands for the "<" and the one character read past the name: for "<div>" at the start of
  // the text, 5 - 3 - 2 = 0.
  return GetPosition() - static_cast<int>(name.size()) - 2;
}

// The 3 covers "</" and ">". The length of the name comes from currentName_, so EndTag of this
// class must have run for the same tag.
void SimpleParser::EndTagRange(std::u16string_view trailer, int* start, int* end) const {
  *end = GetPosition();
  *start = *end - static_cast<int>(trailer.size()) - currentName_.GetLength() - 3;
}

// A comment's length leaves out its closing "-->", which the 3 adds: "<!--x-->" ends at 8 with
// length 5, so it starts at 0.
void SimpleParser::CommentRange(bool isDirective, int length, int* start, int* end) const {
  *end = GetPosition();
  *start = *end - length - (isDirective ? 0 : 3);
}

int SimpleParser::AttributeEnd() const {
  int end = std::clamp(GetPosition(), 0, static_cast<int>(text_.size()));
  // The order follows the tag's end read backwards: for src="p.gif" /> first the ">", then the
  // "/", then the space, which leaves the end just after the closing quote.
  if (end > 0 && text_[end - 1] == u'>') --end;
  if (end > 0 && text_[end - 1] == u'/') --end;
  while (end > 0 && IsHtmlSpace(text_[end - 1])) --end;
  return end;
}

int SimpleParser::AfterSpaceBefore(int offset) const {
  while (offset > 0 && !IsHtmlSpace(text_[offset - 1])) --offset;
  return offset;
}

void SimpleParser::LastAttributeRange(int* start, int* end) const {
  *end = AttributeEnd();
  int at = *end;
  // A quoted value may hold spaces or the other kind of quote, as title='it"s' does. The search
  // therefore goes back to the same quote before it looks for the white space in front of the
  // name.
  if (at > 0 && IsQuote(text_[at - 1])) {
    const char16_t quote = text_[--at];
    while (at > 0 && text_[at - 1] != quote) --at;
    if (at > 0) --at;
  }
  *start = AfterSpaceBefore(at);
}

void SimpleParser::AttributeValueRange(std::u16string_view value, int* start, int* end) const {
  *end = AttributeEnd();
  if (value.empty()) {
    *start = *end;
    return;
  }
  if (*end > 0 && IsQuote(text_[*end - 1])) {
    // Moves the end onto the closing quote, which leaves the quote out of the range.
    const char16_t quote = text_[--*end];
    int at = *end;
    while (at > 0 && text_[at - 1] != quote) --at;
    *start = at;
    return;
  }
  // The search starts at the attribute's first character, so an "=" of an earlier attribute is not
  // found. Without one before the end, the range is empty.
  const size_t equals = text_.find(u'=', AfterSpaceBefore(*end));
  *start =
      equals == std::u16string_view::npos || static_cast<int>(equals) >= *end ? *end : static_cast<int>(equals) + 1;
}

// One flag serves the whole stack and speaks of its top element alone. A pending element must be
// closed before another is pushed, or its mark is lost.
void SimpleParser::PushElement(int id, const CString& displayName, bool pendingClose) {
  stack_.push_back({id, lineNumber_, displayName});
  pendingClose_ = pendingClose;
}

bool SimpleParser::PopElement(int id, const CString& displayName) {
  // With "param" pending above "div", closing "div" first drops the "param". If the element below
  // does not match either, nothing is dropped and the mismatch is reported with the stack as it
  // was.
  if (stack_.size() >= 2 && pendingClose_ && stack_.back().id != id && stack_[stack_.size() - 2].id == id)
    stack_.pop_back();
  pendingClose_ = false;
  if (!stack_.empty() && stack_.back().id == id) {
    stack_.pop_back();
    return true;
  }
  if (!IsOpen(id)) {
    ErrorByKey(u"templates/parse/unbalanced tag", displayName);
  } else {
    ErrorByKey(u"templates/parse/early close", stack_.back().name, stack_.back().line, displayName);
  }
  return false;
}

bool SimpleParser::ClosePendingElement() {
  if (!pendingClose_ || stack_.empty()) return true;
  // A copy, because PopElement takes the name by reference and removes the element that holds it.
  // Popping the top by its own id cannot mismatch, so the answer here is true.
  const Element top = stack_.back();
  return PopElement(top.id, top.name);
}

bool SimpleParser::IsOpen(int id) const {
  return std::any_of(stack_.begin(), stack_.end(), [id](const Element& element) { return element.id == id; });
}

void SimpleParser::Error(const CString& message, int line) {
  errorReported_ = true;
  if (line > 0) {
    ReportError(message, sourceName_, line, -1, -1);
    return;
  }
  // The offset is where the parse stands, just past the character the error
  // is about, and the column is that character's. The line is the reader's,
  // which may have read a line end past that place: then the column is the
  // first.
  const int offset = GetPosition();
  // In "a\r\nb\rc\nd!" the "!" is read at offset 9 and its line starts at 7: 9 - 1 - 7 + 1 gives
  // column 2.
  ReportError(message, sourceName_, lineNumber_, std::max(offset - 1 - lineStartCount_, 0) + 1, offset);
}

void SimpleParser::ReportError(const CString& message, const CString& sourceName, int line, int column, int offset) {
  if (!sink_) return;
  CString report;
  report.Format(u"%s(%d,%d) [%d]: %s", sourceName.GetString(), line, column, offset, message.GetString());
  sink_(sinkUser_, report);
}

int SimpleParser::ReportError(std::u16string_view message) {
  Error(CString(message), 0);
  return 0;
}

void SimpleParser::CheckCapitalization(std::u16string_view given, std::u16string_view expected, const char16_t* key) {
  std::u16string a(given);
  std::u16string b(expected);
  pl::LowerInPlace(a.data(), a.size());
  pl::LowerInPlace(b.data(), b.size());
  if (a == b) {
    ErrorByKey(u"templates/error/miscapitalized tag", CString(expected));
  } else {
    ErrorByKey(key);
  }
}

CString SimpleParser::StartTagDisplayName(std::u16string_view name) {
  return HasTemplateTagPrefix(name) ? CString(u"<") + CString(name) + u">" : CString(name);
}

CString SimpleParser::EndTagDisplayName(std::u16string_view name) {
  return HasTemplateTagPrefix(name) ? CString(u"</") + CString(name) + u">" : CString(name);
}

bool SimpleParser::StartTag(std::u16string_view name) {
  currentId_ = ElementIdOf(name);
  currentName_ = name;
  // Nothing is pushed here, nor is a pending element closed: a derived class does both around this
  // call.
  if (IsRawTextElementName(name)) ++rawTextDepth_;
  return true;
}

bool SimpleParser::EndStartTag(std::u16string_view, int) {
  currentId_ = 0;
  return true;
}

bool SimpleParser::EndTag(std::u16string_view name) {
  ClosePendingElement();
  currentId_ = ElementIdOf(name);
  currentName_ = name;
  // A stray "</script>" must not take the depth below 0, where neither InRawText nor
  // OutsideRawText would hold.
  if (IsRawTextElementName(name) && rawTextDepth_ > 0) --rawTextDepth_;
  return true;
}

bool SimpleParser::EndEndTag(std::u16string_view, int) {
  currentId_ = 0;
  return true;
}

int SimpleParser::Character(char16_t ch) {
  // Any character ends a pending element, white space included.
  ClosePendingElement();
  return ch;
}

bool SimpleParser::Text(std::u16string_view) {
  ClosePendingElement();
  return true;
}
