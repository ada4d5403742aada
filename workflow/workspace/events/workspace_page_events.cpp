#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/page_state_tables.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "foundation/strings/string_tables.h"
#include "media/browser/tl_browser_ie_win.h"
#include "media/browser/tl_browser_view_ie_win.h"
#include "platform/reg/profile.h"
#include "server/admin/records/role_lookups.h"
#include "server/admin/validation/site_validation.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/dialogs/progress/progress.h"
#include "workflow/workspace/events/fsm_ops.h"
#include "workflow/workspace/events/workflow_support.h"
#include "workflow/workspace/events/workspace_notice.h"
#include "workflow/workspace/workspace_event_neighbours.h"
#include "workflow/workspace/workspace_events.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

constexpr char16_t kPageEventSettings[] = u"Settings";
constexpr UINT kConfirmBox = MB_YESNO | MB_DEFBUTTON2 | MB_SETFOREGROUND;

void HideBrowseHint() { pl::AppProfile().WriteProfileBool(kPageEventSettings, u"ShowCZBrowseHint", false); }

bool LocalCopyIsNewer(const CString& address) {
  CZSiteManager& sites = CZSiteManager::GetInstance();
  int64_t local = 0;
  int64_t live = 0;
  try {
    return sites.GetModificationTime(address, kLocationLocal, local) &&
           (!sites.GetModificationTime(address, kLocationLive, live) || local > live);
  } catch (const CZSiteManagerException&) {
    return false;
  }
}

// The browse pane holds a document in place that is not the window's own
// Word or Excel page, which editing lets go of: editing would leave it held.
bool PaneHoldsAnotherDocument(TLBrowser* browser, const CString& page) {
  const auto* pane = dynamic_cast<TLBrowserIEWin*>(browser);
  return pane != nullptr && pane->PageView() != nullptr && pane->PageView()->HostedDocument() != nullptr &&
         !IsOfficeDocumentURL(page);
}

// The close question names the file Yes writes: for a page from outside
// every site, the user's own file, and that No keeps a saved draft.
CString CloseQuestion(const CString& address, CZCorvelDoc* document) {
  CString prompt;
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  CString path;
  if (site != nullptr && site->m_IsTemporary && FileURLToLocalPath(address, path)) {
    FormatLocalizedString(prompt, u"workspace/direct edit/question/save changes", path);
    return prompt;
  }
  FormatLocalizedString(prompt, u"fileSave/saveChanges/text", document ? document->GetTitle() : address);
  return prompt;
}

}  // namespace

// A Word or Excel document the browse pane shows in place is let go before
// the window's page changes under it.
void WorkspaceManager::ReleaseShownOfficeDocument() {
  if (browser_ != nullptr && IsOfficeDocumentURL(currentURL_)) browser_->ReleaseOfficeDocument();
}

int WorkspaceManager::CreateEvent() {
  QVProgress progress;
  ActivateEditorView();
  ReleaseShownOfficeDocument();
  CString newURL;
  NewDialogOp op(&newURL, false);
  int result = 0;
  if (RunFSMOp(op, kFSMOpBoxOK) == kFSMOpSucceeded && !newURL.IsEmpty()) {
    ActivateEditorView();
    if (fileStateManager_->GetURL(true, true) != newURL) fileStateManager_->SetURL(newURL);
    RequestState(kWorkspaceEdit, false);
    result = 1;
  }
  HideBrowseHint();
  return result;
}

int WorkspaceManager::EditEvent(const CString& pageAddress) {
  auto progress = std::make_unique<QVProgress>();
  if (PaneHoldsAnotherDocument(browser_, currentURL_)) return 0;
  // A page under review is not edited through this event.
  if (DraftMessageOnServer(pageAddress)) return 0;
  ReleaseShownOfficeDocument();
  // A page the user has a draft of already (kept by Finish Later, or left
  // by an earlier run) is taken up as that draft: the page-state machine's
  // edit takes only a page not yet taken.
  const auto takeUpDraft = [this](const CString& address) {
    const int state = PageFileStateOf(address);
    if (state != kStateNew && state != kStateDraft) return false;
    GoToForEvent(address, kWorkspaceEdit);
    return true;
  };
  CString frameURL;
  CString framesetURL;
  CString frameNumber;
  bool framePicked = false;
  if (browser_ != nullptr && browser_->IsFrameset() && browser_->SourceHasFrameset()) {
    if (PickFrame(frameURL, framesetURL, frameNumber) < 1) return 0;
    fileStateManager_->SetURL(frameURL);
    framePicked = true;
    if (takeUpDraft(frameURL)) return 1;
    const int framesetState = PageFileStateOf(framesetURL);
    if (framesetURL.Mid(framesetURL.ReverseFind(u'/') + 1).GetLength() > 0 && framesetState != kStateNew &&
        framesetState != kStateDraft)
      CZSiteManager::GetInstance().CopyItem(framesetURL, framesetURL, kLocationLive, kLocationLocal, true, false,
                                            false);
  } else if (takeUpDraft(StateAddress())) {
    return 1;
  }
  if (!ValidateSiteForURL(StateAddress(), false, true, false)) return 0;
  if (framePicked) fileStateManager_->SetURL(frameURL);
  const CString notified = framePicked ? frameURL : StateAddress();
  bool succeeded = false;
  {
    WorkspaceNoticeScope notice(notified, kNoticeEdit);
    if (!notice.Refused()) {
      succeeded = RunPageEvent(kEventEdit) != 0;
      if (CZGroupSettings* role = GetGroupSettingsForSite(CZSiteManager::GetInstance().GetSiteForURL(notified)))
        role->Touch();
      if (succeeded) {
        notice.Send();
        HideBrowseHint();
        if (framePicked) {
          QVNotesCache notes(NotesCacheKeepOpen);
          SetFileDesignNote(frameURL, u"czParentFramesetURL", framesetURL);
          SetFileDesignNote(frameURL, u"czParentFrameID", frameNumber);
        }
      }
    }
  }
  progress.reset();
  if (succeeded) draftOpened_ = true;
  // Applied in idle time: the caller's modal bracket would refuse opening
  // the draft in the editor.
  ScheduleRefresh(true, false, false, false);
  return succeeded ? 1 : 0;
}

int WorkspaceManager::CloseEvent() {
  const CString address = StateAddress();
  CZCorvelDoc* document = nullptr;
  if (CView* view = frame_->GetDocumentView()) document = dynamic_cast<CZCorvelDoc*>(view->GetDocument());
  CorvelApp* app = GetCorvelApp();
  // A page with nothing to save closes without the question.
  const bool unsaved =
      document != nullptr && document->IsModified() && app != nullptr && app->CanSaveDocument(document);
  int result = 0;
  const bool savedEdit = LocalCopyIsNewer(address);
  if (unsaved || savedEdit) {
    const int answer = AfxMessageBox(CloseQuestion(address, document), MB_YESNOCANCEL, 0);
    if (answer == IDCANCEL) return 0;
    if (answer == IDYES) {
      // The publish copies the draft file: the editor's changes go into it
      // first.
      if (unsaved && !document->DoFileSave()) return 0;
      result = SaveAndPublish(false) ? RunPageEvent(kEventClose) : 0;
    } else {
      // No lets the unsaved changes go; an edit saved before stays in its
      // draft, as the reminder at quitting promises, and is published or
      // cancelled later.
      result = savedEdit ? 1 : RunPageEvent(kEventClose);
      // The window closes without asking about them again.
      if (result && document != nullptr) document->SetModifiedFlag(FALSE);
    }
  } else {
    result = RunPageEvent(kEventClose);
  }
  if (!result) return 0;
  if (lastBrowsedURL_.IsEmpty()) {
    if (!IsWorkingOnline()) {
      lastBrowsedURL_ = OfflinePageURL();
    } else {
      lastBrowsedURL_ = ChooseStartAddress();
    }
  }
  fileStateManager_->SetURL(lastBrowsedURL_);
  return result;
}

int WorkspaceManager::DeleteEvent(int event) {
  QVProgress progress;
  const CString address = StateAddress();
  CString confirm;
  GetLocalizedString(confirm, u"workspace/confirm delete");
  std::vector<CString> referrers;
  if (const auto find = GetWorkspaceEventNeighbours().findReferringPages) find(address, referrers);
  std::erase(referrers, address);
  if (!referrers.empty()) {
    CString lines;
    for (const CString& referrer : referrers) {
      CString title;
      ReadPageTitle(title, referrer, false);
      lines += u"    " + title + u"\n";
    }
    FormatLocalizedString(confirm, u"workspace/confirm delete with ref links", lines);
  }
  if (event == ws_event::kDelete && AfxMessageBox(confirm, kConfirmBox, 0) != IDYES) return 1;
  return RunPageEvent(kEventDelete);
}

int WorkspaceManager::OpenDraftEvent() {
  QVProgress progress;
  ActivateEditorView();
  const CString address = StateAddress();
  CZSiteManager& sites = CZSiteManager::GetInstance();
  CString state;
  const bool hasLocal = sites.ItemExists(address, kLocationLocal) != 0;
  if (!hasLocal || !GetFileDesignNote(address, note_keys::kCurrentState, state) || state != u"draft") {
    LocalizedMessageBox(u"workspace/confirm file state fixup", MB_OK);
    bool repaired = false;
    try {
      repaired = (hasLocal || sites.CopyItem(address, address, kLocationLive, kLocationLocal, true, true, false)) &&
                 SetFileDesignNote(address, note_keys::kCurrentState, u"draft");
    } catch (const CZSiteManagerException&) {
    }
    if (!repaired) {
      LocalizedMessageBoxFormat(u"workspace/error/file state fixup failure", MB_ICONERROR,
                                GetAdministratorContactText(false, true));
      return 0;
    }
  }
  ActivateEditorView();
  RequestState(kWorkspaceEdit, false);
  return 1;
}
