// InstanceParser: reads a page's markup for what it says about the template
// it was made from: whether it is an instance and of which template, its
// parameter values, its editable contents and its repeats with their
// entries. A page that is no instance gives its HEAD and BODY contents as
// two regions, so that a template can be applied to it.
#pragma once

#include <utility>
#include <vector>

#include "templates/parse/data_capture_parser.h"

// Facts about the parsed text that the template compiler reads.
struct InstanceParseFacts {
  bool sawInstanceMarker = false;
  bool outsideHTMLLockedSeen = false;
  bool sawHtmlStart = false;
  bool sawHtmlEnd = false;
  CString doctype;         // "<!" + its text + ">", the last one
  CString xmlDeclaration;  // the last one, as written
};

// What the behaviors panel answers about an event handler inside an
// editable region: whether it calls a behavior action that asks for its
// behaviors to be refreshed. Without a panel nothing is.
class InstanceBehaviorLookup {
 public:
  virtual bool HandlerCallsRefreshingAction(int tagId, const CString& inputType, const CString& eventName,
                                            const CString& handler) = 0;

 protected:
  ~InstanceBehaviorLookup() = default;
};

class InstanceParser final : public DataCaptureParser {
 public:
  // isTemplate: the text is a template's own, read for the template it is
  // made from. behaviors may be null.
  InstanceParser(EntityEncoder* encoder, TemplateInstanceData& data, bool isTemplate,
                 InstanceBehaviorLookup* behaviors);

  // True when the whole text was read without an error that stopped it.
  bool Parse(const CString& text, const CString& sourceName);
  const InstanceParseFacts& Facts() const { return facts_; }

  bool StartTag(std::u16string_view name) override;
  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                    std::u16string_view rawValue, bool hasValue) override;
  bool EndStartTag(std::u16string_view trailer, int flags) override;
  bool EndTag(std::u16string_view name) override;
  bool EndEndTag(std::u16string_view trailer, int flags) override;
  bool Directive(int type, std::u16string_view text, int length, bool unclosed) override;

 private:
  bool IsIgnoredInstanceTag(int id) const;
  bool InnermostIs(int id) const;
  bool InnermostIsEditable() const;
  bool CheckStartContext(int id, std::u16string_view given, bool tagForm);
  bool CheckEndContext(int id, bool tagForm);
  bool CheckCommentContext(int id, bool endForm, const CString& keyword);
  bool InstanceComment(int id, bool endForm, const TemplateCommentRow& row, int commentStart);
  bool OldStyleComment(int id, bool endForm, const TemplateCommentRow& row, int commentStart);
  void NoteInstanceMarker(const CString& templateRef, const CString& codeOutsideHTMLIsLocked);
  void CheckEventHandler(const CString& name, const CString& value);
  void CaptureBeforeHTML(int htmlStart);
  void CaptureAfterHTML(int htmlEnd);

  TemplateInstanceData& data_;
  const bool isTemplate_;
  InstanceBehaviorLookup* behaviors_;
  InstanceParseFacts facts_;
  CString inputType_;
  std::vector<std::pair<CString, CString>> waitingEvents_;
  bool htmlEndPending_ = false;
  CString beforeHTMLName_;
  CString afterHTMLName_;
};

// Whether the file is a page made from a template: not a JPEG or GIF image
// by its extension, readable as text, and holding an instance marker.
bool IsTemplateInstanceFile(const CString& path);
