/*
 * Joins open documents to template code that works on plain text. A document's source is written
 * out to a string, the string is changed by applying a template or stripping marks, and it goes
 * back as one edit only if that worked. Results below kApplyFileError count as success, and only
 * then does a caller's text take the applied page. One function does the same for text without a
 * document, with the template read from its file.
 */
#include "templates/files/template_documents.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/document/source/source_replacement.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_opcode_table.h"
#include "engine/model/names/tag_ids.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/tl_file.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "templates/apply/apply_template.h"
#include "templates/markup/template_comment_parse.h"
#include "templates/parse/instance_parser.h"

namespace {

constexpr int kDetachFromTemplateOpcode = 92;

// The page's whole content from the text as one undoable edit. The opcode
// decides whether the locked-region check may undo it: a template applied
// rewrites locked text on purpose, so it goes as the whole-page rewrite the
// check leaves alone.
bool ReplaceDocumentContent(CorvelDoc& doc, const CString& text, const EditDescriptor& descriptor,
                            const RunRange* selection) {
  // The request only points at the caller's objects, so they must last until the replacement
  // returns.
  SourceReplacement request;
  request.text = &text;
  request.descriptor = &descriptor;
  request.selection = selection;
  const int answer = doc.ReplaceContentFromSource(request);
  // An unchanged page counts as success: the document already holds the wanted text.
  return answer == kSourceReplaced || answer == kSourceUnchanged;
}

bool ReplaceDocumentContent(CorvelDoc& doc, const CString& text, int opcode) {
  // The temporary descriptor lives until the full expression ends, so the pointer taken to it
  // holds during the call.
  return ReplaceDocumentContent(doc, text, EditDescriptor(opcode), nullptr);
}

// The range test relies on the order of the tag ids: an id added between these two would be
// stripped as instance markup as well.
bool IsInstanceMarkupTag(int id) {
  return (id >= TAG_QVTINSTANCE_EDITABLE && id <= TAG_QVTINSTANCE_REPEATENTRY) || id == TAG_QV_TEMPLATE ||
         id == TAG_QV_EDITABLE || id == TAG_QV_TL6;
}

}  // namespace

bool GetDocumentSourceText(CorvelDoc& doc, CString& text) { return doc.WriteSource(text); }

// `text` is both input and output, and the document itself is not written to; on failure the
// caller's text stays as it was.
int ApplyTemplateToDocumentText(CorvelDoc& doc, CString& text, const CString& newTemplatePath,
                                TemplateInstanceData* preparsedData) {
  TemplateApplication application;
  application.pagePath = doc.GetPathName();
  application.pageText = text;
  application.pageFolderURL = doc.GetBaseURL();
  application.siteRootURL = doc.GetSiteRootURL();
  application.newTemplatePath = newTemplatePath;
  application.pageIsTemplate = doc.IsTemplate();
  application.preparsedData = preparsedData;
  const int result = ApplyTemplateToText(application);
  if (result < kApplyFileError) text = application.pageText;
  return result;
}

bool ReadDocumentTemplateData(CorvelDoc& doc, TemplateInstanceData& data, bool withTemplate) {
  CString text;
  if (!GetDocumentSourceText(doc, text)) return false;
  // Without the template, the page's own marks are parsed straight into `data`.
  if (!withTemplate) {
    EntityEncoder encoder(nullptr, data.Encoding());
    InstanceParser parser(&encoder, data, doc.IsTemplate(), nullptr);
    return parser.Parse(text, doc.GetPathName());
  }
  TemplateApplication application;
  application.pagePath = doc.GetPathName();
  application.pageText = text;
  application.pageFolderURL = doc.GetBaseURL();
  application.siteRootURL = doc.GetSiteRootURL();
  application.pageIsTemplate = doc.IsTemplate();
  // The result wanted is `data`; the application's page text is dropped with it, so the document
  // stays as it is.
  application.dataOnly = &data;
  return ApplyTemplateToText(application) < kApplyFileError;
}

int ApplyTemplateFileToText(const CString& templatePath, CString& text, const CString& pagePath,
                            const CString& siteRootURL) {
  CString templateText;
  try {
    TLFile file(templatePath.GetString(), CFile::modeRead | CFile::shareDenyNone, 1252);
    file.ReadText(templateText, FALSE);
  } catch (CFileException* e) {
    // MFC throws this exception by pointer, and the handler must release it with Delete().
    e->Delete();
    return kApplyTemplateUnreadable;
  }
  // The template is parsed beforehand, and `data` has to outlive the application below, which gets
  // a pointer to it.
  TemplateInstanceData data(1252);
  EntityEncoder encoder(nullptr, 1252);
  InstanceParser parser(&encoder, data, true, nullptr);
  if (!parser.Parse(templateText, templatePath)) return kApplyFailed;
  TemplateApplication application;
  application.pagePath = pagePath;
  application.pageText = text;
  application.siteRootURL = siteRootURL;
  // With no page path there is no folder to derive, so the folder URL stays empty and the caller's
  // site root is used.
  if (!pagePath.IsEmpty()) MakeFolderFileURLs(pagePath, application.pageFolderURL, application.siteRootURL);
  application.newTemplatePath = templatePath;
  application.preparsedData = &data;
  const int result = ApplyTemplateToText(application);
  if (result < kApplyFileError) text = application.pageText;
  return result;
}

int AttachTemplateToDocument(CorvelDoc& doc, const CString& templatePath, bool keepAttached,
                             TemplateInstanceData* data) {
  CString text;
  if (!GetDocumentSourceText(doc, text)) return kApplyFileError;
  const CString before = text;
  const int result = ApplyTemplateToDocumentText(doc, text, templatePath, data);
  if (result >= kApplyFileError) return result;
  // The marks go only after the template is applied, so a page that is not kept attached still
  // gets the template's content.
  if (!keepAttached) RemoveInstanceMarkup(text);
  // Equal text means no edit, and so no undo step for an application that changed nothing.
  if (text == before) return result;
  if (!ReplaceDocumentWithText(doc, text)) return kApplyFailed;
  return result;
}

bool ReplaceDocumentWithText(CorvelDoc& doc, const CString& text) {
  return ReplaceDocumentContent(doc, text, kEditOpcodeRevert);
}

bool ReplaceDocumentWithTextAs(CorvelDoc& doc, const CString& text, const EditDescriptor& descriptor,
                               const RunRange* selection) {
  return ReplaceDocumentContent(doc, text, descriptor, selection);
}

// Copies the stretches between instance marks; `from` is the start of what is not yet copied.
// Returns false, with the text untouched, when there was no mark to remove.
bool RemoveInstanceMarkup(CString& text) {
  std::u16string out;
  const std::u16string_view source = text.View();
  bool removed = false;
  size_t from = 0;
  for (size_t open = source.find(u"<!--"); open != std::u16string_view::npos; open = source.find(u"<!--", open)) {
    const size_t close = source.find(u"-->", open + 4);
    // An unclosed comment ends the search, and the text from `from` on is kept whole.
    if (close == std::u16string_view::npos) break;
    bool endForm = false;
    bool syntaxError = false;
    TemplateCommentRow row;
    // The piece handed to the parser keeps the dashes at both ends: "<!-- x -->" gives "-- x --".
    const std::u16string_view inner = source.substr(open + 2, close + 2 - open - 2);
    const int id = ParseTemplateComment(inner, nullptr, &endForm, &row, &syntaxError);
    // A comment with a syntax error stays in the page, as do ordinary comments.
    if (!syntaxError && IsInstanceMarkupTag(id)) {
      out.append(source.substr(from, open - from));
      from = close + 3;
      removed = true;
    }
    open = close + 3;
  }
  if (!removed) return false;
  out.append(source.substr(from));
  // `source` is a view into `text`, so the text is replaced only after the last read from the
  // view.
  text = CString(out);
  return true;
}

// A page without instance marks gives false and gets no edit, the same answer as a failure to
// write out its source.
bool DetachDocumentFromTemplate(CorvelDoc& doc) {
  CString text;
  if (!GetDocumentSourceText(doc, text) || !RemoveInstanceMarkup(text)) return false;
  return ReplaceDocumentContent(doc, text, kDetachFromTemplateOpcode);
}
