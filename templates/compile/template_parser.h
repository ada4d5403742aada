// TemplateParser: compiles a template's text into the script program that
// writes one page made from it. Fixed text becomes numbered pieces the
// program writes unchanged; editable regions, parameters, repeats,
// conditions and expressions become statements around them.
#pragma once

#include <vector>

#include "engine/document/commands/link_finder.h"
#include "shell/app/utilities/indented_text_writer.h"
#include "templates/compile/parsed_template_info.h"
#include "templates/parse/instance_parser.h"

class TemplateParser final : public DataCaptureParser {
 public:
  // facts: the template file read as an instance (whether it is made from a
  // template and whether its code outside the HTML element is locked).
  TemplateParser(EntityEncoder* encoder, ParsedTemplateInfo& info, const InstanceParseFacts& facts);

  // False when the template has an error; the program is then not used.
  bool Compile(const CString& text, const CString& sourceName);

  bool StartTag(std::u16string_view name) override;
  bool EndStartTag(std::u16string_view trailer, int flags) override;
  bool EndTag(std::u16string_view name) override;
  bool EndEndTag(std::u16string_view trailer, int flags) override;
  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                    std::u16string_view rawValue, bool hasValue) override;
  int Character(char16_t ch) override;
  bool Text(std::u16string_view text) override;
  bool Directive(int type, std::u16string_view text, int length, bool unclosed) override;

 protected:
  bool FinishParse() override;

 private:
  // Statements.
  int TemplateLine();
  void Line(const CString& text);
  void OutputStatement(const CString& text);
  void Evaluation(const CString& expression);
  void ExpressionStatements(const CString& expression);
  void Piece(int start, int end, bool url, int* number);
  bool EmitBoilerplateUpTo(int end);
  bool EmitRelativeURL(int start, int end);
  void RestartAt(int offset) { pending_ = offset; }
  bool OpenBeforeHTMLRegion();

  // Structure.
  bool Fails();
  bool InnermostIs(int id) const;
  bool CheckStartContext(int id, std::u16string_view name, bool asComment);
  bool CheckEndContext(int id, bool asComment);
  bool BeginTemplateElement(int start, int id, const CString& displayName);
  bool CompileElementStart(int id, const CString& displayName, const TemplateCommentRow& row, bool selfClosed,
                           int contentStart);
  bool CompileElementEnd(int id, const CString& displayName, int markupStart, int markupEnd);
  bool BeginOldStyleEditable(int start, const CString& name);
  bool EndOldStyleEditable(int offset);
  bool EditableStart(const CString& name, bool oldStyle, const CString& displayName, int contentStart, bool selfClosed);
  bool EndTemplateEditable(const CString& displayName, int end);
  bool RepeatStart(const CString& name, const CString& displayName, bool selfClosed);
  void RepeatEnd();
  bool IfStart(const CString& cond, const CString& displayName, bool selfClosed);
  bool IfClauseStart(const CString& cond, const CString& displayName);
  void IfClauseEnd();
  bool NoOpenEditable(const CString& displayName);
  bool CompileComment(std::u16string_view text, int start, int end);
  // The link a comment or directive holds, as its range in the source.
  bool FindDirectiveLink(bool comment, std::u16string_view text, int start, int end, int* linkStart, int* linkEnd);
  bool ConvertAttributeURLs(std::u16string_view name, std::u16string_view rawValue, int valueStart, int valueEnd);
  // The address arguments of behavior calls in a script or an event
  // handler at base make relative URLs.
  bool ConvertBehaviorURLs(const CString& name, const CString& script, int base);

  ParsedTemplateInfo& info_;
  InstanceParseFacts facts_;
  IndentedTextWriter writer_;
  bool instanceStartDone_ = false;
  bool capturing_ = false;
  // The attributes of the template tag being read, in comment-row places.
  TemplateCommentRow captured_;
  bool beforeHTMLWaiting_ = false;
  int pending_ = -1;
  int repeats_ = 0;
  // Ifs and IfClauses share one count so that their variables never meet.
  int conditions_ = 0;
  int multipleIfs_ = 0;
  int boilerplateCount_ = 0;
  std::vector<int> openRepeats_;
  std::vector<int> openIfs_;
  std::vector<int> openMultipleIfs_;
  std::vector<int> openIfClauses_;
  bool jumpMenu_ = false;
  bool styleCapture_ = false;
  CString styleText_;
  bool scriptCapture_ = false;
  CString scriptText_;
  int contentStart_ = -1;
  CString paramName_;
  int paramValueStart_ = -1;
  int paramValueEnd_ = -1;
  int startTagStart_ = 0;
  int lineOffset_ = 0;
  int lineNumber_ = 1;
  CString beforeHTMLName_;
  CString afterHTMLName_;
  // The template's own file name: its type's server model says how its
  // server code names the files it includes.
  CString sourceName_;
  // Set to that name once a compile, for every comment and directive.
  LinkFinder directiveLinks_;
};
