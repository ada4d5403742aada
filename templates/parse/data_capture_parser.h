// DataCaptureParser: what every reader of template data shares on top of the
// simple parser: the attributes of a template tag, the text of an editable
// region, and declarations of parameters, repeats, their entries and
// editable contents in the scopes of a page's template data.
#pragma once

#include "foundation/strings/simple_parser.h"
#include "templates/data/template_data_scope.h"
#include "templates/markup/template_comment_parse.h"

// The four URLs a URL parameter is rebased with besides its own.
struct TemplateUrlContext {
  CString templateFolderURL;
  CString siteRootURL;
  CString pageURL;
  CString siteRootForLinks;
};

class DataCaptureParser : public SimpleParser {
 public:
  // root receives the declarations; it is not owned.
  DataCaptureParser(EntityEncoder* encoder, bool stripCData, TemplateDataScope* root);

  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                    std::u16string_view rawValue, bool hasValue) override;

 protected:
  struct CapturedAttribute {
    bool present = false;
    CString value;
  };

  // Clears the captured attributes and starts capturing those of the tag.
  void BeginCapture();
  void EndCapture() { capturing_ = false; }
  const CapturedAttribute& CapturedName() const { return name_; }

  // The source between the offsets, without CDATA markers when stripping.
  CString CaptureText(int start, int end) const;
  bool ValidateName(const CString& name, bool allowAllDigits);

  // value and urls may be null: the attribute value is used, and a URL is
  // not rebased.
  bool DeclareParameter(const CString& displayName, const TemplateCommentRow& attributes, const CString* value,
                        const TemplateUrlContext* urls);
  bool DeclareCapturedParameter(const CString& displayName, const CString* value, const TemplateUrlContext* urls);
  bool DeclareRepeat(const CString& displayName, const CString& name);
  bool BeginRepeatEntry();
  // Between entries there is no scope for declarations.
  void EndRepeatEntry() { scope_ = nullptr; }
  void EndRepeat();
  bool HasCurrentRepeat() const { return repeat_ != nullptr; }

  bool BeginEditable(const CString& name, int start, bool selfClosed, const CString& displayName);
  bool EndEditable(const CString& displayName, int end);
  bool IsEditableOpen() const { return editableStart_ >= 0; }
  int EditableStart() const { return editableStart_; }
  // Options of the open editable region.
  void MarkEditableHoldsExpressions() { editableHoldsExpressions_ = true; }
  void DropEditableWhenBlank() { editableDropWhenBlank_ = true; }
  void StripEditableTitle() { editableStripTitle_ = true; }

  TemplateDataScope* CurrentScope() const { return scope_; }
  int DetectCodePage(std::u16string_view text) override;
  void SetCodePage(int codePage) override { codePage_ = codePage; }

 private:
  TemplateDataScope* root_;
  TemplateDataScope* scope_;
  // The code page the parsed text is read in, -1 before a parse; repeat
  // entries take it.
  int codePage_ = -1;
  RepeatList* repeat_ = nullptr;
  bool capturing_ = false;
  CapturedAttribute name_;
  CapturedAttribute type_;
  CapturedAttribute value_;
  CapturedAttribute choices_;
  CapturedAttribute passthrough_;
  int editableStart_ = -1;
  CString editableName_;
  bool editableHoldsExpressions_ = false;
  bool editableDropWhenBlank_ = false;
  bool editableStripTitle_ = false;
};
