// The template operations on an open page: its markup with its template
// applied, a template attached or taken away, and what its instance holds.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
class EditDescriptor;
struct RunRange;
class TemplateInstanceData;

// The document's markup with its own line endings.
bool GetDocumentSourceText(CorvelDoc& doc, CString& text);
// The document's markup rebuilt from its template (or the one given); the
// template application's result, the new text in text below 5.
int ApplyTemplateToDocumentText(CorvelDoc& doc, CString& text, const CString& newTemplatePath,
                                TemplateInstanceData* preparsedData);
// Builds a page from a template file's own data; the result as above.
int ApplyTemplateFileToText(const CString& templatePath, CString& text, const CString& pagePath,
                            const CString& siteRootURL);
// The document's template data: read from its markup alone, or with its
// template's declarations merged in; false when it could not be read.
bool ReadDocumentTemplateData(CorvelDoc& doc, TemplateInstanceData& data, bool withTemplate);
// Makes the document an instance of the template as one undoable change
// (with the given data instead of the page's own when there is some);
// without keepAttached the markup of the instance goes again. The template
// application's result.
int AttachTemplateToDocument(CorvelDoc& doc, const CString& templatePath, bool keepAttached,
                             TemplateInstanceData* data = nullptr);
// The document's content replaced by the text as one undoable edit that the
// locked-region check leaves alone; false when it failed.
bool ReplaceDocumentWithText(CorvelDoc& doc, const CString& text);
// The same as the edit described, over the selection (null: the document's
// own); the caller keeps the locked-region check off meanwhile.
bool ReplaceDocumentWithTextAs(CorvelDoc& doc, const CString& text, const EditDescriptor& descriptor,
                               const RunRange* selection);
// Takes the instance markup out of the text; true when there was any.
bool RemoveInstanceMarkup(CString& text);
// The page keeps its content and loses its template, as one undoable change.
bool DetachDocumentFromTemplate(CorvelDoc& doc);
