#include "engine/document/commands/doc_command_services.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/doc_type_info.h"

void CorvelDoc::EndTranslation() {
  // An unmatched end must not make a later session look finished.
  if (translationCount_ > 0) --translationCount_;
}

BOOL CorvelDoc::RunTranslators(BOOL apply, BOOL writerFlag, bool liveData) {
  const DocumentCommandServices& services = GetDocumentCommandServices();
  const bool translated =
      services.runTranslators && services.runTranslators(this, apply != FALSE, writerFlag != FALSE, liveData);
  SetAttachedTable(0);
  return translated;
}

void CorvelDoc::RunTranslatorsIfDue() {
  if (attachedTable_) RunTranslators(TRUE, FALSE, false);
}

CString CorvelDoc::GetDocTypePath() {
  const BlankDocumentProfile* type = GetDocTypeInfo().documentType;
  return type ? type->templatePath : CString();
}

DWORD_PTR CorvelDoc::SaveTranslationState() { return IsModified() ? 1 : 0; }

void CorvelDoc::RestoreTranslationState(DWORD_PTR token) { SetModifiedFlag(token != 0); }
