// The sites the template dialogs offer and the templates each one holds.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/dlg/afx_controls.h"

class CSiteInfo;

// The sites of the site list that may hold templates (not bare server
// configurations), in list order.
std::vector<const CSiteInfo*> TemplateDialogSites();
// The site's local root with a trailing "\".
CString TemplateSiteRoot(const CSiteInfo& site);
// The first offered site's root, where the dialogs start; empty without one.
CString FirstTemplateSiteRoot();
// The offered sites' names into the box, the one at selectedRoot selected;
// with selectedOnly the others are left out.
void FillTemplateSiteBox(CComboBox& box, const CString& selectedRoot, bool selectedOnly);
// The templates folder under a local root, with a trailing "\".
CString TemplateFolderOfRoot(const CString& root);

// One template of a site: the name shown and the file name inside the
// templates folder.
struct SiteTemplateEntry {
  CString displayName;
  CString fileName;
};
std::vector<SiteTemplateEntry> ListSiteTemplates(const CString& root);

// The offered site whose root holds the path (the first offered site when
// none does); null without sites.
const CSiteInfo* TemplateSiteForPath(const CString& path);
