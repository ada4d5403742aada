/*
 * Keeps the one table of installed functions; the markup check answers false for empty text or an
 * empty slot.
 */
#include "engine/document/commands/doc_command_services.h"

DocumentCommandServices& GetDocumentCommandServices() {
  static DocumentCommandServices services;
  return services;
}

bool TranslatorClaimsMarkup(const CString& text) {
  const DocumentCommandServices& services = GetDocumentCommandServices();
  return !text.IsEmpty() && services.isTranslatableMarkup && services.isTranslatableMarkup(text);
}
