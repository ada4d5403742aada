// What the site definition pages reach outside their library: dialogs of
// settings the pages hand on without keeping.
#pragma once

class CString;
class CWnd;

struct SiteDefinitionPageServices {
  // The FTP compatibility dialog on a site's two settings; true when it
  // ended with OK.
  bool (*editServerCompatibility)(CWnd* parent, bool& ftpOptimization, bool& alternateRename) = nullptr;
  // The connection setup's server settings of the site at siteIndex, in
  // place of the wizard; true when a site came back.
  bool (*configureServerForSite)(int siteIndex, bool selectInSiteWindow, bool force, bool ftpFirst) = nullptr;
  // The site window's current server folder, which the server test uses
  // and puts back; null while there is no site window.
  CString* (*siteWindowServerFolder)() = nullptr;
};

const SiteDefinitionPageServices& GetSiteDefinitionPageServices();
void SetSiteDefinitionPageServices(const SiteDefinitionPageServices& services);
