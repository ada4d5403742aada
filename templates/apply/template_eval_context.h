// What the natives of a running template program write to: the page's text,
// its data, the template's fixed pieces and the URLs template links are
// rebased with. One context is current at a time.
#pragma once

#include <map>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "shell/app/utilities/indented_text_writer.h"

class TemplateInstanceData;

struct TemplateEvalContext {
  explicit TemplateEvalContext(CString* text) : output(0, text) {}

  IndentedTextWriter output;
  TemplateInstanceData* data = nullptr;
  bool newInstance = false;
  bool noTemplateMarkup = false;
  bool serverModel = false;
  const std::vector<CString>* boilerplate = nullptr;
  CString pageFolderURL;
  CString pageRootURL;
  CString templateFolderURL;
  CString templateRootURL;
  bool pageIsTemplate = false;
  bool nestedEditables = false;
  // One entry per open editable region.
  std::vector<bool> markers;
  std::vector<int> kinds;
  int encoding = 1252;
  int codePage = 1252;
  CString doctype;
  CString xmlDeclaration;
  std::map<CString, CString> expressionMap;
};

TemplateEvalContext* CurrentTemplateEvalContext();
// Makes the context current for its life.
class TemplateEvalScope {
 public:
  explicit TemplateEvalScope(TemplateEvalContext& context);
  ~TemplateEvalScope();
  TemplateEvalScope(const TemplateEvalScope&) = delete;
  TemplateEvalScope& operator=(const TemplateEvalScope&) = delete;

 private:
  TemplateEvalContext* previous_;
};

// A template link rebased onto the page.
CString RebaseTemplateURL(const TemplateEvalContext& context, const CString& url);
