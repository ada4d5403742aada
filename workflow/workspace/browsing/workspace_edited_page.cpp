// The page the window edits, kept true to its draft file: its changes go
// into that file before anything reads the file, and once the draft ends
// (published, cancelled, reverted, sent) the page is closed, so that no
// stale copy of it is ever shown or saved over what the file now holds.
#include <utility>

#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

CString DraftPathOf(const CString& address) {
  return address.IsEmpty() ? CString() : CZSiteManager::GetInstance().GetLocalPath(address, kLocationLocal);
}

}  // namespace

CZCorvelDoc* WorkspaceManager::EditedPage() const {
  CZCorvelDoc* page = frame_->DocumentViewDocument();
  return page != nullptr && !page->GetPathName().IsEmpty() ? page : nullptr;
}

bool WorkspaceManager::SaveEditedPage() {
  CZCorvelDoc* page = EditedPage();
  if (page == nullptr || !page->IsModified() || page->DoFileSave()) return true;
  CString reason = page->GetLastError();
  if (reason.IsEmpty()) reason = page->GetPathName();
  LocalizedMessageBoxFormat(u"workspace/error/save before action", MB_ICONSTOP, page->GetTitle(), reason);
  return false;
}

void WorkspaceManager::NoteDraftEnded() { endedDraftPath_ = DraftPathOf(fileStateManager_->GetURL(false, false)); }

void WorkspaceManager::CloseEndedDraft() {
  const CString ended = std::exchange(endedDraftPath_, CString());
  CZCorvelDoc* page = EditedPage();
  CorvelApp* app = GetCorvelApp();
  if (ended.IsEmpty() || page == nullptr || app == nullptr || page->GetPathName().CompareNoCase(ended) != 0) return;
  // What the user kept was saved before the draft ended; the rest the user
  // let go. The window's page becomes a blank one in its place.
  page->SetModifiedFlag(FALSE);
  const bool wasInOpen = frame_->SetInOpen(true);
  app->CWinApp::OnFileNew();
  frame_->SetInOpen(wasInOpen);
}
