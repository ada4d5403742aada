/*
 * Carries out the events that end work on a page: publish, send for review, revert, delete and
 * close. Publish and send set a restore point on the page's notes before changing them and commit
 * it only at the end, so an exception on the way brings the notes back. They release the draft
 * files only after the live lock has been settled, which keeps the draft when an earlier step
 * fails. Revert, delete and close make their unlocks through Tidy and carry on when one fails.
 */
#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/drafts/draft_dependents.h"
#include "SiteManager/handlers/draft_notes.h"
#include "SiteManager/handlers/page_checks_effects_common.h"
#include "SiteManager/handlers/page_handlers.h"
#include "SiteManager/handlers/page_workflow_services.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/op_args.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"

using namespace page_effects;

// Uploads skip the date test: a draft saved in the same second as its
// download has the server copy's time and would otherwise never go up.

namespace {

// The file that did not go out, named by its path on this computer.
FSMException PublishFailure(const CString& address) {
  FSMException failure(kFSMStepFailed, address, CString(), u"fsmexception/publish failed");
  const CString path = LocalPathOf(address);
  if (!path.IsEmpty())
    FormatLocalizedString(failure.message, u"fsmexception/publish failed file",
                          CString(pl::ToDisplayPath(path.View())));
  return failure;
}

void RequirePublished(const std::function<int()>& call, const CString& address) {
  if (!Succeeds(call)) throw PublishFailure(address);
}

// Whether the owner holds the address's live lock already.
bool HoldsLiveLock(const CString& address, const CString& name, const CString& email) {
  // Name and email must both match, and an owner that cannot be read counts as not holding the
  // lock. For a page held for review the email compared is empty.
  CString owner, ownerEmail;
  return Succeeds([&] { return Sites().GetLockOwner(address, kLocationLive, owner, ownerEmail); }) && owner == name &&
         ownerEmail == email;
}

bool RollbackFolderExists(const CString& address) {
  // The cut keeps the last slash: news/p.htm gives news/ and so news/_baks/.
  const CString folder = address.Left(address.ReverseFind(u'/') + 1) + u"_baks/";
  return Succeeds([&] { return Sites().ItemExists(folder, kLocationLive); });
}

// The live page is copied into the rollback copies, never moved away: it
// stays under its name until the whole new one takes its place, and a
// failure at any step leaves it there.
void UploadThroughNewFile(const CString& address, StepProgress& progress) {
  // The new page goes up beside the live one, as p.htm.new for p.htm, so a broken upload does not
  // touch the live file.
  const CString temporary = address + u".new";
  RequirePublished(
      [&] { return Sites().CopyItem(address, temporary, kLocationLocal, kLocationLive, true, true, false); }, address);
  progress.Step(3);
  // The old page is not replaced without a copy of it: when the copy fails, the uploaded file is
  // removed and the live page stays as it was.
  if (!Succeeds([&] { return Sites().KeepRollbackCopy(address, kLocationLive); })) {
    Tidy([&] { return Sites().DeleteItem(temporary, kLocationLive, true); });
    throw PublishFailure(address);
  }
  progress.Step(4);
  RequirePublished([&] { return Sites().MoveOrCopyItem(temporary, address, kLocationLive, kLocationLive); }, address);
}

// Uploads the page and trims its copies; throws on failure.
void PublishToLive(const CString& address, FileStateManager& manager, StepProgress& progress) {
  // The notes go up with the page, so the draft notes must be gone and the submitter stamped
  // before the upload.
  RemoveDraftNotes(address);
  progress.Step(1);
  StampSubmitter(manager);
  RemoveReviewCopies(address);
  const int count = Sites().GetRollbackCount(address);
  progress.Step(2);
  // With copies kept, the upload goes through the new file and reports steps 3 and 4; without them
  // the live page is written over directly and progress goes from 2 to 5.
  if (count > 0) {
    UploadThroughNewFile(address, progress);
  } else {
    RequirePublished(
        [&] { return Sites().CopyItem(address, address, kLocationLocal, kLocationLive, true, true, false); }, address);
  }
  // The trim runs with a count of 0 too, and the folder is asked about only once the trim has
  // failed.
  progress.Step(5);
  // Without a copies folder there is nothing to trim.
  if (!Succeeds([&] { return Sites().TrimRollbackCopies(address, count); }) && RollbackFolderExists(address))
    throw PublishFailure(address);
}

}  // namespace

int EffectPublish(FileStateManager& manager) {
  const CString address = manager.GetURL(false, false);
  CString handedOver;
  const bool heldForReview = GetPageWorkflowServices().FindWorkInProgressAddress(address, handedOver);
  StepProgress progress(u"FileStateHandlers/publishing page title", u"FileStateHandlers/publishing page info", 7);
  const CString ownerName = heldForReview ? WorkflowOwnerName() : manager.GetUserName();
  const CString ownerEmail = heldForReview ? CString() : manager.GetUserEmail();
  // A lock this publish takes is its own to give back when it fails; one
  // held before (the draft's) stays with its holder.
  const bool heldBefore = HoldsLiveLock(address, ownerName, ownerEmail);
  {
    // The holder was looked up before this call, because afterwards the owner would match either
    // way. Locking again under the name that already holds the page succeeds, which is how a
    // draft's own lock passes here.
    CString lockName = ownerName, lockEmail = ownerEmail;
    if (!Succeeds([&] { return Sites().LockItem(address, kLocationLive, lockName, lockEmail); }))
      throw FSMException(kFSMLockPreempted, address, CString(), u"fsmexception/lock preempted", nullptr, ownerName,
                         ownerEmail);
  }
  // Made after the lock and before the first change to the notes: a refused lock has nothing to
  // restore, and an exception from here on leaves the point uncommitted, so the notes come back.
  DesignNoteRestorePoint restorePoint(address);
  try {
    PublishToLive(address, manager, progress);
  } catch (...) {
    if (!heldBefore) Tidy([&] { return Sites().UnlockItem(address, kLocationLive, ownerName, false); });
    throw;
  }
  progress.Step(6);
  // The live unlock is required: its failure fails the publish even though the new page is up, and
  // the draft files are then still there. The local lock is the user's own, also when the live one
  // was the review owner's, and its release may fail.
  Require([&] { return Sites().UnlockItem(address, kLocationLive, ownerName, false); }, kFSMStepFailed, address,
          u"fsmexception/unlock failed");
  Tidy([&] { return Sites().UnlockItem(address, kLocationLocal, manager.GetUserName(), false); });
  ReleaseDraftFiles(address);
  progress.Step(7);
  GetPageWorkflowServices().ForgetCachedAddress(address);
  restorePoint.Commit();
  return 0;
}

int EffectSend(FileStateManager& manager) {
  const CString address = manager.GetURL(false, false);
  manager.GetState(true);
  DesignNoteRestorePoint restorePoint(address);
  RemoveDraftNotes(address);
  RemoveReviewCopies(address);
  const CString name = manager.GetUserName();
  const CString reviewOwner = WorkflowOwnerName();
  // Only the user's own lock is dropped: someone else who took the page
  // meanwhile keeps it, and the send stops.
  if (!Succeeds([&] { return Sites().UnlockItem(address, kLocationLive, name, false); })) {
    // A failed unlock stops the send only when the owner can be read and is neither the user nor
    // the review owner. A page Zed has taken ends here with Zed's name; otherwise the lock call
    // below decides.
    CString owner, ownerEmail;
    if (Succeeds([&] { return Sites().GetLockOwner(address, kLocationLive, owner, ownerEmail); }) && owner != name &&
        owner != reviewOwner) {
      throw FSMException(kFSMLockPreempted, address, CString(), u"fsmexception/lock preempted", nullptr, owner,
                         ownerEmail);
    }
  }
  CString lockName = reviewOwner, lockEmail;
  if (!Succeeds([&] { return Sites().LockItem(address, kLocationLive, lockName, lockEmail); }))
    throw FSMException(kFSMLockRefused, address, CString(), u"fsmexception/lock failed", nullptr, reviewOwner);
  Tidy([&] { return Sites().UnlockItem(address, kLocationLocal, name, false); });
  ReleaseDraftFiles(address);
  GetPageWorkflowServices().ForgetCachedAddress(address);
  restorePoint.Commit();
  return 0;
}

int EffectRevert(FileStateManager& manager) {
  const CString address = manager.GetURL(false, false);
  bool unlockLive = true;
  bool force = false;
  // Without cancel arguments the live lock is dropped without force. With them, a false
  // forceLiveUnlock leaves it alone and a true one drops it by force.
  if (auto* cancel = dynamic_cast<CancelWIPOpArgs*>(manager.Args())) {
    unlockLive = cancel->forceLiveUnlock;
    force = true;
  }
  StepProgress progress(u"FileStateHandlers/cancelling page title", u"FileStateHandlers/cancelling page info", 5);
  progress.Step(0);
  RemoveReviewCopies(address);
  progress.Step(1);
  const CString name = manager.GetUserName();
  if (unlockLive) Tidy([&] { return Sites().UnlockItem(address, kLocationLive, name, force); });
  Tidy([&] { return Sites().UnlockItem(address, kLocationLocal, name, false); });
  progress.Step(2);
  RemoveDraftNotes(address);
  progress.Step(3);
  ReleaseDraftFiles(address);
  progress.Step(4);
  // Only a local copy that outlived the release of the draft files is refreshed from the live
  // page.
  if (Succeeds([&] { return Sites().ItemExists(address, kLocationLocal); }))
    Tidy([&] { return Sites().CopyItem(address, address, kLocationLive, kLocationLocal, true, false, false); });
  progress.Step(5);
  return 0;
}

int EffectDelete(FileStateManager& manager) {
  const CString address = manager.GetURL(false, false);
  auto progress = GetNetProgressHost().Open(CString(), CString(), false);
  RemoveReviewCopies(address);
  const CString name = manager.GetUserName();
  {
    QVNotesCache scope(NotesCacheKeepOpen);
    CString holding;
    // The live lock is dropped only when this note is filled in. The site's root is asked for
    // first: if it cannot be found, the delete stops before the unlocks and before the draft notes
    // are removed.
    if (GetFileDesignNote(address, CString(note_keys::kHoldingLockFileURL), holding) && !holding.IsEmpty()) {
      CSiteInfo* site = Sites().GetSiteForURL(address);
      if (site && !Succeeds([&] { return Sites().ItemExists(site->m_RootURL, kLocationLive); }))
        throw FSMException(kFSMStepFailed, address, CString(), u"fsmexception/unlock failed");
      Tidy([&] { return Sites().UnlockItem(address, kLocationLive, name, false); });
    }
    Tidy([&] { return Sites().UnlockItem(address, kLocationLocal, name, false); });
    RemoveDraftNotes(address);
  }
  ReleaseDraftFiles(address);
  return 0;
}

int EffectClose(FileStateManager& manager) {
  const CString address = manager.GetURL(false, false);
  RemoveReviewCopies(address);
  // Only the local lock is given up; a close leaves the live one in place.
  Tidy([&] { return Sites().UnlockItem(address, kLocationLocal, manager.GetUserName(), false); });
  RemoveDraftNotes(address);
  ReleaseDraftFiles(address);
  CString draft, path;
  GetDraftFileURL(address, 5, draft);
  // The answer is not looked at, so a file already gone is no failure.
  if (FileURLToLocalPath(draft, path)) DeleteFileW(path);
  return 0;
}
