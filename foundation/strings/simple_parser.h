// A parser context for small XML-like files read with the markup tokenizer:
// it keeps the current element and a stack of open elements, and reports
// problems with the file name and position to an error sink.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/markup_lexing/parser_context.h"
#include "platform/base/strings/cstring.h"

class SimpleParser : public IHTMLParserContext {
 public:
  using ErrorSink = void (*)(void* user, const CString& message);

  // caseSensitiveIds: whether element ids come from names as written or
  // with ASCII letters folded. Ids are the parser's own, stable for a parse.
  SimpleParser(EntityEncoder* encoder, bool caseSensitiveIds);

  // Tokenizes the text; at the end reports "templates/error/unbalanced tag"
  // when elements are still open, or, when the tokenizer failed and nothing
  // was reported yet, the "templates/parse/" message of its failure. True
  // when the tokenizer ran to the end.
  bool ParseText(const CString& text, const CString& displayName);

  void PushElement(int id, const CString& name, bool autoClose);
  // Pops the innermost element when it has the id; otherwise reports
  // "templates/parse/unbalanced tag" (not open) or "templates/parse/early
  // close" (open further out) and answers false.
  bool PopElement(int id, const CString& name);
  // Formats the position (line -1: the tokenizer's) and passes the message
  // to the sink; marks the parse as having reported an error.
  void ReportError(const CString& message, int line);
  int ReportError(std::u16string_view message) override;

  // Reports go nowhere until a sink is set.
  void SetErrorSink(ErrorSink sink, void* user) {
    sink_ = sink;
    sinkUser_ = user;
  }
  bool HasReportedError() const { return errorReported_; }

  bool StartTag(std::u16string_view name) override;
  bool EndStartTag(std::u16string_view trailer, int flags) override;
  bool EndTag(std::u16string_view name) override;
  bool EndEndTag(std::u16string_view trailer, int flags) override;

 protected:
  struct Element {
    int id = 0;
    CString name;
    bool autoClose = false;
  };

  int CurrentElementId() const { return current_.id; }
  const CString& CurrentElementName() const { return current_.name; }
  // The innermost open element, or null.
  const Element* InnermostElement() const { return stack_.empty() ? nullptr : &stack_.back(); }
  int ElementIdOf(std::u16string_view name);
  // Reports the localised text of a key (the key itself when it has none).
  void ReportKey(const char16_t* key);

 private:
  bool caseSensitiveIds_;
  std::unordered_map<std::u16string, int> elementIds_;
  Element current_;
  std::vector<Element> stack_;
  std::u16string_view text_;
  CString displayName_;
  bool errorReported_ = false;
  ErrorSink sink_ = nullptr;
  void* sinkUser_ = nullptr;
};

// True when a non-empty text ends with "/" (the trailer of "<tag/>").
bool IsSelfClosingTagText(std::u16string_view text);
