// A template compiled into the program that writes its pages: the program
// text, the fixed pieces it writes by number, and what the template declares.
// Holders share it; the compiled script goes with it.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "templates/data/template_data_scope.h"

class CompiledTemplateScript;

struct ParsedTemplateInfo {
  int encoding = 1252;
  CString program;
  std::vector<CString> boilerplate;
  // For each program line, the template line it was written for.
  std::vector<int> lineMap;
  bool writesInstanceStart = false;
  bool writesInstanceEnd = false;
  bool codeOutsideHTMLIsLocked = false;
  bool hasTemplateMarkup = false;
  bool isNested = false;
  CString doctype;
  CString xmlDeclaration;
  TemplateInstanceData templateData;
  std::shared_ptr<CompiledTemplateScript> script;
};
