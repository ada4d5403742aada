// A site administrator frees a page another user (or he himself, in
// another program) holds locked; the publishing server hears of it.
#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/page_state_tables.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/strings/string_tables.h"
#include "workflow/workspace/events/workspace_notice.h"
#include "workflow/workspace/workspace_event_neighbours.h"
#include "workflow/workspace/workspace_manager.h"

// The result is true only when the unlock reports success. A page outside the known sites, a user
// without administrator rights, a refused question and a failed unlock all give false.
bool WorkspaceManager::BreakLock() {
  const CString address = StateAddress();
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  if (site == nullptr || !site->CanAdminister()) return false;
  CString ownerName;
  CString ownerEmail;
  fileStateManager_->GetLockStatus(ownerName, ownerEmail);
  int answer = IDNO;
  // The holder is compared by email, so a lock taken under the user's own address from another
  // program gets the self question. For anybody else the site's name for that email is shown, or
  // the name from the lock when the site knows none.
  if (ownerEmail != GetSiteUserEmail(address)) {
    const CString known = site->GetSiteUserName(ownerEmail);
    answer = LocalizedMessageBoxFormat(u"workspace/break lock confirm", MB_YESNO, known.IsEmpty() ? ownerName : known);
  } else {
    answer = LocalizedMessageBox(u"workspace/break lock confirm self", MB_YESNO);
  }
  if (answer != IDYES) return false;
  bool released = false;
  try {
    CString lockFile;
    CZSiteManager::GetLockFilePath(address, lockFile);
    // The notice is opened on the lock file before the unlock and sent after it, so an exception
    // from the unlock skips the send.
    WorkspaceNoticeScope notice(lockFile, kNoticeDelete);
    released = CZSiteManager::GetInstance().UnlockItem(address, kLocationLive, CString(), true) != 0;
    notice.Send();
  } catch (const CZSiteManagerException& failure) {
    if (!failure.message.IsEmpty()) AfxMessageBox(failure.message, MB_OK, 0);
  }
  // The page is shown again with its new lock state.
  ScheduleRefresh(true, false, false, false);
  return released;
}
