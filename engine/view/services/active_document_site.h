// The site of the page in the active document window, checked against its
// server before a workflow step works with it.
#pragma once

// The site administration's check, which sits above the view; installed at
// start-up (no check: every page answers false).
struct ActiveDocumentSiteServices {
  bool (*validateSite)(int siteIndex, bool resetState, bool refreshWorkspace, bool connect) = nullptr;
};

ActiveDocumentSiteServices& GetActiveDocumentSiteServices();

// False without a document window, for a page no site serves, or without
// the check; else the check's answer for that site, with the flags as given.
bool ValidateActiveDocumentSite(bool resetState, bool refreshWorkspace, bool connect);
