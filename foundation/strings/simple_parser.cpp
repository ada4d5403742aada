#include "foundation/strings/simple_parser.h"

#include "foundation/markup_lexing/markup_text_source.h"
#include "foundation/markup_lexing/markup_tokenizer.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/chartype.h"

namespace {

const char16_t* FailureKey(int result) {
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

}  // namespace

bool IsSelfClosingTagText(std::u16string_view text) { return !text.empty() && text.back() == u'/'; }

SimpleParser::SimpleParser(EntityEncoder* encoder, bool caseSensitiveIds)
    : IHTMLParserContext(encoder), caseSensitiveIds_(caseSensitiveIds) {
  SetOptions(kParserOptionXml);
}

bool SimpleParser::ParseText(const CString& text, const CString& displayName) {
  text_ = text.View();
  displayName_ = displayName;
  errorReported_ = false;
  current_ = Element();
  stack_.clear();
  MarkupTextSource source(text_);
  SetTextSource(&source);
  int result;
  {
    MarkupTokenizer tokenizer(this, 0);
    result = tokenizer.Run();
  }
  SetTextHandler(nullptr, nullptr);
  if (result == MarkupTokenizer::kDone) {
    if (!stack_.empty()) ReportKey(u"templates/error/unbalanced tag");
  } else if (!errorReported_) {
    ReportKey(FailureKey(result));
  }
  text_ = {};
  return result == MarkupTokenizer::kDone;
}

int SimpleParser::ElementIdOf(std::u16string_view name) {
  std::u16string key(name);
  if (!caseSensitiveIds_) {
    pl::LowerInPlace(key.data(), key.size());
  }
  const auto [it, inserted] = elementIds_.try_emplace(std::move(key), static_cast<int>(elementIds_.size()) + 1);
  return it->second;
}

void SimpleParser::PushElement(int id, const CString& name, bool autoClose) { stack_.push_back({id, name, autoClose}); }

bool SimpleParser::PopElement(int id, const CString& /*name*/) {
  if (!stack_.empty() && stack_.back().id == id) {
    stack_.pop_back();
    return true;
  }
  bool openFurtherOut = false;
  for (const Element& element : stack_) openFurtherOut = openFurtherOut || element.id == id;
  ReportKey(openFurtherOut ? u"templates/parse/early close" : u"templates/parse/unbalanced tag");
  return false;
}

void SimpleParser::ReportKey(const char16_t* key) {
  const char16_t* text = LookupLocalizedString(key);
  ReportError(CString(*text ? text : key), -1);
}

void SimpleParser::ReportError(const CString& message, int line) {
  errorReported_ = true;
  if (!sink_) return;
  MarkupTokenizer* tokenizer = GetTokenizer();
  const int offset = tokenizer ? tokenizer->GetPosition() : 0;
  if (line < 0) line = tokenizer ? tokenizer->GetLine() : 0;
  const size_t lineStart = text_.rfind(u'\n', offset > 0 ? static_cast<size_t>(offset - 1) : 0);
  const int column = offset - (lineStart == std::u16string_view::npos ? 0 : static_cast<int>(lineStart) + 1) + 1;
  CString report;
  report.Format(u"%s(%d,%d) [%d]: %s", displayName_.GetString(), line, column, offset, message.GetString());
  sink_(sinkUser_, report);
}

int SimpleParser::ReportError(std::u16string_view message) {
  ReportError(CString(message), -1);
  return 0;
}

bool SimpleParser::StartTag(std::u16string_view name) {
  current_.id = ElementIdOf(name);
  current_.name = name;
  return true;
}

bool SimpleParser::EndStartTag(std::u16string_view, int) {
  current_ = Element();
  return true;
}

bool SimpleParser::EndTag(std::u16string_view name) {
  if (!stack_.empty() && stack_.back().autoClose) stack_.pop_back();
  current_.id = ElementIdOf(name);
  current_.name = name;
  return true;
}

bool SimpleParser::EndEndTag(std::u16string_view, int) {
  current_ = Element();
  return true;
}
