/*
 * Builds the template and instance comments as text. Each writer starts by assigning to out, so
 * one string can serve call after call, and the begin and end comments are made separately, with
 * their pairing left to the caller. The keywords and attribute names must stay as
 * ParseTemplateComment knows them, or written pages no longer read back.
 */
#include "templates/markup/template_comment_writers.h"

namespace {

// "<!-- keyword -->", or with one attribute "<!-- keyword name="value" -->".
void Comment(CString& out, const char16_t* keyword) {
  out = u"<!-- ";
  out += keyword;
  out += u" -->";
}

// out is overwritten before value is appended, so the two must not be the same string.
void Comment(CString& out, const char16_t* keyword, const char16_t* name, const CString& value) {
  out = u"<!-- ";
  out += keyword;
  out += u" ";
  out += name;
  out += u"=\"";
  out += value;
  out += u"\" -->";
}

// Only appends, with the leading space included, so the caller opens the comment first and closes
// it with " -->" after the last attribute.
void AddAttribute(CString& out, const char16_t* name, const CString& value) {
  out += u" ";
  out += name;
  out += u"=\"";
  out += value;
  out += u"\"";
}

}  // namespace

// The lock attribute is written for false as well as true, unlike passthrough in the parameter
// comment.
void WriteInstanceBeginComment(CString& out, const CString& templatePath, bool codeOutsideHTMLIsLocked) {
  out = u"<!-- InstanceBegin";
  AddAttribute(out, u"template", templatePath);
  AddAttribute(out, u"codeOutsideHTMLIsLocked", codeOutsideHTMLIsLocked ? u"true" : u"false");
  out += u" -->";
}

void WriteInstanceEndComment(CString& out) { Comment(out, u"InstanceEnd"); }

void WriteInstanceParamComment(CString& out, const CString& name, const CString& type, const CString& value,
                               bool passthrough) {
  out = u"<!-- InstanceParam";
  AddAttribute(out, u"name", name);
  AddAttribute(out, u"type", type);
  AddAttribute(out, u"value", value);
  // Left out when false; the parser then leaves the row's passthrough entry empty.
  if (passthrough) AddAttribute(out, u"passthrough", u"true");
  out += u" -->";
}

void WriteInstanceBeginEditableComment(CString& out, const CString& name) {
  Comment(out, u"InstanceBeginEditable", u"name", name);
}

void WriteInstanceEndEditableComment(CString& out) { Comment(out, u"InstanceEndEditable"); }

void WriteTemplateBeginEditableComment(CString& out, const CString& name) {
  Comment(out, u"TemplateBeginEditable", u"name", name);
}

void WriteTemplateEndEditableComment(CString& out) { Comment(out, u"TemplateEndEditable"); }

void WriteInstanceBeginRepeatComment(CString& out, const CString& name) {
  Comment(out, u"InstanceBeginRepeat", u"name", name);
}

void WriteInstanceEndRepeatComment(CString& out) { Comment(out, u"InstanceEndRepeat"); }

void WriteInstanceBeginRepeatEntryComment(CString& out) { Comment(out, u"InstanceBeginRepeatEntry"); }

void WriteInstanceEndRepeatEntryComment(CString& out) { Comment(out, u"InstanceEndRepeatEntry"); }

// A condition such as "a && b" has to arrive as "a &amp;&amp; b", since the parser decodes the
// value once when reading it back.
void WriteTemplateBeginPassthroughIfComment(CString& out, const CString& condition) {
  Comment(out, u"TemplateBeginPassthroughIf", u"cond", condition);
}

void WriteTemplateEndPassthroughIfComment(CString& out) { Comment(out, u"TemplateEndPassthroughIf"); }

// Carries no condition of its own; conditions are written in the clause comments.
void WriteTemplateBeginPassthroughMultipleIfComment(CString& out) {
  Comment(out, u"TemplateBeginPassthroughMultipleIf");
}

void WriteTemplateEndPassthroughMultipleIfComment(CString& out) { Comment(out, u"TemplateEndPassthroughMultipleIf"); }

void WriteTemplateBeginPassthroughIfClauseComment(CString& out, const CString& condition) {
  Comment(out, u"TemplateBeginPassthroughIfClause", u"cond", condition);
}

void WriteTemplateEndPassthroughIfClauseComment(CString& out) { Comment(out, u"TemplateEndPassthroughIfClause"); }

void WriteTemplatePassthroughExprComment(CString& out, const CString& expression) {
  Comment(out, u"TemplatePassthroughExpr", u"expr", expression);
}
