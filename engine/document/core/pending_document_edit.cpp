/*
 * Opens a document edit at the first change and closes it once, through the neighbour services.
 */
#include "engine/document/core/pending_document_edit.h"

#include "foundation/neighbours/neighbour_services.h"

void PendingDocumentEdit::EnsureBegun() {
  if (opened) return;
  opened = 1;
  ServiceDocumentBeginEdit(document, range, *descriptor);
}

void PendingDocumentEdit::End() {
  if (!opened) return;
  opened = 0;
  ServiceDocumentEndEdit(document);
}
