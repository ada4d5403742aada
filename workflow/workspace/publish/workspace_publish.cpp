/*
 * Publishes the page being edited together with the files that depend on it, and keeps the list of
 * recently published pages. PublishDraft runs the checks, then ChooseDependentFiles settles the
 * page's address and finds its dependents, and SettleDependentRecords places new files in the
 * site. Dependents go out first and the page last, so a cancelled dependent leaves the page
 * unpublished. The record list carries the outcome between these steps: a record that stays behind
 * has its address emptied, and a placed file's record takes its new address.
 */
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "SiteManager/drafts/link_updates.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/page_state_tables.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "platform/reg/profile.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/records/role_lookups.h"
#include "server/notification/notification_sender.h"
#include "shell/app/utilities/stop_watches.h"
#include "workflow/dialogs/aux_files_publish_dialog.h"
#include "workflow/workspace/events/fsm_ops.h"
#include "workflow/workspace/events/link_batch_scope.h"
#include "workflow/workspace/events/workspace_notice.h"
#include "workflow/workspace/publish/dependent_publishing.h"
#include "workflow/workspace/publish/draft_messages.h"
#include "workflow/workspace/publish/placement_ops.h"
#include "workflow/workspace/workspace_event_neighbours.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

constexpr int kPublishStopWatch = 34661;
constexpr int kPublishEventStopWatch = 34662;

bool KeepsImageParentDraft(const DependentFile& record) {
  CString value;
  return GetFileDesignNote(record.url, CString(note_keys::kExtEditImageParentDraft), value) && !value.IsEmpty();
}

// Ends the stop watch from the destructor, because PublishDraft has several early returns after
// the watch starts.
class PublishStopWatches {
 public:
  PublishStopWatches() { StartStopWatch(kPublishStopWatch, u"Publish (without Notification Preflight)"); }
  ~PublishStopWatches() { EndStopWatch(kPublishStopWatch); }
  PublishStopWatches(const PublishStopWatches&) = delete;
  PublishStopWatches& operator=(const PublishStopWatches&) = delete;
};

// A new file placed in the site holds a lock on its name on the server
// until it goes out: given back, with the note that says the draft holds
// it, when the publish ends before.
void ReleasePlacementLock(const CString& address) {
  CString holding;
  // The lock is given back only when the note names this very address; a missing note or one
  // naming another file leaves both lock and note alone.
  if (!GetFileDesignNote(address, CString(note_keys::kHoldingLockFileURL), holding) || holding != address) return;
  try {
    CZSiteManager::GetInstance().UnlockItem(address, kLocationLive, GetSiteUserName(address), false);
  } catch (const CZSiteManagerException&) {
    // The lock stays; the next publish of the file takes it over.
  }
  // The note goes even when the unlock threw a CZSiteManagerException, so the draft no longer
  // claims the lock.
  RemoveFileDesignNote(address, CString(note_keys::kHoldingLockFileURL));
}

// The placed files of a publish that have not gone out yet.
class PlacementLocks {
 public:
  // SettleDependentRecords leaves the kind of a placed file unchanged and overwrites its address,
  // so the kind still tells here which records were placed. Skipped files were turned into
  // kTargetOrdinary with an empty address and are passed over.
  explicit PlacementLocks(const DependentFileList& records) {
    for (const DependentFile& record : records)
      if ((record.kind == kTargetLocalFile || record.kind == kTargetUnplacedNewPage) && !record.url.IsEmpty())
        pending_.insert(record.url);
  }
  ~PlacementLocks() {
    for (const CString& address : pending_) ReleasePlacementLock(address);
  }
  PlacementLocks(const PlacementLocks&) = delete;
  PlacementLocks& operator=(const PlacementLocks&) = delete;
  void WentOut(const CString& address) { pending_.erase(address); }

 private:
  std::set<CString> pending_;
};

// The records of the page kept or placed: false when the user cancelled a
// placement.
bool SettleDependentRecords(const CString& page, DependentFileList& records, bool dialogShown) {
  LinkBatchScope batch;
  // The set grows in the loop below as placed new pages are accepted. Without the dialog, a file
  // referred to only by such a page is kept only if the page comes earlier in the list.
  std::set<CString> publishSet{page};
  if (!dialogShown) AddReferencedLocalFiles(records, publishSet, KeepsImageParentDraft);
  std::vector<std::pair<CString, CString>> renames;
  for (DependentFile& record : records) {
    const bool referred = SetsIntersect(record.referrers, publishSet);
    // Nothing of the set refers to it: it stays behind.
    if (!dialogShown && !referred) {
      record.url.Empty();
      continue;
    }
    if (record.kind == kTargetPlacedNewPage) {
      publishSet.insert(record.url);
    } else if (record.kind == kTargetUnplacedNewPage || record.kind == kTargetLocalFile) {
      CString placed;
      bool skipped = false;
      // The last argument is the file's own folder with its slash: "a/b/c.htm" gives "a/b/". Both
      // operations are built, but only the one matching the record's kind is run; either reports
      // the new address through placed.
      PlaceFileInSiteOp unplaced(record.url, page, &placed, record.url.Left(record.url.ReverseFind(u'/') + 1));
      AddLocalFileToSiteOp local(record.url, page, &placed, &skipped);
      FSMOp& op = record.kind == kTargetLocalFile ? static_cast<FSMOp&>(local) : static_cast<FSMOp&>(unplaced);
      // Cancelling gives up the whole publish, so the files placed in earlier rounds have their
      // locks released here; PublishDraft has not yet created the PlacementLocks that would do it.
      // Other results go on to the check for an empty address.
      if (RunFSMOp(op, kFSMOpBoxRetry) == kFSMOpCancelled) {
        for (const auto& placement : renames) ReleasePlacementLock(placement.second);
        return false;
      }
      if (skipped || placed.IsEmpty()) {
        record.kind = kTargetOrdinary;
        record.url.Empty();
        continue;
      }
      // The pair must be stored before the record's address is overwritten, since ApplyRenames
      // needs the old address as well as the new one.
      renames.emplace_back(record.url, placed);
      record.url = placed;
    } else if (record.kind != kTargetDraft || !KeepsImageParentDraft(record)) {
      record.url.Empty();
    }
  }
  batch.End();
  ApplyRenames(records, renames);
  return true;
}

QVVerIR::URI NoticeAddress(const CString& address) { return QVVerIR::URI(pl::ToUtf8(address.View())); }

bool ChooseSiteFolder(const CString& start, CString& chosen) {
  // Without a registered chooser the answer is false, the same as when the chooser itself returns
  // false.
  const auto choose = GetWorkspaceEventNeighbours().chooseSiteFolder;
  return choose && choose(start, chosen);
}

CString FriendlyAddressOfActiveWindow(const CString& address) {
  WorkspaceManager* workspace = WorkspaceManager::FromWindow(nullptr);
  return workspace ? workspace->GetFriendlyURLForRealURL(address) : address;
}

// One dependent file's publish event: false when the user cancelled.
bool PublishDependent(const CString& address) {
  ProcessEventURLOp op(kEventPublish, address, nullptr);
  // Any result other than kFSMOpCancelled returns true, so the caller goes on to the next file.
  return RunFSMOp(op, kFSMOpBoxRetry) != kFSMOpCancelled;
}

// The title of the page's local copy, which is what goes out (from the
// editor's document when the page is open).
CString PublishedTitleOf(const CString& address) {
  CString title;
  ReadPageTitle(title, address, true);
  return title;
}

CString TitleOrUnknown(const CString& address) {
  CString title = PublishedTitleOf(address);
  if (title.IsEmpty()) GetLocalizedString(title, u"workspace/unknown title");
  return title;
}

}  // namespace

// Returns false when the user backs out, or when the records, the site or its settings can't be
// had. The page address is both input and output: a newly chosen name is written back even if a
// later step then fails. The list is handed out only on success.
bool WorkspaceManager::ChooseDependentFiles(CString& pageAddress, bool askTitle,
                                            std::unique_ptr<DependentFileList>* out, bool sendMode) {
  std::unique_ptr<DependentFileList> records = FindDependents(pageAddress, true, true, false);
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(pageAddress);
  const CZAdminSettings* settings = site ? GetAdminSettingsOfSite(site) : nullptr;
  if (!records || settings == nullptr) return false;
  CString title;
  ReadPageTitle(title, pageAddress, false);
  // The dialog works on the list through a raw pointer, so it must not be used once records is
  // replaced below.
  AuxFilesPublishDialog dialog(title, records.get(), nullptr, sendMode, settings->GetDefaultExtension(true), RunFSMOp,
                               FriendlyAddressOfActiveWindow, ChooseSiteFolder);
  bool dialogShown = false;
  bool renamed = false;
  {
    LinkBatchScope naming;
    CString chosen;
    if (!ChoosePublishName(chosen, CString(), dialog.HasFilesToPublish(), askTitle, sendMode)) return false;
    // An empty choice means that the page keeps its address.
    if (!chosen.IsEmpty() && chosen != pageAddress) {
      pageAddress = chosen;
      renamed = true;
    }
    dialog.SetPageURL(pageAddress);
    if (sendMode && !dialog.KeepSendableRecords()) return false;
    if (dialog.HasFilesToPublish()) {
      if (dialog.DoModal() != IDOK) return false;
      // From here SettleDependentRecords trusts the list as it stands: it neither adds referenced
      // local files nor drops records that nothing in the publish refers to.
      dialogShown = true;
    }
  }
  // The first search was made under the old address or before the dialog's changes, so its records
  // may no longer fit.
  if (renamed || dialog.WasChanged()) {
    records = FindDependents(pageAddress, true, true, false);
    if (!records) return false;
  }
  if (!SettleDependentRecords(pageAddress, *records, dialogShown)) return false;
  if (out) *out = std::move(records);
  return true;
}

bool WorkspaceManager::PublishDraft(bool askTitle) {
  ActivateEditorView();
  CString page = fileStateManager_->GetURL(false, true);
  int done = 0;
  // A false check with a non-zero result means the page was already handled by another event, such
  // as publishing as a new page, and that counts as success.
  if (!CheckBeforePublish(page, done)) return done != 0;
  std::unique_ptr<DependentFileList> records;
  if (!ChooseDependentFiles(page, askTitle, &records, false)) return false;

  PublishStopWatches watches;
  WorkspaceNoticeScope notice(page, kNoticePublish);
  // Declared after the list is settled and destroyed on every return below, so files not yet
  // reported through WentOut give back their locks when a later step stops the publish.
  PlacementLocks placed(*records);
  for (const size_t index : PublishOrder(*records)) {
    const DependentFile& record = (*records)[index];
    // Linked pages are treated as pages in their own right, with a title, a message to draft users
    // and an entry among the recent pages. Other dependents are just published and added to the
    // notice.
    const bool linkedPage = record.isDependent == 0;
    const CString title = linkedPage ? TitleOrUnknown(record.url) : CString();
    if (!PublishDependent(record.url)) return false;
    placed.WentOut(record.url);
    // The server hears of each dependent once it is out.
    AddPendingNotificationDependent(NoticeAddress(page), NoticeAddress(record.url));
    if (!linkedPage) continue;
    NotifyDraftUsers(record.url, false);
    AddRecentPage(title, record.url);
  }

  // Read before the publish event, which can change the state; ShowActionSuccess needs to know
  // what the page was beforehand.
  const bool wasNew = fileStateManager_->GetState(true) == kStateNew;
  const CString address = fileStateManager_->GetURL(false, true);
  CString title = PublishedTitleOf(address);
  // A page read without a title keeps the one its last publish had.
  if (title.IsEmpty()) title = publishedTitle_;
  publishedTitle_ = title;
  StartStopWatch(kPublishEventStopWatch, u"Publish File State Manager Event");
  ProcessEventOp publish(fileStateManager_, kEventPublish);
  const bool published = RunFSMOp(publish, kFSMOpBoxOK) == kFSMOpSucceeded;
  EndStopWatch(kPublishEventStopWatch);
  // The server hears only of what went out: a failed page takes its
  // notice with it.
  if (published) notice.Send();
  if (!published) return false;

  NotifyDraftUsers(address, false);
  AddRecentPage(title, address);
  ReleasePublishedDraft(address, *records);
  ShowActionSuccess(wasNew, false);
  pl::AppProfile().WriteProfileBool(u"Settings", u"ShowCZPublishHint", false);
  return true;
}

const std::vector<Workspace::LinkInfo>& WorkspaceManager::LoadRecentPages() {
  // The list is read on first use and then kept, so later calls return the same object with its
  // unsaved additions and removals.
  if (!recentPages_) {
    CString path;
    GetRecentPagesFilePath(path);
    recentPages_ = std::make_unique<RecentPages>(path, URLsEqual);
    recentPages_->Load();
  }
  return recentPages_->Pages();
}

void WorkspaceManager::SaveRecentPages() {
  // Loading first guarantees that recentPages_ exists, even when nothing has asked for the list
  // yet.
  LoadRecentPages();
  recentPages_->Save();
}

void WorkspaceManager::AddRecentPage(const CString& title, const CString& address) {
  LoadRecentPages();
  recentPages_->Add(title, address);
}

void WorkspaceManager::RemoveRecentPage(const CString& address) {
  LoadRecentPages();
  recentPages_->Remove(address);
}
