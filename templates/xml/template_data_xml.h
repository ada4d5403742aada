// A page's template data written as XML: the standard form under
// "templateItems", with names in attributes, or the named form, whose root is
// named after the template and whose elements are named after the editable
// regions (only for data without parameters and repeats).
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
class TemplateInstanceData;

struct TemplateXmlForm {
  bool named = false;
  // A short form for the export dialog: no declaration, no root attributes,
  // values as "...", cut after 1000 characters.
  bool preview = false;
  // Where URL parameters are rebased to; the document's folder and site
  // root are where they are written from.
  CString targetFolderURL;
  CString docFolderURL;
  CString docRootURL;
  CString newline = u"\n";
};

// The declaration names UTF-8: the callers write the text in it. False
// with the error text (shown in a message box when errorText is
// null) when a name cannot be an XML name in the named form.
bool WriteTemplateDataAsXML(const TemplateInstanceData& data, const TemplateXmlForm& form, CString& out,
                            CString* errorText);

// The document's own template data as XML, its newline taken from the
// document's source format; false when the data cannot be read or written.
bool RenderDocumentTemplateXML(CorvelDoc* doc, bool named, bool preview, const CString& targetFolderURL, CString& out);

// Region names and XML names: spaces are "_", the regions before and after
// the HTML element are "pre_html" and "post_html"; false (the name left as
// it was) for a name with other characters than letters, digits and "-".
bool RegionNameToXMLName(CString& name);
void XMLNameToRegionName(CString& name);

// The text as CDATA sections; a "]]>" inside splits them.
void WriteCDATA(CString& out, const CString& text);
