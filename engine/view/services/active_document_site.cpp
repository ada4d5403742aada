/*
 * Turns the active page's URL into a site index and hands it, with the three flags, to the
 * installed check.
 */
#include "engine/view/services/active_document_site.h"

#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"

ActiveDocumentSiteServices& GetActiveDocumentSiteServices() {
  static ActiveDocumentSiteServices services;
  return services;
}

bool ValidateActiveDocumentSite(bool resetState, bool refreshWorkspace, bool connect) {
  FileStateManager* states = FileStateManager::GetActive();
  const auto validate = GetActiveDocumentSiteServices().validateSite;
  if (!states || !validate) return false;
  int index = -1;
  // The index starts at -1, so a lookup that succeeds without setting it still counts as no site.
  if (!CZSiteManager::GetInstance().GetSiteForURL(states->GetURL(false, false), &index) || index < 0) return false;
  return validate(index, resetState, refreshWorkspace, connect);
}
