/*
 * Imports template data in two stages that share the caller's record: parsing checks the XML and
 * keeps it there, and applying reads that XML again to make the page.
 */
#include "templates/xml/template_data_import.h"

#include "engine/document/core/cz_corvel_doc.h"
#include "templates/data/template_data_scope.h"
#include "templates/files/new_document_from_template.h"
#include "templates/xml/template_data_reader.h"

namespace {

bool ReadRecord(CZCorvelDoc& page, const ImportedTemplateData& record, TemplateInstanceData& data) {
  return ReadTemplateDataXML(record.xml, record.path, page.GetBaseURL(), page.GetSiteRootURL(), data);
}

}  // namespace

bool TemplateDataImport::ParseInstanceData(CZCorvelDoc* page, const CString& xml, ImportedTemplateData& record) {
  if (!page) return false;
  record.xml = xml;
  TemplateInstanceData data(1252);
  if (!ReadRecord(*page, record, data)) return false;
  // Data that names no template still counts as read; this text is the only sign of it.
  record.errorText = data.templateRef.IsEmpty() ? CString(u"no template") : CString();
  return true;
}

bool TemplateDataImport::ApplyInstanceData(CZCorvelDoc* page, ImportedTemplateData& record) {
  TemplateInstanceData data(1252);
  // A failed read leaves the record's error text as it was.
  if (!page || !ReadRecord(*page, record, data)) return false;
  if (NewDocumentFromTemplate(*page, true, data.templateRef, true, nullptr, &data)) return true;
  record.errorText = data.templateRef;
  return false;
}
