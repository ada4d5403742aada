// A file saved into a site's local folder taken as the window's new draft,
// so that it reaches the server through the naming step as any new page.
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/locations/location_base.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "workflow/workspace/workspace_manager.h"

bool WorkspaceManager::EditSavedFileAsNewDraft(const CString& localPath) {
  const CSiteInfo* site = CSites::Get().FindSiteByLocalPath(localPath);
  CString address;
  if (!site || site->m_IsTemporary || site->GetRootURL().IsEmpty() || !site->LocalPathToURL(localPath, address) ||
      !fileStateManager_)
    return false;
  CString user = GetSiteUserName(address), email = GetSiteUserEmail(address);
  try {
    if (!CZSiteManager::GetInstance().LockItem(address, kLocationLocal, user, email)) return false;
  } catch (const CZSiteManagerException&) {
    return false;
  }
  SetFileDesignNote(address, CString(note_keys::kCurrentState), CString(u"new"));
  if (fileStateManager_->GetURL(true, true) != address) fileStateManager_->SetURL(address);
  RequestState(kWorkspaceEdit, true);
  QueueForIdle();
  UpdateUI(false, true);
  return true;
}
