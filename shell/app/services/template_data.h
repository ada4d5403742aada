// What the application takes from the template subsystem to import XML data
// into a template-based page: a record of the data as read from XML for the
// page's template, applied to the page. The answers of this base class are
// those of a program without templates: nothing can be read. The template
// subsystem's XML import derives from it; tests hand in a double.
#pragma once

#include "foundation/clients/scoped_client.h"
#include "platform/base/strings/cstring.h"

class CZCorvelDoc;

struct ImportedTemplateData {
  // Set when the data does not fit the page's template.
  CString errorText;
  // The file the data was read from: its links are relative to it.
  CString path;
  // The data as read, for the template subsystem.
  CString xml;
};

class TemplateDataServices {
 public:
  virtual ~TemplateDataServices() = default;
  // Reads the XML text into the record for the page's template; false when
  // it cannot be parsed at all.
  virtual bool ParseInstanceData(CZCorvelDoc* /*page*/, const CString& /*xml*/, ImportedTemplateData& /*record*/) {
    return false;
  }
  // Applies the record to the page as its template data; false (with the
  // record's error text) when it cannot.
  virtual bool ApplyInstanceData(CZCorvelDoc* /*page*/, ImportedTemplateData& /*record*/) { return false; }
};

// The installed services (ScopedClient<TemplateDataServices>), or else the
// answers of a program without templates.
TemplateDataServices& GetTemplateDataServices();
template <>
ClientSlot<TemplateDataServices>& InstalledSlot<TemplateDataServices>();
