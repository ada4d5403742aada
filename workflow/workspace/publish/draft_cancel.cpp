// The recipient of a draft in review cancels it: the draft leaves the
// workflow, its users are told, its folder on the site goes and the
// recipient's locks on its files are let go.
#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/page_state_tables.h"
#include "foundation/strings/string_tables.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/workspace/events/workspace_notice.h"
#include "workflow/workspace/publish/draft_messages.h"
#include "workflow/workspace/workspace_event_neighbours.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

constexpr UINT kCancelQuestion = MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2 | MB_SETFOREGROUND;

void ReleaseSentFiles(const DraftVersion& send, const CString& userName) {
  try {
    for (const DraftFileEntry& entry : send.fileList)
      CZSiteManager::GetInstance().UnlockItem(entry.fileUrlDeployed, kLocationLive, userName, false);
  } catch (const CZSiteManagerException&) {
  }
}

}  // namespace

int WorkspaceManager::CancelDraft(bool confirm) {
  const CString address = StateAddress();
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  if (site == nullptr) return 0;
  if (confirm && LocalizedMessageBox(u"workspace/confirm WIP cancel", kCancelQuestion) != IDYES) return 0;
  CheckInbox(nullptr, true);
  if (!CheckDeleteBrokenLinks(address)) return 0;
  const QVMessageQLWIPMetaData* metaData = FindWIPMetaDataForFile(address);
  if (metaData == nullptr || metaData->state != static_cast<int>(DraftState::in_transit) ||
      metaData->CurrentVersion() == nullptr)
    return 0;
  // Copied: the store's cache changes as the message goes.
  const DraftVersion send = *metaData->CurrentVersion();
  DraftFileEntry primary;
  QVMessageQLWIPMetaData::FindPrimaryFile(send, primary);
  if (send.recipients.count(site->m_EmailAddress) == 0 || !DeleteInboxNotice(address)) {
    LocalizedMessageBoxFormat(u"workspace/error/WIP inbox not editable", MB_ICONINFORMATION, primary.title);
    GoToForEvent(site->GetRootURL(), kWorkspaceBrowse);
    ScheduleRefresh(true, false, false, false);
    return 0;
  }
  WorkspaceNoticeScope notice(primary.fileUrlDeployed, kNoticeCancelInboxEdit);
  NotifyDraftUsers(address, true);
  // Cancelled only once the message is gone: a folder left behind on the
  // server is litter, not a draft still in review.
  const bool cancelled = DeleteWIPMetaDataMessage(address) == kMessageDone;
  DeleteWIPFolder(address, kLocationLive);
  ReleaseSentFiles(send, site->m_UserAlias);
  notice.Send();
  return cancelled ? 1 : 0;
}
