// The comments pages and templates carry their template structure in, as
// they are written. Arguments go in unchanged: callers escape values first.
#pragma once

#include "platform/base/strings/cstring.h"

// Each of these functions replaces the contents of out with one complete comment, so a caller
// building longer markup has to take the text over before the next call. An argument must not be
// the string passed as out, which is overwritten first. Nothing here checks that begin and end
// comments match.
void WriteInstanceBeginComment(CString& out, const CString& templatePath, bool codeOutsideHTMLIsLocked);
void WriteInstanceEndComment(CString& out);
// The passthrough attribute appears only when the flag is true.
void WriteInstanceParamComment(CString& out, const CString& name, const CString& type, const CString& value,
                               bool passthrough);
void WriteInstanceBeginEditableComment(CString& out, const CString& name);
void WriteInstanceEndEditableComment(CString& out);
void WriteTemplateBeginEditableComment(CString& out, const CString& name);
void WriteTemplateEndEditableComment(CString& out);
void WriteInstanceBeginRepeatComment(CString& out, const CString& name);
void WriteInstanceEndRepeatComment(CString& out);
void WriteInstanceBeginRepeatEntryComment(CString& out);
void WriteInstanceEndRepeatEntryComment(CString& out);
// The condition is written as the "cond" attribute, the expression of
// WriteTemplatePassthroughExprComment as "expr".
void WriteTemplateBeginPassthroughIfComment(CString& out, const CString& condition);
void WriteTemplateEndPassthroughIfComment(CString& out);
void WriteTemplateBeginPassthroughMultipleIfComment(CString& out);
void WriteTemplateEndPassthroughMultipleIfComment(CString& out);
void WriteTemplateBeginPassthroughIfClauseComment(CString& out, const CString& condition);
void WriteTemplateEndPassthroughIfClauseComment(CString& out);
void WriteTemplatePassthroughExprComment(CString& out, const CString& expression);
