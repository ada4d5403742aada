/*
 * Asks about another user's lock before a put and takes the lock after one. Both functions read
 * the server's lock file, split its text into name and mail, and share a remembered answer, so a
 * "to all" reply given to one question also settles later ones. The check changes no lock itself;
 * it merely tells the caller how to go on. The check-out replaces or writes the lock files and
 * keeps listeners informed at each stage.
 */
#include "SiteFTP/transfer/puts/put_locks.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "SiteFTP/transfer/steps/folder_steps.h"
#include "SiteFTP/transfer/steps/lock_files.h"
#include "SiteFTP/transfer/steps/step_messages.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_ops.h"

namespace put_lock {

constexpr char16_t kLeftoverLockKey[] = u"site/transfer/warnCheckedOut";
constexpr int kOverwriteCheckOutText = 7253;
constexpr int kTakeCheckOutText = 7117;
constexpr int kCheckingOutText = 7240;

// The remembered answer, or the question asked and remembered.
int Answer(int* remembered, const CString& text) {
  int own = 0;
  // Without a place to remember it, the answer lives for this call alone and the question comes up
  // each time.
  int& answer = remembered ? *remembered : own;
  // A plain yes or no is stored as well but does not count next time; just the two "to all"
  // answers suppress the question.
  if (answer != kAnswerYesToAll && answer != kAnswerNoToAll) answer = AskYesToAll(text);
  return answer;
}

// Cancel is not among these, so callers test for it separately.
bool Declined(int answer) { return answer == kAnswerNo || answer == kAnswerNoToAll; }

}  // namespace put_lock

int WarnIfCheckedOutByOther(const LockCheckRequest& request, bool& lockExists) {
  using namespace put_lock;
  // Set before the first return, so the caller never reads a stale value.
  lockExists = false;
  CSiteInfo* site = request.site;
  if (!site) return -1;
  // The root needs no creating, and neither does a folder the caller has already prepared.
  if (!request.remoteFolderReady && request.serverFolder != u"/" &&
      CreateRemoteFolderPath(request.serverFolder, true, site) != 0)
    return -1;
  CString owner;
  const int read = ReadServerLock(request.serverLockPath, owner, site);
  if (read == -1) return -1;
  CString name, mail;
  SplitLockText(owner, name, mail);

  // With check-in off, a lock is a leftover: the user is asked, but lockExists stays false even
  // when one was found.
  if (!site->m_RemoteAccess.m_EnableCheckInOut) {
    if (name.IsEmpty()) return kLockCheckFree;
    CString format, text;
    GetLocalizedString(format, kLeftoverLockKey);
    text.Format(format, name.GetString(), request.fileName.GetString());
    const int answer = Answer(request.lockAnswer, text);
    if (answer == kAnswerCancel) return -1;
    return Declined(answer) ? -3 : kLockCheckFree;
  }
  // A lock file that cannot be read or names nobody leaves the file free.
  if (read != 0 || name.IsEmpty()) return kLockCheckFree;
  lockExists = true;
  if (site->IsCheckedOutByMe(name)) return kLockCheckOwn;
  CString text;
  FormatNumberedString(text, kOverwriteCheckOutText, request.fileName.GetString(), name.GetString());
  const int answer = Answer(request.lockAnswer, text);
  if (answer == kAnswerCancel) return -1;
  // Agreement is only passed on as kLockCheckOverwrite; the other user's lock is still in place at
  // this point.
  return Declined(answer) ? -3 : kLockCheckOverwrite;
}

int CheckOutAfterPut(const CheckOutAfterPutRequest& request) {
  using namespace put_lock;
  CSiteInfo* site = request.site;
  if (!site) return -1;
  const CString localLock = LocalLockPath(*site, request.localFolder, request.fileName);
  const CString serverLock = RemoteLockPath(*site, request.remoteFolder, request.fileName);
  const CString statusText = FormatNumberedText(kCheckingOutText, request.fileName);

  CString owner = request.knownOwner;
  // Stays 0 when the owner is already known, which then counts as a lock that was read.
  int read = 0;
  if (owner.IsEmpty()) {
    read = ReadServerLock(serverLock, owner, site);
    if (read == -1) return -1;
  }
  CString name, mail;
  SplitLockText(owner, name, mail);
  TransferManager manager(site);
  manager.SetText8(request.localFolder);
  manager.SetText9(request.remoteFolder);
  manager.SetText1(request.fileName);
  manager.SetText2(site->m_LocalDirectory + request.localFolder + request.fileName);
  manager.SetText4(RemoteRootOf(*site) + request.remoteFolder + request.fileName);
  manager.data[0] = request.listenerValue;
  manager.Notify(kTransferCheckOutAfterPutStart);

  // Tells the writing step whether a lock is there to be replaced: true for the user's own lock or
  // one taken over by consent, false when none was found.
  bool replace = false;
  // A lock file that was read but holds no text still counts as held, unless the site takes the
  // empty name for the user's own.
  if ((!owner.IsEmpty() || read == 0) && !site->IsCheckedOutByMe(name)) {
    // Starting from no sends an onlyWhenFree request straight to the branch below, where the
    // holder is announced without a question.
    int answer = kAnswerNo;
    if (!request.onlyWhenFree) {
      CString text;
      FormatNumberedString(text, kTakeCheckOutText, request.fileName.GetString(), name.GetString());
      answer = Answer(request.lockAnswer, text);
    }
    if (answer == kAnswerCancel || Declined(answer)) {
      manager.SetText6(name);
      manager.SetText7(mail);
      manager.Notify(kTransferCheckedOutByOther);
      return answer == kAnswerCancel ? -1 : -2;
    }
    // A read-only local lock file could not be deleted, so its attributes are reset first.
    SetFileAttributesW(localLock, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(localLock);
    replace = true;
  } else if (!owner.IsEmpty()) {
    replace = true;
  }

  StatusOperation status;
  manager.SetText10(statusText);
  manager.Notify(kTransferStatusText);
  status->SetFileName(statusText);
  status->SetProgress(0, 1);
  status->ShowIfDue();
  const int written = WriteCheckOutLockFiles(
      LockFilesRequest{request.localFolder, request.remoteFolder, request.fileName, replace, false, site});
  if (written == -1) return -1;
  // The user is announced as holder only once the lock files are written.
  if (written == 0) {
    CString checkOutName;
    site->GetCheckOutName(checkOutName);
    manager.SetText7(site->m_EmailAddress);
    manager.SetText6(checkOutName);
    manager.Notify(kTransferCheckedOutByUser);
    status->ShowIfDue();
    manager.Notify(kTransferCheckOutAfterPut);
  }
  status->ShowIfDue();
  manager.Notify(kTransferCheckOutAfterPutEnd);
  // Read before End, while the status is still this operation's own.
  const bool cancelled = status->IsCancelled();
  status.End();
  if (cancelled) return -1;
  // Another user can take the lock between the reading and the writing; an onlyWhenFree caller
  // learns of that as -2.
  return written == kLockHeldByOther && request.onlyWhenFree ? -2 : 0;
}
