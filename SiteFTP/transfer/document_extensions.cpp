/*
 * Reads the registered document types on each call, so types added or cleared later change the
 * answer, and with none registered it is false.
 */
#include "SiteFTP/transfer/document_extensions.h"

#include "engine/model/documents/document_types.h"

bool IsDocumentExtension(const CString& extension) {
  if (extension.IsEmpty()) return false;
  CString lower = extension;
  lower.MakeLower();
  for (const BlankDocumentProfile* type : GetDocumentTypes())
    if (type->HasExtension(lower)) return true;
  return false;
}

bool IsPageExtension(const CString& extension) { return IsDocumentExtension(extension); }
