/*
 * Publishes a temporary copy of a draft and passes its address to the mail program or to an
 * outside browser. Both entry points go through TempPublishPage, which reads the page's note for
 * an earlier folder, asks the user if there is none, prepares the folder on the server and
 * locally, copies the files into the local one, lets the link batch rewrite their links and then
 * uploads them. The note ties the calls together: it decides whether the user is asked, which
 * folder is reused and which is removed. A draft already in the send folder is mailed under its
 * own address without a copy.
 */
#include "workflow/dialogs/review_copies.h"

#include <memory>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/drafts/draft_dependents.h"
#include "SiteManager/drafts/link_updates.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/handlers/draft_notes.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/win_app.h"
#include "platform/fs/file_ops.h"
#include "shell/dialogs/optional/warning_dialogs.h"
#include "shell/dialogs/progress/progress.h"
#include "workflow/dialogs/outside_handoff.h"
#include "workflow/dialogs/review_copy_names.h"
#include "workflow/messaging/draft_lookup.h"

namespace {

constexpr int kReviewDraftState = 5;
constexpr int kReviewFolderAttempts = 9;
constexpr UINT kReviewWarningTemplate = 603;
constexpr int kReviewWarningIcon = 436;
constexpr int kReviewWarningHelpTopic = 202;

CString ReviewText(const CString& key) {
  CString text;
  return GetLocalizedString(text, key);
}

// Goes from the address to the draft's file URL and from there to a path. PrepareReviewFolder
// treats an empty path as failure.
CString ReviewLocalPath(const CString& address) {
  CString draft;
  GetDraftFileURL(address, kReviewDraftState, draft);
  CString path;
  FileURLToLocalPath(draft, path);
  return path;
}

// The first copy of a page to a site with a review workflow asks first:
// the copy lies on the public server until the page's state moves on.
bool ReviewCopyAllowed(const CString& pageURL, const CString& keyPrefix, bool hasCopy) {
  const CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(pageURL);
  if (!site || site->m_IsTemporary || hasCopy) return true;
  CorvelWarningHelpDialog warning(ReviewText(keyPrefix + u"/temp publish warn/title"),
                                  ReviewText(keyPrefix + u"/temp publish warn/msg"), CString(),
                                  ReviewText(u"email review/temp publish warn/cancel"), kReviewWarningTemplate, nullptr,
                                  FALSE, TRUE, kReviewWarningIcon, -1, kReviewWarningHelpTopic);
  return warning.DoModal() == IDOK;
}

void ReviewAdvance(QVProgress& progress) { progress.SetProgress(progress.Position() + 1, progress.Total(), true); }

// The copy's folder in the site, made or taken over, its local twin empty
// and in place; false when the local folder cannot be made.
bool PrepareReviewFolder(const CString& pageURL, const CString& noteKey, const CString& existing, bool alwaysNewFolder,
                         QVProgress& progress, CString& folder) {
  CZSiteManager& sites = CZSiteManager::GetInstance();
  if (alwaysNewFolder || existing.IsEmpty()) {
    if (!existing.IsEmpty()) {
      // The old folder goes first, because RemoveTempFolder also deletes the note; done after
      // SetFileDesignNote, it would wipe the record of the new folder.
      RemoveTempFolder(pageURL, existing, noteKey);
      ReviewAdvance(progress);
    }
    folder = MakeTempFolder(pageURL);
    SetFileDesignNote(pageURL, noteKey, folder);
  } else {
    folder = existing;
    // CreateDirectoryW below fails on a folder that exists, so the local twin of the last review
    // is deleted first. This also clears out files copied then. The live folder stays, which keeps
    // its address the same.
    if (sites.ItemExists(folder, kLocationLocal)) sites.DeleteFolder(folder, kLocationLocal);
  }
  ReviewAdvance(progress);
  const CString local = ReviewLocalPath(folder);
  return !local.IsEmpty() && ::CreateDirectoryW(local, nullptr);
}

}  // namespace

CString MakeTempFolder(const CString& pageURL) {
  const CString page = pageURL.Left(pageURL.ReverseFind(u'/') + 1);
  const CString name = TempFolderNamePart(pageURL);
  CZSiteManager& sites = CZSiteManager::GetInstance();
  for (int attempt = 0; attempt < kReviewFolderAttempts; ++attempt) {
    const CString folder = page + name + TempFolderDigits() + u"/";
    if (sites.ItemExists(folder, kLocationLive)) continue;
    sites.MakeFolders(folder, kLocationLive);
    return folder;
  }
  throw CZSiteManagerException(ReviewText(u"email review/no free folder name"), kSMOpMakeFolders, kSMRefused,
                               kLocationLive, page + name, CString(u"review copies"), __LINE__);
}

CString CopyFileToTemp(const CString& folderURL, const CString& fileURL, int kind) {
  // Two files of the same name from different folders meet here: a/pic.png keeps its name and
  // b/pic.png becomes pic_0.png. The link batch then needs the move recorded below to point each
  // link at the right one.
  const CString target = UniqueNameInFolder(folderURL, fileURL);
  CString source;
  if (kind == kTargetLocalFile)
    FileURLToLocalPath(fileURL, source);
  else
    source = ReviewLocalPath(fileURL);
  // A file that cannot be copied leaves a broken link in the copy, which
  // the reviewer sees; the rest of the copy is still worth having.
  ::CopyFileW(source, ReviewLocalPath(target), TRUE);
  RecordLinkMove(CString(), fileURL, target, kLinkMovePage);
  return target;
}

// Each location is tried separately, so a folder missing from the server does not keep the local
// one from being deleted. A failure other than "not found" is passed on before the note is
// removed, so the page still records the folder and a later call can find it.
void RemoveTempFolder(const CString& pageURL, const CString& folderURL, const CString& noteKey) {
  CZSiteManager& sites = CZSiteManager::GetInstance();
  for (const int location : {kLocationLive, kLocationLocal}) {
    try {
      sites.DeleteFolder(folderURL, location);
    } catch (const CZSiteManagerException& failure) {
      if (failure.code != kSMNotFound) throw;
    }
  }
  RemoveFileDesignNote(pageURL, noteKey);
}

void RemoveTempPublishCopies(const CString& pageURL) {
  // Lives until the function returns, so the notes cache scope spans the whole removal.
  QVNotesCache scope(NotesCacheKeepOpen);
  RemoveReviewCopies(pageURL);
}

bool TempPublishPage(const CString& pageURL, CString& copyURL, const CString& keyPrefix, const CString& noteKey,
                     QVProgress& progress, bool alwaysNewFolder) {
  CString existing;
  // Read before anything is removed: a folder recorded here means the user agreed to an earlier
  // copy, so the warning is skipped even when that folder is about to be replaced.
  GetFileDesignNote(pageURL, noteKey, existing);
  const std::unique_ptr<DependentFileList> records = FindDependents(pageURL, true, true, false);
  // For a first copy the 3 stands for making the folder, finishing its preparation and uploading
  // the page; each dependent adds one. With three new files that makes 6.
  progress.SetProgress(0, 3 + static_cast<int>(records->size()), false);
  if (!ReviewCopyAllowed(pageURL, keyPrefix, !existing.IsEmpty())) return false;
  CString folder;
  if (!PrepareReviewFolder(pageURL, noteKey, existing, alwaysNewFolder, progress, folder)) return false;
  ReviewAdvance(progress);
  CStringArray copies;
  // The batch has to be open before the first CopyFileToTemp, since each call records a link move
  // in it.
  BeginLinkUpdateBatch();
  copies.Add(CopyFileToTemp(folder, pageURL, kTargetPlacedNewPage));
  for (const DependentFile& record : *records) {
    // New pages, local files and drafts are taken along; dependents of other kinds are left out,
    // and no link move is recorded for them.
    if (record.kind == kTargetPlacedNewPage || record.kind == kTargetUnplacedNewPage ||
        record.kind == kTargetLocalFile || record.kind == kTargetDraft) {
      copies.Add(CopyFileToTemp(folder, record.url, record.kind));
    }
  }
  // Names the copies as the pages to rewrite, which must happen before the batch ends; copies has
  // to stay alive until then.
  SetLinkUpdatePages(&copies);
  EndLinkUpdateBatch();
  CZSiteManager& sites = CZSiteManager::GetInstance();
  for (INT_PTR i = 0; i < copies.GetSize(); ++i) {
    // Uploading waits until the batch has ended, so the server gets files whose links already
    // point at the copies.
    sites.CopyItem(copies[i], copies[i], kLocationLocal, kLocationLive, false, true, false);
    ReviewAdvance(progress);
  }
  // The page was added first, ahead of its dependents, so index 0 is its address.
  copyURL = copies[0];
  return true;
}

bool EmailReviewPage(const CString& pageURL, CString& reviewURL) {
  const bool inSendFolder = IsInSiteWIPFolder(pageURL);
  const QVMessageQLWIPMetaData* meta = inSendFolder ? FindWIPMetaDataForFile(pageURL) : nullptr;
  QVProgress progress(0, 1, ReviewText(u"email review/temp publish progress"),
                      ReviewText(u"email review/temp publish title"), 3);
  CString copyURL;
  if (!inSendFolder && !TempPublishPage(pageURL, copyURL, u"email review", note_keys::kEmailReviewURL, progress, false))
    return false;
  // A draft sent for review is already at an address of its own.
  const CString address = inSendFolder ? pageURL : copyURL;
  CString title;
  if (meta)
    title = meta->GetPrimaryFileTitle();
  else
    ReadPageTitle(title, pageURL, false);
  CString subject;
  if (title.IsEmpty())
    GetLocalizedString(subject, u"email review/email message/subject no title");
  else
    FormatLocalizedString(subject, u"email review/email message/subject", title);
  const CString shown = u"\r\n    " + address + u"\r\n";
  CString body;
  FormatLocalizedString(body, u"email review/email message/body", shown);
  // On failure the copy and its note stay, so the user can still pass on the address shown in the
  // message, and the next try reuses the folder. The date is not stamped and reviewURL is not set.
  if (!handoff::SendMailMessage(CString(), subject, body)) {
    LocalizedMessageBoxFormat(u"email review/email failed", MB_OK, shown);
    return false;
  }
  StampFileDesignNoteTime(pageURL, CString(note_keys::kLastEmailReviewDate));
  reviewURL = address;
  return true;
}

bool BrowserPreviewPage(const CString& pageURL, CString& previewURL) {
  QVProgress progress(0, 1, ReviewText(u"browser preview/temp publish progress"),
                      ReviewText(u"browser preview/temp publish title"), 3);
  CString copyURL;
  if (TempPublishPage(pageURL, copyURL, u"browser preview", note_keys::kBrowserPreviewURL, progress, true)) {
    // A browser that will not start gives a message, but the copy exists by then, so its address
    // is still handed back.
    if (!handoff::OpenURLInExternalBrowser(copyURL)) LocalizedMessageBox(u"workspace/error/no browser", 0);
    previewURL = copyURL;
  }
  return false;
}
