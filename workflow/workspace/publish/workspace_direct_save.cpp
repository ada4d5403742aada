// A page edited in place saved and published in one step, under a new
// file name when the user asks for one or when its own file is read-only.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/drafts/draft_dependents.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/page_state_tables.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/commands/link_finder.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "foundation/files/folder_trees.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/file_dialog.h"
#include "platform/fs/file_ops.h"
#include "shell/app/corvel_app.h"
#include "shell/dialogs/progress/wait_cursor.h"
#include "workflow/messaging/sent_published_list.h"
#include "workflow/workspace/events/fsm_ops.h"
#include "workflow/workspace/events/link_batch_scope.h"
#include "workflow/workspace/publish/direct_save_names.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

constexpr int kSaveFileTitleText = 0xF001;
constexpr DWORD kSaveFilePromptFlags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;

CString DirectSavePath(const CString& address) {
  CString path;
  return FileURLToLocalPath(address, path) ? path : LocalPathOf(address);
}

CString FolderOfPath(const CString& path) { return path.Left(LastPathSeparator(path) + 1); }

// The files the page embeds that were changed or made beside its draft (a
// style sheet edited with it, a picture placed for it) go back with it:
// nothing else takes them to the folder the page came from. Those the page
// embedded as it was published last (taken before it is published again)
// count too: a sheet changed and then unlinked is not lost with its link.
void PublishChangedDependents(const CString& page, const DependentFileList& before) {
  std::unique_ptr<DependentFileList> records = FindDependents(page, true, true, true);
  if (!records) return;
  records->insert(records->end(), before.begin(), before.end());
  CZSiteManager& sites = CZSiteManager::GetInstance();
  std::set<CString> done;
  for (const DependentFile& record : *records) {
    // Linked pages are drafts of their own, published by their own saves.
    if (record.url.IsEmpty() || record.isDependent == 0 || !done.insert(record.url).second) continue;
    try {
      int64_t local = 0, live = 0;
      if (!sites.GetModificationTime(record.url, kLocationLocal, local)) continue;
      if (sites.GetModificationTime(record.url, kLocationLive, live) && local <= live) continue;
      sites.CopyItem(record.url, record.url, kLocationLocal, kLocationLive, true, true, false);
    } catch (const CZSiteManagerException&) {
      // A file that cannot go stays beside the draft for the next publish.
    }
  }
}

CString DrivePart(const CString& path) {
  const int separator = std::max(path.Find(u'\\'), 0);
  return path.Left(separator);
}

class RootRelativeLinkFinder final : public LinkFinderObserver {
 public:
  int FoundLink(const CString& url, const CString&, bool, bool, CString&) override {
    if (url.IsEmpty() || url[0] != u'/') return 0;
    found = true;
    return LINK_STOP;
  }
  bool found = false;
};

bool HasRootRelativeLinks(const CString& path) {
  DocumentForPath access(path, true);
  CorvelDoc* document = access.GetDocument();
  if (document == nullptr) return false;
  RootRelativeLinkFinder observer;
  LinkFinder finder;
  finder.FindLinks(document->GetRootRun(), &observer, nullptr, document->GetEncoding());
  return observer.found;
}

// Root-relative links keep working only below the folder the page's site
// serves from: a new place outside it is asked about.
bool LeavesSiteRoot(const CString& pageAddress, const CString& chosenPath, CString& rootPath) {
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(pageAddress);
  if (site == nullptr) return false;
  rootPath = CZSiteManager::GetInstance().GetLocalPath(site->GetRootURL(), kLocationLocal);
  return !rootPath.IsEmpty() && chosenPath.Left(rootPath.GetLength()).CompareNoCase(rootPath) != 0;
}

CString CommonFolder(const CString& first, const CString& second) {
  CString common = FolderOfPath(first);
  while (!common.IsEmpty() && second.Left(common.GetLength()).CompareNoCase(common) != 0)
    common = FolderOfPath(common.Left(common.GetLength() - 1));
  return common;
}

void MoveLocalFile(const CString& from, const CString& to) {
  if (::GetFileAttributes(from.GetString()) == INVALID_FILE_ATTRIBUTES) return;
  CreateFolderPath(FolderOfPath(to));
  ::MoveFileEx(from.GetString(), to.GetString(), MOVEFILE_REPLACE_EXISTING);
}

CString LocalCompanion(const CString& address, bool lockFile) {
  CString companion;
  if (lockFile)
    CZSiteManager::GetLockFilePath(address, companion);
  else
    CZSiteManager::GetDesignNoteURL(address, companion);
  return CZSiteManager::GetInstance().GetLocalPath(companion, kLocationLocal);
}

// The page's file, with its lock and design note, under the new address.
void MovePageFile(const CString& oldAddress, const CString& newAddress) {
  CZSiteManager& sites = CZSiteManager::GetInstance();
  const CString oldPath = sites.GetLocalPath(oldAddress, kLocationLocal);
  const CString newPath = sites.GetLocalPath(newAddress, kLocationLocal);
  WaitCursor wait;
  CString owner;
  CString ownerEmail;
  if (sites.GetLockOwner(oldAddress, kLocationLocal, owner, ownerEmail)) {
    MoveLocalFile(LocalCompanion(oldAddress, true), LocalCompanion(newAddress, true));
    MoveLocalFile(LocalCompanion(oldAddress, false), LocalCompanion(newAddress, false));
  }
  MoveLocalFile(oldPath, newPath);
}

}  // namespace

bool WorkspaceManager::SaveAndPublish(bool saveAs) {
  CString address = fileStateManager_->GetURL(false, true);
  const bool newName = DirectSaveNeedsNewName(saveAs, DirectSavePath(address));
  if (newName) {
    const CString page = currentURL_.IsEmpty() ? address : currentURL_;
    const CString path = DirectSavePath(page);
    const bool rootLinks = ::GetFileAttributes(path.GetString()) != INVALID_FILE_ATTRIBUTES && path.Right(1) != u"\\" &&
                           HasRootRelativeLinks(path);
    const CString fileName = path.Mid(LastPathSeparator(path) + 1);
    CFileDialog prompt(FALSE, nullptr, fileName.GetString(), kSaveFilePromptFlags);
    const CString title(LookupNumberedString(kSaveFileTitleText));
    if (!title.IsEmpty()) prompt.m_ofn.lpstrTitle = title.GetString();
    if (prompt.DoModal() != IDOK) return false;
    CString chosen = prompt.GetPathName();
    CString rootPath;
    if (rootLinks && LeavesSiteRoot(page, chosen, rootPath) &&
        LocalizedMessageBoxFormat(u"workspace/direct edit/save outside root", MB_YESNO | MB_ICONQUESTION, rootPath) !=
            IDYES)
      return false;
    chosen = WithPageExtension(chosen, path);
    if (DrivePart(chosen).CompareNoCase(DrivePart(path)) != 0 &&
        LocalizedMessageBox(u"workspace/direct edit/save to other drive", MB_YESNO | MB_ICONQUESTION) != IDYES)
      return false;
    CString newAddress;
    LocalPathToFileAddress(chosen, newAddress);
    if (!CZSiteManager::GetInstance().GetSiteForURL(newAddress) || !CZSiteManager::GetInstance().GetSiteForURL(address))
      CSites::Get().AddSiteForURL(CommonFolder(path, chosen));
    try {
      MovePageFile(address, newAddress);
    } catch (const CZSiteManagerException&) {
      return false;
    }
    {
      // Declared first: the batch reads the list when it ends.
      CStringArray moved;
      moved.Add(newAddress);
      LinkBatchScope batch;
      SetLinkUpdatePages(&moved);
      RecordLinkMove(newAddress, address, newAddress, kLinkMovePage);
    }
    address = newAddress;
    GoToURL(newAddress, kWorkspaceEdit, 1, 0);
  }
  int done = 0;
  if (!CheckBeforePublish(address, done)) return done != 0;
  CString title;
  ReadPageTitle(title, address, false);
  if (title.IsEmpty()) title = publishedTitle_;
  std::unique_ptr<DependentFileList> embedded = FindDependents(address, true, false, true);
  ProcessEventOp publish(fileStateManager_, kEventSaveAndPublish);
  const bool published = RunFSMOp(publish, kFSMOpBoxOK) == kFSMOpSucceeded;
  if (published) {
    PublishChangedDependents(address, embedded ? *embedded : DependentFileList());
    if (title.IsEmpty()) GetLocalizedString(title, u"workspace/unknown title");
    GetSentPublishedItemsList().AddSentItem(address, title, true);
    AddRecentPage(title, address);
  }
  SetFileDesignNote(address, note_keys::kCurrentState, CString(u"draft"));
  if (newName) {
    QueueForIdle();
    if (uiUpdateNeeded_ == 0) uiUpdateNeeded_ = 1;
  }
  CString draftAddress;
  GetDraftFileURL(address, kStateDraft, draftAddress);
  CorvelApp* app = GetCorvelApp();
  if (CZCorvelDoc* document = app ? app->FindOpenDocument(DirectSavePath(draftAddress)) : nullptr)
    document->RefreshFileStamp();
  return published;
}
