/*
 * Runs the installed translators over the open document, or over a page's text before it is
 * parsed, and decides which files and texts qualify. It also keeps the modified flag across a
 * translation.
 */
#include <algorithm>

#include "engine/document/commands/doc_command_services.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/doc_type_info.h"

void CorvelDoc::EndTranslation() {
  // An unmatched end must not make a later session look finished.
  if (translationCount_ > 0) --translationCount_;
}

BOOL CorvelDoc::RunTranslators(BOOL apply, BOOL writerFlag, bool liveData) {
  const DocumentCommandServices& services = GetDocumentCommandServices();
  // Without an installed function the result is false.
  const bool translated =
      services.runTranslators && services.runTranslators(this, apply != FALSE, writerFlag != FALSE, liveData);
  // Reset whether or not anything was translated.
  SetAttachedTable(0);
  return translated;
}

bool CorvelDoc::TranslatesOnLoad() const {
  if (configurationDocument_ || !GetDocumentCommandServices().translateLoadedText) return false;
  // Plain text and style sheets hold nothing a translator could show.
  DWORD flags = 0;
  const CString& path = pathBeingLoaded_;
  // The later separator of either kind ends the folder part; with none, both searches give -1 and
  // the whole path is the file name.
  GetParseFlagsForFile(flags, path.Mid(std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\')) + 1));
  return !(flags & (kParsePlainText | kParseStyleSheet));
}

bool CorvelDoc::TranslateLoadedText(const CString& text, CString& translated) {
  // XML other than XHTML is shown as its source.
  CString doctype;
  if (SniffXMLDoctype(text.View(), doctype)) {
    doctype.MakeUpper();
    if (doctype.Find(u"XHTML") < 0) return false;
  }
  return GetDocumentCommandServices().translateLoadedText(this, pathBeingLoaded_, text, translated);
}

void CorvelDoc::RunTranslatorsIfDue() {
  if (attachedTable_) RunTranslators(TRUE, FALSE, false);
}

CString CorvelDoc::GetDocTypePath() {
  const BlankDocumentProfile* type = GetDocTypeInfo().documentType;
  return type ? type->templatePath : CString();
}

// The token holds just the modified flag, 1 or 0, which RestoreTranslationState puts back.
DWORD_PTR CorvelDoc::SaveTranslationState() { return IsModified() ? 1 : 0; }

void CorvelDoc::RestoreTranslationState(DWORD_PTR token) { SetModifiedFlag(token != 0); }
