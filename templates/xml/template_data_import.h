// The application's import of template data from XML: a new page made from
// the template the data names, holding the data and kept attached to it.
#pragma once

#include "shell/app/services/template_data.h"

class TemplateDataImport final : public TemplateDataServices {
 public:
  // The record's error text is set when the data names no template.
  bool ParseInstanceData(CZCorvelDoc* page, const CString& xml, ImportedTemplateData& record) override;
  // The record's error text names the template when no page could be made.
  bool ApplyInstanceData(CZCorvelDoc* page, ImportedTemplateData& record) override;
};
