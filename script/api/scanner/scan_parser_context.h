// The markup scanner: the engine's markup tokenizer run over a text with a
// context that turns every token into a call of the handler object's
// function of that kind (openTagBegin, attribute, openTagEnd, closeTagBegin,
// closeTagEnd, directive, text, xmlCDataStartTag, xmlCDataEndTag,
// restartParse) with the token's text and its character offset in the text.
// Nothing is built from the markup.
//
// A callback answering false, null or an integer from 0 to 3 stops the scan
// (status 2); a callback that fails stops it with status 1, as does a parse
// error when no callback stopped it. The one exception: closeTagEnd is
// called after closeTagBegin even when that asked to stop, and its answer
// decides. Markup left open at the end of the text (a tag, a comment, a
// CDATA section) is a parse error. Inside elements whose names begin with "bq", and anywhere inside
// "bqoutput" and "bqmail", the application server's expression rules apply.
#pragma once

#include <string>
#include <string_view>

#include "engine/markup/parser/html_parser_context.h"
#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CorvelDoc;

enum ScanStatus { kScanContinue = 0, kScanFailed = 1, kScanStopped = 2 };

// The engine's parser context with its events turned into the handler's
// calls: it builds nothing, so the container it parses into stays empty.
class ScanParserContext final : public HTMLParserContext {
 public:
  enum Callback {
    kOpenTagBegin,
    kOpenTagEnd,
    kCloseTagBegin,
    kCloseTagEnd,
    kAttribute,
    kDirective,
    kText,
    kRestartParse,
    kCDataStartTag,
    kCDataEndTag,
    kCallbackCount,
  };

  // The parser's resources are the document's (tag tables, entity encoder,
  // run factory and manager, style lookup table); the tag rules are the
  // program's. The presence of the handler's functions is fixed here:
  // functions added during the scan are not called.
  ScanParserContext(JSContext* cx, JS::HandleObject handler, CorvelDoc& document);

  // Tokenizes the whole text into the container; the status at the end.
  ScanStatus Scan(std::u16string_view text, Run* container);
  ScanStatus Status() const { return status_; }
  // The text of the last problem the parse reported (empty: none).
  CString LastErrorText() const;

  bool InRawText() override { return rawContent_; }
  bool OutsideRawText() override { return !rawContent_; }
  bool InServerMarkup() override;
  bool StartTag(std::u16string_view name) override;
  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                    std::u16string_view rawValue, bool hasValue) override;
  bool EndStartTag(std::u16string_view trailer, int flags) override;
  bool EndTag(std::u16string_view name) override;
  bool EndEndTag(std::u16string_view trailer, int flags) override;
  int Character(char16_t ch) override;
  bool Text(std::u16string_view text) override;
  bool TakesTextStretches() override { return true; }
  bool EntityReference(std::u16string_view decoded, std::u16string_view asWritten, int length) override;
  bool FlushText() override;
  bool Directive(int type, std::u16string_view text, int length, bool unclosed) override;
  bool ProcessingInstruction(std::u16string_view text, int length, bool unclosed) override;
  bool CDataStart() override;
  bool CDataEnd(bool unclosed) override;
  bool EndOfInput() override;
  bool RestartParse() override;

 private:
  // One call of a callback with its arguments; false when the scan is to
  // stop. A missing callback costs nothing.
  bool Call(Callback callback, const JS::HandleValueArray& args);
  bool CallWithText(Callback callback, std::u16string_view text, int offset);
  int Position() const;
  // The tokenizer reads markup that runs to the end of the text as if it
  // were closed: the scan counts it as a parse error.
  void NoteUnclosed(bool unclosed, const char16_t* what);
  void AddText(std::u16string_view piece);

  JSContext* cx_;
  JS::RootedObject handler_;
  bool present_[kCallbackCount] = {};
  ScanStatus status_ = kScanContinue;
  std::u16string pendingText_;
  int pendingStart_ = -1;
  int pendingFirstAt_ = -1;
  std::u16string currentTag_;  // lower case; empty between tags
  bool rawContent_ = false;
  int serverDepth_ = 0;
};

// Scans the text with the handler's callbacks, parsing it into an empty
// container of a temporary document; errorText receives the parse error's
// text when a parse error ends the scan.
ScanStatus ScanSourceText(JSContext* cx, const CString& text, JS::HandleObject handler, CString& errorText);
