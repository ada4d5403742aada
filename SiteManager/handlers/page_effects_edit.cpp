/*
 * Carries out the events that start or continue work on a page: create, edit, taking over a page
 * handed on, and save-and-publish. An edit locks the live page, then the local one, copies the
 * page down and writes the notes that mark it as a draft; a failure after the live lock gives the
 * locks back. The live page's time is kept in a note, written after an edit's download and again
 * after a save-and-publish has uploaded.
 */
#include <cstdint>
#include <string>

#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/drafts/link_updates.h"
#include "SiteManager/handlers/draft_notes.h"
#include "SiteManager/handlers/page_checks_effects_common.h"
#include "SiteManager/handlers/page_handlers.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/op_args.h"
#include "SiteManager/workflow/page_notes.h"
#include "platform/base/strings/utf.h"

using namespace page_effects;

namespace {

constexpr int kEditLockAttempts = 3;

// 64 bits of seconds: a 32-bit stamp would wrap in 2106 and compare wrong
// with the server's time long before anyone notices.
void StampEditTime(const CString& address) {
  // When the time cannot be had, the note is left as it was and the caller hears of no failure.
  int64_t seconds = 0;
  try {
    if (!Sites().GetModificationTime(address, kLocationLive, seconds)) return;
  } catch (const CZSiteManagerException&) {
    return;
  }
  SetFileDesignNote(address, CString(note_keys::kEditTimeStamp), CString(pl::FromUtf8(std::to_string(seconds))));
}

void LockLiveForEdit(const CString& address, const CString& name, const CString& email) {
  // A further attempt is made only when the lock fails and no owner can be read either. If an
  // owner is found, the loop ends at once with that name in the exception; after three attempts
  // without one, the failure names nobody.
  for (int attempt = 0; attempt < kEditLockAttempts; ++attempt) {
    CString lockName = name, lockEmail = email;
    if (Succeeds([&] { return Sites().LockItem(address, kLocationLive, lockName, lockEmail); })) return;
    CString owner, ownerEmail;
    if (Succeeds([&] { return Sites().GetLockOwner(address, kLocationLive, owner, ownerEmail); }))
      throw FSMException(kFSMLockRefused, address, CString(), u"fsmexception/lock failed", nullptr, owner, ownerEmail);
  }
  throw FSMException(kFSMStepFailed, address, CString(), u"fsmexception/lock failed");
}

}  // namespace

int EffectCreate(FileStateManager& manager) {
  StampSubmitter(manager);
  return 0;
}

int EffectEdit(FileStateManager& manager) {
  const CString address = manager.GetURL(false, false);
  if (address.IsEmpty()) throw FSMException(kFSMStepFailed, address, CString(), u"fsmexception/empty URL");
  CString probe = address;
  if (address[address.GetLength() - 1] == u'/' ||
      Succeeds([&] { return Sites().IsFolder(probe, kLocationLive) ? 1 : 0; }))
    throw FSMException(kFSMStepFailed, address, CString(), u"fsmexception/unresolvable URL");
  // Asked before a lock is taken, so a page missing on the server leaves no lock behind.
  if (!manager.HasServerFile())
    throw FSMException(kFSMStepFailed, address, CString(), u"fsmexception/cant find server file");
  StepProgress progress(u"FileStateHandlers/downloading page title", u"FileStateHandlers/downloading page info", 4);

  const CString name = manager.GetUserName();
  const CString email = manager.GetUserEmail();
  CSiteInfo* site = Sites().GetSiteForURL(address);
  // Stands outside the try block: when someone else holds the page, the clean-up below must not
  // run against their lock. A temporary site, or an address with no site, gets no live lock.
  if (site && !site->m_IsTemporary) LockLiveForEdit(address, name, email);

  bool localLocked = false;
  try {
    CString lockName = name, lockEmail = email;
    Require([&] { return Sites().LockItem(address, kLocationLocal, lockName, lockEmail); }, kFSMStepFailed, address,
            u"fsmexception/local lock failed");
    localLocked = true;
    progress.Step(1);
    Require([&] { return Sites().CopyItem(address, address, kLocationLive, kLocationLocal, true, false, false); },
            kFSMStepFailed, address, u"fsmexception/copy failed");
    progress.Step(2);
    Tidy([&] { return Sites().ReturnRollbackPreviews(address, kLocationLive); });
    progress.Step(3);
    StampEditTime(address);
    progress.Step(4);
    QVNotesCache scope(NotesCacheKeepOpen);
    SetFileDesignNote(address, CString(note_keys::kCurrentState), CString(u"draft"));
    StampSubmitter(manager);
  } catch (...) {
    // Tidy swallows a site-manager failure here, so the exception that began the clean-up is the
    // one rethrown.
    Tidy([&] { return Sites().UnlockItem(address, kLocationLive, name, false); });
    if (localLocked) Tidy([&] { return Sites().UnlockItem(address, kLocationLocal, name, false); });
    throw;
  }
  return 0;
}

int EffectEditWIP(FileStateManager& manager) {
  auto* args = dynamic_cast<SendOpArgs*>(manager.Args());
  if (!args) return 2;
  const CString& source = args->sourceURL;
  const CString& target = args->targetURL;
  try {
    // The source is fetched under its own local address and then copied to the target, whose old
    // local copy is deleted first.
    Sites().CopyItem(source, source, kLocationLive, kLocationLocal, true, false, false);
    if (Sites().ItemExists(target, kLocationLocal)) Sites().DeleteItem(target, kLocationLocal, true);
    Sites().CopyWithinLocation(source, target, kLocationLocal, true);
    CString name = manager.GetUserName(), email = manager.GetUserEmail();
    if (!Sites().LockItem(manager.GetURL(false, false), kLocationLocal, name, email))
      throw FSMException(kFSMStepFailed, manager.GetURL(false, false), CString(), u"fsmexception/local lock failed");
  } catch (const CZSiteManagerException&) {
    return 2;
  }
  {
    // The notes first: only a draft or a dependency has its links updated.
    QVNotesCache scope(NotesCacheKeepOpen);
    if (args->isDraft) {
      SetFileDesignNote(target, CString(note_keys::kCurrentState), CString(u"draft"));
    } else {
      SetFileDesignNote(target, CString(note_keys::kCurrentState), CString(u"unmodified"));
      SetFileDesignNote(target, CString(note_keys::kIsDependency), CString(u"isDependency"));
    }
  }
  CStringArray pages;
  pages.Add(target);
  // Only the target is in the batch. Its links are worked out again as if the page had moved from
  // source to target: pic.gif in wip/p.htm becomes ../wip/pic.gif in news/p.htm.
  BeginLinkUpdateBatch();
  SetLinkUpdatePages(&pages);
  RecordLinkMove(target, source, target, kLinkMovePage);
  EndLinkUpdateBatch();
  StampSubmitter(manager);
  return 0;
}

int EffectSaveAndPublish(FileStateManager& manager) {
  const CString address = manager.GetURL(false, false);
  RemoveReviewCopies(address);
  Require([&] { return Sites().CopyItem(address, address, kLocationLocal, kLocationLive, false, true, false); },
          kFSMStepFailed, address, u"fsmexception/publish failed");
  // The upload gives the server's file a new time, so the stamp from the edit would no longer
  // match it. The locks and the draft state stay, and editing goes on.
  StampEditTime(address);
  return 0;
}
