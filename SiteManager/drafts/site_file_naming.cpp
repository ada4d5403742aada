/*
 * Puts itself in as the naming rules' site on construction and restores the former one on
 * destruction, so nested objects must end in reverse order of their creation.
 */
#include "SiteManager/drafts/site_file_naming.h"

#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"

SiteFileNaming::SiteFileNaming() : former_(SetFileNamingSite(this)) {}

SiteFileNaming::~SiteFileNaming() { SetFileNamingSite(former_); }

bool SiteFileNaming::ItemExists(const CString& address) {
  try {
    return CZSiteManager::GetInstance().ItemExists(address, kLocationLive) != 0;
  } catch (const CZSiteManagerException&) {
    // A server out of reach cannot confirm the name is taken.
    return false;
  }
}

bool SiteFileNaming::IsPageTypeName(const CString& name) { return CZSiteManager::IsEditablePage(name); }

// Returns -1 when no state manager is active, which callers must tell apart from a real state.
int SiteFileNaming::ActivePageState() {
  FileStateManager* active = FileStateManager::GetActive();
  return active ? GetFileState(active->GetURL(false, false), false) : -1;
}
