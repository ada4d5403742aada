// The second pass over an XML document. The XML parser has built the run
// tree but reports neither how attributes and start tags were written, nor
// entity references as written, nor the white space outside the root
// element. The markup tokenizer reads the same text again and this context
// walks the existing tree in step with its events: runs it meets are brought
// in line with the source, what the tree lacks is inserted, and nothing is
// built anew.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/markup/parser/html_parser_context.h"

class XMLParserContext : public HTMLParserContext {
 public:
  // The tree's root is no container, or holds nothing to walk.
  static constexpr int kNoTreeToReconcile = -2;

  XMLParserContext(const HTMLTagRules* tagRules, EntityEncoder* encoder, ICorvelRunFactory* runFactory,
                   ICorvelRunManager* runManager = nullptr, DocTypeInfo* docType = nullptr);
  ~XMLParserContext() override;

  // root is the container the XML parser built the document under (the
  // {ANY} element that holds the declaration, the prolog and the root
  // element). The source must have been prepared; the tokenizer's result,
  // or kNoTreeToReconcile.
  int ReconcileRuns(Run* root, DWORD flags);
  // Prepare the source, then ReconcileRuns; kSourceUnusable when the source
  // cannot be read.
  int ParseSourceInto(ParserSource* source, Run* root, DWORD flags);
  int ParseSourceInto(const char16_t* text, int length, Run* root, DWORD flags);

  // The code page the XML declaration named (UTF-8 when it named none).
  int GetXmlCodePage() const { return xmlCodePage_; }

  bool IsLiteralText() override;
  bool HasEntity(char32_t ch) override;
  bool LookupEntityByName(std::u16string_view name, EntityMatch& match) override;
  bool StartTag(std::u16string_view name) override;
  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                    std::u16string_view rawValue, bool hasValue) override;
  bool EndStartTag(std::u16string_view trailer, int flags) override;
  bool EndTag(std::u16string_view name) override;
  bool EndEndTag(std::u16string_view trailer, int flags) override;
  bool EntityReference(std::u16string_view decoded, std::u16string_view asWritten, int length) override;
  bool Directive(int type, std::u16string_view text, int length, bool unclosed) override;
  bool ProcessingInstruction(std::u16string_view text, int length, bool unclosed) override;
  bool CDataStart() override;
  bool CDataEnd(bool unclosed) override;
  bool EndOfInput() override;

 protected:
  bool HandleTextRun(Run* textRun) override;

 private:
  bool IsTopOfStack(const Run* run) const { return !stack_.empty() && stack_.back() == run; }
  // The cursor stands before the content of the run: the element just
  // opened, or the root before the walk has moved.
  bool AtStartOf(const Run* run) const { return IsTopOfStack(run) || (run == passRoot_ && !advanced_); }
  // The run the next source item meets after the cursor.
  Run* RunAfterCursor() const;
  void Advance();
  void PopStack();
  // Places a run the tree lacks where the source has it: first in run's
  // content when the walk stands at its start, else right after it.
  void InsertAt(Run* run, Run* inserted);
  void MatchTextRun(Run* run);
  bool ShouldTakeText(const Run* target, const Run* source, bool lengthsCount);
  void TakeText(Run* target, const Run* source);
  bool IsEntityRunNamed(const Run* run, std::u16string_view writtenName) const;
  void ReadXmlDeclaration(std::u16string_view text);
  bool AddDirective(int type, std::u16string_view text, bool unclosed);

  Run* passRoot_ = nullptr;
  Run* cursor_ = nullptr;
  std::vector<Run*> stack_;
  bool finished_ = false;
  bool advanced_ = false;
  bool firstDirective_ = true;
  // The entity look-up stepped onto a reference run of the tree.
  bool referenceFromTree_ = false;
  // The cursor stepped onto the text after a reference before the source
  // reached it.
  bool textAhead_ = false;

  bool inStartTag_ = false;
  std::vector<int> startTagAttrs_;  // the attributes of the start tag being read
  std::u16string trailer_;
  bool collectingTrailer_ = false;
  Run* closedElement_ = nullptr;  // the element the last end tag closed

  int xmlCodePage_ = 65001;
  bool xmlCodePageDetermined_ = false;

  std::u16string buffer_;
  std::u16string buffer2_;
};
