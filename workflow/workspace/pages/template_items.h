// The template items of a generated program page: an XML text of boolean
// parameters, items and repeated regions that a page template is filled
// with. Values are written as CDATA sections, split where a value holds
// their end; text and attribute values from others' data are escaped
// before they become part of a value.
#pragma once

#include "platform/base/strings/cstring.h"

// &, <, > and the double quote as character references.
CString EscapeMarkup(const CString& text);

class TemplateItemsWriter {
 public:
  TemplateItemsWriter();
  void Parameter(const CString& name, bool value, bool passthrough = true);
  void TextParameter(const CString& name, const CString& value, bool passthrough);
  // The value is markup, written as it is.
  void Item(const CString& name, const CString& value);
  void BeginRepeat(const CString& name);
  void BeginEntry();
  void EndEntry();
  void EndRepeat();
  // Closes the document and answers it.
  CString Finish();

 private:
  CString text_;
};

// The template's text with the items applied: "@@(name)@@" takes an
// item's value (the innermost repeat entry first, then the parameters),
// a region between "<!-- TemplateBeginRepeat name="..." -->" and
// "<!-- TemplateEndRepeat -->" is written once per entry of that repeat,
// and one between "<!-- TemplateBeginIf cond="..." -->" and
// "<!-- TemplateEndIf -->" only when that parameter is true.
CString FillTemplate(const CString& templateText, const CString& itemsXml);
