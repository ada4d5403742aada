// A parser context for markup read for its elements alone (string files,
// template markup): it keeps the current element and a stack of open
// elements, and reports problems with the source name and position to an
// error sink. It builds nothing itself.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/markup_lexing/parser_context.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/cstring.h"

class SimpleParser : public IHTMLParserContext {
 public:
  using ErrorSink = void (*)(void* user, const CString& message);
  // A tag table's id of a name; null gives ids of the parser's own, stable
  // for a parse, with names compared as written.
  using TagIdLookup = int (*)(std::u16string_view name);

  SimpleParser(EntityEncoder* encoder, TagIdLookup tagIds, bool stripCData);

  // Tokenizes the text. False when the tokenizer failed (the "templates/parse/"
  // message of its failure is reported unless something was already), when
  // FinishParse refused, or when elements are still open at the end
  // ("templates/error/unbalanced tag" at the line where the innermost opened).
  // The text is read through ReadNextChar and not referred to afterwards.
  bool ParseText(const CString& text, const CString& sourceName);

  // Delivers the next code unit of the text being parsed and counts it;
  // false at the end of the input (and outside a parse).
  bool ReadNextChar(char16_t& ch);
  // Counters of what the reader delivered: code units (a U+FFFF is not
  // counted), the line being read from 1, the count just after the last CR
  // or LF, and the last code unit (U+FFFF once the end was read). They keep
  // their values after the parse until the next one starts.
  int CharacterCount() const { return charCount_; }
  int LineNumber() const { return lineNumber_; }
  int LineStartCount() const { return lineStartCount_; }
  char16_t PreviousChar() const { return previousChar_; }

  // Errors stop the parse unless set: every check that reports answers it.
  void SetContinueAfterError(bool continueAfterError) { continueAfterError_ = continueAfterError; }
  bool ContinueAfterError() const { return continueAfterError_; }

  // The error sink. By default the message goes to the sink function as
  // "source(line,column) [offset]: message"; reports go nowhere until one is
  // set.
  virtual void ReportError(const CString& message, const CString& sourceName, int line, int column, int offset);
  int ReportError(std::u16string_view message) override;
  void SetErrorSink(ErrorSink sink, void* user) {
    sink_ = sink;
    sinkUser_ = user;
  }
  bool HasReportedError() const { return errorReported_; }

  bool InRawText() override { return rawTextDepth_ > 0; }
  bool OutsideRawText() override { return rawTextDepth_ == 0; }
  bool StartTag(std::u16string_view name) override;
  bool EndStartTag(std::u16string_view trailer, int flags) override;
  bool EndTag(std::u16string_view name) override;
  bool EndEndTag(std::u16string_view trailer, int flags) override;
  int Character(char16_t ch) override;
  bool Text(std::u16string_view text) override;

  // The text being parsed; empty outside a parse.
  std::u16string_view GetSource() const { return text_; }
  // Positions in the text during an event.
  int GetPosition() const;
  // The "<" of a start tag whose name is being reported.
  int StartTagOffset(std::u16string_view name) const;
  // From "</" through ">" of the end tag being reported.
  void EndTagRange(std::u16string_view trailer, int* start, int* end) const;
  // A comment (with its "<!--") or a directive of the given length.
  void CommentRange(bool isDirective, int length, int* start, int* end) const;
  // While an attribute is reported: from its name through its value's end
  // (a closing quote included).
  void LastAttributeRange(int* start, int* end) const;
  // The attribute's value without its quotes; an empty value is the empty
  // range at the attribute's end.
  void AttributeValueRange(std::u16string_view value, int* start, int* end) const;

  void PushElement(int id, const CString& displayName, bool pendingClose);
  // Pops the innermost element when it has the id (an element without
  // content above the one closed goes first); otherwise reports
  // "templates/parse/unbalanced tag" (not open) or "templates/parse/early
  // close" (open further out) and answers false.
  bool PopElement(int id, const CString& displayName);
  // An element pushed as pending close ends at the next event.
  bool ClosePendingElement();
  bool IsOpen(int id) const;

  // Reports at the current position, or at the line when it is above 0.
  void Error(const CString& message, int line);
  // Reports the localised text of a key formatted with the arguments.
  template <class... Args>
  void ErrorByKey(const char16_t* key, const Args&... args) {
    CString text;
    if constexpr (sizeof...(Args) == 0) {
      GetLocalizedString(text, key);
    } else {
      FormatLocalizedString(text, key, args...);
    }
    Error(text.IsEmpty() ? CString(key) : text, 0);
  }
  // "templates/error/miscapitalized tag" when the names differ only in case,
  // else key.
  void CheckCapitalization(std::u16string_view given, std::u16string_view expected, const char16_t* key);

  // "<name>" for template and instance tags, else the name.
  static CString StartTagDisplayName(std::u16string_view name);
  static CString EndTagDisplayName(std::u16string_view name);

 protected:
  struct Element {
    int id = 0;
    int line = 0;
    CString name;
  };

  int CurrentElementId() const { return currentId_; }
  const CString& CurrentElementName() const { return currentName_; }
  // The innermost open element, or null.
  const Element* InnermostElement() const { return stack_.empty() ? nullptr : &stack_.back(); }
  int ElementIdOf(std::u16string_view name);
  bool StripsCData() const { return stripCData_; }

  virtual bool FinishParse() { return true; }
  // The code page the text declares or is read in, told to the entity
  // encoder and to SetCodePage before the text is read; -1 keeps both as
  // they are.
  virtual int DetectCodePage(std::u16string_view /*text*/) { return -1; }
  virtual void SetCodePage(int /*codePage*/) {}

 private:
  // The end of the attribute being reported: the position without the tag's
  // ">", "/" and the white space before them.
  int AttributeEnd() const;
  // Going back from offset over everything but white space.
  int AfterSpaceBefore(int offset) const;

  TagIdLookup tagIds_;
  bool stripCData_;
  std::unordered_map<std::u16string, int> ownIds_;
  int currentId_ = 0;
  CString currentName_;
  std::vector<Element> stack_;
  bool pendingClose_ = false;
  int rawTextDepth_ = 0;
  std::u16string_view text_;
  int readPos_ = 0;
  int inputLength_ = 0;
  // Until a parse starts there is no place.
  int charCount_ = -1;
  int lineNumber_ = -1;
  int lineStartCount_ = 0;
  char16_t previousChar_ = 0;
  CString sourceName_;
  bool continueAfterError_ = false;
  bool errorReported_ = false;
  ErrorSink sink_ = nullptr;
  void* sinkUser_ = nullptr;
};

// True when a non-empty text ends with "/" (the trailer of "<tag/>").
bool IsSelfClosingTail(std::u16string_view text);
