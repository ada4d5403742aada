/*
 * True only for an XHTML doctype whose text contains "strict" in any case; other doctype kinds
 * give false.
 */
#include "engine/edit/commands/doctype_queries.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/documents/doc_type_info.h"

bool IsXhtmlStrictDocument(CorvelDoc& doc) {
  const DocTypeInfo& info = doc.GetDocTypeInfo();
  if (info.kind != DOCTYPE_XHTML) return false;
  CString text(info.doctypeText);
  text.MakeLower();
  return text.Find(u"strict") >= 0;
}
