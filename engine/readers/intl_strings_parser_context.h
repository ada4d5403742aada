// The localising filter: sits between the markup tokenizer and the context
// that builds a document, and replaces the pieces that authors marked with
// the "qvstring" namespace by user-interface strings, so that configuration
// pages are translated without per-language copies. The replacement text is
// tokenized as if it stood in the file.
#pragma once

#include <memory>
#include <string>

#include "foundation/markup_lexing/parser_context.h"
#include "platform/base/strings/cstring.h"

class IntlStringsParserContext : public IHTMLParserContext, private ITextSourceListener {
 public:
  enum State : int {
    kDeclarationMissed = 0,
    kWaitingForDeclaration = 1,
    kActive = 2,
    kLoadStringStartTag = 3,
    kLoadStringContent = 4,
    kLoadStringClosing = 5,
    kReplaying = 6,
  };

  explicit IntlStringsParserContext(IHTMLParserContext* inner);
  ~IntlStringsParserContext() override;

  State GetState() const { return state_; }

  bool InRawText() override;
  bool OutsideRawText() override;
  bool InServerMarkup() override;
  bool IsLiteralText() override;
  int GetCodePage() override;
  bool IsNameChar(char16_t ch) override;
  bool HasEntity(char32_t ch) override;
  bool LookupEntityByName(std::u16string_view name, EntityMatch& match) override;
  char32_t LookupEntityByCode(char32_t code) override;
  const EntityEntry* LookupEntityAt(std::u16string_view text, int pos) override;
  EntityEncoder* GetEntityEncoder() override;

  bool StartTag(std::u16string_view name) override;
  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                    std::u16string_view rawValue, bool hasValue) override;
  bool EndStartTag(std::u16string_view trailer, int flags) override;
  bool EndTag(std::u16string_view name) override;
  bool EndEndTag(std::u16string_view trailer, int flags) override;
  bool BeginText() override;
  int Character(char16_t ch) override;
  bool Text(std::u16string_view text) override;
  bool TakesTextStretches() override;
  bool EntityReference(std::u16string_view decoded, std::u16string_view asWritten, int length) override;
  bool FlushText() override;
  bool Directive(int type, std::u16string_view text, int length, bool unclosed) override;
  bool ProcessingInstruction(std::u16string_view text, int length, bool unclosed) override;
  bool CDataStart() override;
  bool CDataEnd(bool unclosed) override;
  bool EndOfInput() override;
  bool PushBack(std::u16string_view text, int count) override;
  bool RestartParse() override;
  // Errors reported to the filter are dropped.
  int ReportError(std::u16string_view message) override;

  virtual bool IsLoadStringElement(std::u16string_view name);
  virtual bool IsLocalisingAttribute(std::u16string_view name);
  virtual void FinishLoadString();
  virtual void ResetLoadString();

 private:
  void OnTextSourceChanged(IHTMLParserContext& context) override;
  static bool ReadReplay(void* owner, char16_t& ch);
  bool Transparent() const {
    return state_ == kDeclarationMissed || state_ == kWaitingForDeclaration || state_ == kActive ||
           state_ == kReplaying;
  }
  bool Swallowing() const { return !Transparent(); }
  void NoteDeclarationText(std::u16string_view text);

  IHTMLParserContext* inner_;
  State state_ = kWaitingForDeclaration;
  bool inCData_ = false;
  CString key_;
  CString elementName_;
  CString content_;
  CString result_;
  int replayPosition_ = 0;
};

// Makes parses with the localise flag run through the filter.
void InstallLocalizingFilter();
