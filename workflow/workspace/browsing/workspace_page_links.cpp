// Links to site pages the browse pane is about to follow: from the drafts
// page a draft in review opens in the InBox state, the user's own drafts
// and new pages in the editor; elsewhere a new page is only opened when the
// user asks, and the workspace tracks every other page it can.
#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/page_notes.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "workflow/workspace/workspace_event_neighbours.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

bool FindDraftMessage(const CString& address, DraftMessageFacts& facts) {
  const auto find = GetWorkspaceEventNeighbours().findDraftMessage;
  return find && find(address, facts);
}

bool ExistsOnServer(const CString& address) {
  try {
    return CZSiteManager::GetInstance().ItemExists(address, kLocationLive) != 0;
  } catch (const std::exception&) {
    return false;
  } catch (const CZSiteManagerException&) {
    return false;
  }
}

}  // namespace

int WorkspaceManager::OnDraftsPageLink(const CString& address) {
  const int fileState = PageFileStateOf(address);
  if (fileState == kStateDraft || fileState == kStateNew) {
    GoToURL(address, kWorkspaceEdit, 1, 0);
    return 0;
  }
  DraftMessageFacts draft;
  if (!FindDraftMessage(address, draft)) return kNotDraftLink;
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(draft.primaryDraftAddress);
  if (site == nullptr) return kNotDraftLink;
  if (site->GetConnectionState() != kSiteEnabled) {
    if (!draft.isDraftCopy) return 1;
    LocalizedMessageBox(u"DraftConsole/Tracked/site disabled", MB_ICONINFORMATION);
    return 0;
  }
  if (!ExistsOnServer(draft.primaryDraftAddress)) {
    LocalizedMessageBox(u"DraftConsole/Tracked/WIP missing", MB_ICONINFORMATION);
    ShowDraftsPage();
    return 0;
  }
  GoToURL(draft.isDraftCopy ? address : draft.primaryDraftAddress, kWorkspaceInBox, 0, 0);
  return 0;
}

int WorkspaceManager::OnSitePageLink(const CString& address) {
  if (PageFileStateOf(address) == kStateNew) {
    if (LocalizedMessageBox(u"workspace/link to unpublished", MB_YESNO | MB_ICONQUESTION) == IDYES)
      GoToURL(address, kWorkspaceEdit, 1, 0);
    return 0;
  }
  // The page shown in the InBox state, the workspace's own navigation,
  // keeps the state.
  if (state_ == kWorkspaceInBox && !URLsEqual(address, currentURL_) && !IsReviewDraftFile(address) &&
      !URLsEqual(address, GetPlaceholderPageURL()))
    RequestState(kWorkspaceBrowse, false);
  if (IsWorkspacePage(address)) {
    externalOpenPending_ = true;
    lastStatusCode_ = 200;
    return 1;
  }
  PointMachineAt(address);
  return 0;
}

bool WorkspaceManager::IsReviewDraftFile(const CString& address) {
  DraftMessageFacts draft;
  return FindDraftMessage(address, draft) && draft.isDraftCopy;
}

int WorkspaceManager::OpenImageParentDraft() {
  CString parent;
  if (GetFileDesignNote(fileStateManager_->GetURL(false, true), u"czExtEditImageParentDraft", parent) &&
      !parent.IsEmpty())
    GoToURL(parent, kWorkspaceEdit, 1, 0);
  return 0;
}

void WorkspaceManager::ReleaseOfficeDocumentLeft() {
  const auto shownInPlace = [](const CString& address) {
    return IsOfficeDocumentURL(address) && PageFileStateOf(address) != kStateNew;
  };
  CString browsed;
  if (state_ != kWorkspaceEdit) browser_->GetURL(browsed);
  if (shownInPlace(previousURL_) || shownInPlace(browsed)) browser_->ReleaseOfficeDocument();
}
