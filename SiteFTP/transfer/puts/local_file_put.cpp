/*
 * Puts one local file on a site's server, together with the questions, lock handling and
 * notifications around the transfer. PutLocalFile takes a folder relative to the site's local
 * root, PutLocalFileFromFolder an absolute one, and both build a FilePut for a single Run. Run
 * builds the paths, lets listeners act through the TransferManager, asks about dependents, locks
 * and a newer server copy, transfers, then settles the check-in state. It ends with
 * PutPageDependents, which calls back into the same two functions for the page's dependents. The
 * steps share request_, answers_ and lockExists_, so their order matters.
 */
#include <utility>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/facts/server_clock.h"
#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "SiteFTP/transfer/glue/transfer_modes.h"
#include "SiteFTP/transfer/puts/put_dependents.h"
#include "SiteFTP/transfer/puts/put_locks.h"
#include "SiteFTP/transfer/puts/put_support.h"
#include "SiteFTP/transfer/puts/server_puts.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/folder_steps.h"
#include "SiteFTP/transfer/steps/local_replace.h"
#include "SiteFTP/transfer/steps/lock_files.h"
#include "SiteFTP/transfer/steps/step_messages.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_ops.h"

namespace file_put {

constexpr int kLockNotRemovedText = 7015;
constexpr int kServerNewerText = 7144;
constexpr int kCheckingInText = 7243;
constexpr int kPuttingText = 7245;
constexpr char16_t kFolderPutTitleKey[] = u"sitesetup/wizard/status/title";
constexpr char16_t kFolderPutLineKey[] = u"sitesetup/wizard/status/putvsurl";

// Open while a page's dependents may be put: the yes-to-all questions
// offer their to-all buttons.
class DependentsDepth {
 public:
  // Repeated calls open one scope only, so the single EndYesToAllScope in Lower balances it.
  void Raise() {
    if (raised_) return;
    BeginYesToAllScope();
    raised_ = true;
  }
  void Lower() {
    if (!raised_) return;
    EndYesToAllScope();
    raised_ = false;
  }
  // Run has several early returns after Raise; the destructor closes the scope on those paths too.
  ~DependentsDepth() { Lower(); }

 private:
  bool raised_ = false;
};

class FilePut {
 public:
  // answers_ is bound to the caller's answers when there are any, else to own_, so a to-all reply
  // given for one file can hold for the next. The reference may point into this very object, so a
  // copied FilePut would still use the first one's answers.
  FilePut(PutFileRequest request, bool fromFolder)
      : request_(std::move(request)), fromFolder_(fromFolder), answers_(request_.answers ? *request_.answers : own_) {}

  int Run();

 private:
  void BuildPaths();
  // -1 stopped, else whether the page's dependents are wanted.
  int DependentsWanted(const TransferManager& manager);
  // -1, kPutSkippedNewer or 0 to go on.
  int CheckNewer();
  // The put with its reconnections: 0, -1, kPutEndedUnwritten or the
  // agent's error.
  int Transfer(TransferManager& manager, StatusOperation& status);
  // 0, or the failure of the lock removal.
  int CheckIn(StatusOperation& status);
  void CheckOutAfterPlainPut(StatusOperation& status);
  CString StatusLine() const;

  // Must stay declared before answers_, whose initializer reads it: members are initialized in the
  // order of declaration.
  PutFileRequest request_;
  bool fromFolder_;
  PutAnswers own_;
  PutAnswers& answers_;
  CSiteInfo* site_ = nullptr;
  // The site the local file belongs to. It can be null for a put from a folder, so Run falls back
  // to site_ for the manager.
  CSiteInfo* localSite_ = nullptr;
  CTransferAgent* agent_ = nullptr;
  CString localFolder_;
  CString localPath_;
  CString serverFolder_;
  CString serverPath_;
  CString serverLock_;
  CString localLock_;
  // Filled by the lock check in Run and cleared by CheckIn once the server's lock is deleted. What
  // Run does after the transfer depends on it.
  bool lockExists_ = false;
};

// With the local root "C:\site\", folder "img\" and file "a.gif", localPath_ is
// "C:\site\img\a.gif". From a folder, "D:\pics" first gains its backslash and gives
// "D:\pics\a.gif". Only that second form is repaired here; a site-relative folder must already end
// in its separator, as must remoteFolder.
void FilePut::BuildPaths() {
  localFolder_ = request_.localFolder;
  if (fromFolder_) {
    localFolder_ = ReplaceDesktopFilesMarker(localFolder_);
    NormalizeLocalPath(localFolder_);
    if (!localFolder_.IsEmpty() && localFolder_.Right(1) != u"\\") localFolder_ += u"\\";
  }
  localPath_ = (fromFolder_ ? CString() : site_->m_LocalDirectory) + localFolder_ + request_.fileName;
  serverPath_ = RemoteRootOf(*site_) + request_.remoteFolder + request_.fileName;
  serverFolder_ = RemoteRootOf(*site_) + request_.remoteFolder;
  // The folder is kept without its trailing separator, so "/www/img/" becomes "/www/img". The
  // length test leaves a bare "/" alone, which would otherwise turn into an empty path.
  if (serverFolder_.GetLength() > 1 && (serverFolder_.Right(1) == u"/" || serverFolder_.Right(1) == u"\\"))
    serverFolder_ = serverFolder_.Left(serverFolder_.GetLength() - 1);
  serverLock_ = RemoteLockPath(*site_, request_.remoteFolder, request_.fileName);
  localLock_ = FolderOfPath(localPath_) + LockFileName(request_.fileName);
  localSite_ = fromFolder_ ? CSites::Get().FindSiteByLocalPath(localPath_) : site_;
}

// A site with m_ServerConfiguration gets 1 without a question. Otherwise the question comes up
// only if a listener reported dependents and the request allows them, and m_PutDependents is read
// after it. Run still combines the result with hasDependents().
int FilePut::DependentsWanted(const TransferManager& manager) {
  if (site_->m_ServerConfiguration) return 1;
  CSites& sites = CSites::Get();
  if (manager.answers[TransferManager::kHasDependents] && request_.dependents && !sites.AskDependentFiles(false))
    return -1;
  return request_.dependents && sites.m_PutDependents ? 1 : 0;
}

// Asks only when both times are known, differ, and the server's clock offset could be measured. If
// any of these fails, the answer is 0 and the put goes ahead without a question.
int FilePut::CheckNewer() {
  FILETIME serverTime{0xFFFFFFFF, 0xFFFFFFFF};
  int permissions = 0;
  const int found = GetRemoteFileInfo(RemoteRootOf(*site_) + request_.remoteFolder, request_.fileName, nullptr,
                                      &serverTime, &permissions, false, site_);
  // -1 ends the put, and so does any other failure once the transfer was cancelled. Remaining
  // nonzero results mean there is nothing to compare with, so the put goes on.
  if (found == -1 || (found != 0 && g_TransferCancelled)) return -1;
  if (found != 0) return 0;
  // Handed out before the time checks, so the caller has the permissions for its later time
  // matching even when no times can be compared.
  if (request_.permissions) *request_.permissions = permissions;
  FILETIME localTime = request_.localTime;
  if (!IsKnownTime(localTime) && !LocalWriteTime(localPath_, localTime)) return 0;
  if (!IsKnownTime(serverTime)) return 0;
  const int64_t local = FileTimeAsSeconds(localTime);
  const int64_t server = FileTimeAsSeconds(serverTime);
  if (local == server) return 0;
  if (!site_->m_RemoteAccess.m_ClockOffsetMeasured && !MeasureServerClockOffset(site_)) return 0;
  if (CompareFileTimes(local, server, site_) <= 0) return 0;
  // A reference into the shared answers: a to-all reply is kept and spares later files the
  // question, while a plain yes or no is overwritten by the next one asked.
  int& answer = answers_.newer;
  if (answer != kAnswerYesToAll && answer != kAnswerNoToAll)
    answer = AskYesToAll(FormatNumberedText(kServerNewerText, request_.fileName));
  if (answer == kAnswerCancel) return -1;
  if (answer == kAnswerNo || answer == kAnswerNoToAll) return kPutSkippedNewer;
  // Measured again at the next comparison.
  site_->m_RemoteAccess.m_ClockOffset = 0;
  site_->m_RemoteAccess.m_ClockOffsetMeasured = false;
  return 0;
}

CString FilePut::StatusLine() const {
  if (!fromFolder_) return FormatNumberedText(kPuttingText, request_.fileName);
  CString format, line;
  GetLocalizedString(format, kFolderPutLineKey);
  const CString prefix = site_->m_ServerModel.IsEmpty() ? CString() : site_->m_URLPrefix;
  line.Format(format, site_->m_RootURL.GetString(), prefix.GetString());
  return line;
}

// Loops until the agent succeeds, stops or fails for good. Only a lost connection on FTP access is
// tried again: if attempt 1 is cut off and the reconnection returns 0, the partial upload is
// deleted and attempt 2 sends the file again. Listeners get kTransferAfterPut after each attempt,
// failed ones included.
int FilePut::Transfer(TransferManager& manager, StatusOperation& status) {
  const TransferRunningScope running;
  if (fromFolder_) {
    CString title;
    status->SetCaption(GetLocalizedString(title, kFolderPutTitleKey));
  }
  status->SetFileName(StatusLine());
  status->ShowIfDue();
  const int mode = TransferModeOf(localPath_);
  for (int attempts = 1;; ++attempts) {
    // Set before the call, so it records that a transfer was tried, not that it worked.
    if (request_.attempted) *request_.attempted = true;
    int result = agent_->PutFile(localPath_, serverPath_, request_.size, mode, 0, site_);
    status->ShowIfDue();
    manager.Notify(kTransferAfterPut);
    status->ShowIfDue();
    if (result == 0 || result == -1) return result;
    if (IsLostConnection(result) && site_->m_RemoteAccess.m_AccessType == kAccessFTP) {
      ReconnectRequest reconnect{attempts, false, request_.fileName, request_.remoteFolder + request_.fileName,
                                 false,    site_};
      // A refused reconnection may leave result at 0, which Run would take for a finished put;
      // kPutEndedUnwritten keeps the two apart.
      if (ReconnectAfterLostConnection(reconnect, result) != 0) return result == 0 ? kPutEndedUnwritten : result;
      DeletePartialUpload(*agent_, serverPath_, site_);
      continue;
    }
    CString text;
    FormatNumberedString(text, kPutFailedText, agent_->GetDescription().GetString(), request_.fileName.GetString(),
                         agent_->GetLastErrorText().GetString());
    return StopMessageCancelled(text) ? -1 : result;
  }
}

// Runs after the upload, so a failure here leaves the new file on the server with its lock still
// in place. The local lock file is touched only once the server's lock is gone.
int FilePut::CheckIn(StatusOperation& status) {
  status->SetFileName(FormatNumberedText(kCheckingInText, request_.fileName));
  status->SetProgress(0, 0);
  if (const int deleted = agent_->DeleteFile(serverLock_, site_); deleted != 0) {
    CString text;
    FormatNumberedString(text, kLockNotRemovedText, request_.fileName.GetString(),
                         agent_->GetLastErrorText().GetString());
    return StopMessageCancelled(text) ? -1 : deleted;
  }
  // DeleteFileW refuses a read-only file, so the attributes are reset first.
  SetFileAttributesW(localLock_, FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(localLock_);
  // Run tests this flag next, and makes the local file read-only only when it is false.
  lockExists_ = false;
  return 0;
}

// Leaves the file alone if it lies outside the target site or is read-only locally. A failed
// check-out does not undo or fail the put; it only ends the status display.
void FilePut::CheckOutAfterPlainPut(StatusOperation& status) {
  if (fromFolder_ && localSite_ != site_) return;
  if (IsLocalFileReadOnly(localPath_)) return;
  int presetAnswer = kAnswerYesToAll;
  CheckOutAfterPutRequest checkOut;
  checkOut.localFolder = fromFolder_ ? SiteRelativeFolder(localPath_, *site_) : localFolder_;
  checkOut.remoteFolder = request_.remoteFolder;
  checkOut.fileName = request_.fileName;
  checkOut.listenerValue = request_.listenerValue;
  checkOut.reserved = request_.reserved;
  checkOut.lockAnswer = &presetAnswer;
  // The check found no lock; one taken since is its holder's to keep.
  checkOut.onlyWhenFree = true;
  checkOut.site = site_;
  if (CheckOutAfterPut(checkOut) != 0) status.End();
}

// Returns 0 when done or when there was nothing to do, -1 when stopped, else a skip code or an
// error. The callers have already ruled out a null site.
int FilePut::Run() {
  site_ = request_.site;
  agent_ = GetTransferAgentForSite(site_);
  if (!agent_) return -1;
  // Cleared before the early returns of 0 below, so that a caller can tell a file that was passed
  // over from one that was transferred.
  if (request_.attempted) *request_.attempted = false;
  BuildPaths();

  // 1-3. Shortcuts, check-in, and files handled already.
  if (localPath_.GetLength() >= 4 && localPath_.Right(4) == u".lnk") return 0;
  const bool checkInSite = site_->m_RemoteAccess.m_EnableCheckInOut;
  // Dependents take checkIn from this request, so clearing it here covers them as well.
  if (!checkInSite) request_.checkIn = false;
  if (IsItemHandled(localPath_)) return 0;
  // Marked before the transfer, not after it: two pages that depend on each other would otherwise
  // put one another without end. A file that is later skipped or fails stays marked too.
  AddHandledItem(localPath_);

  // 4-5. The listeners: dependents, unsaved changes, the name.
  TransferManager manager(localSite_ ? localSite_ : site_);
  manager.SetText8(localFolder_);
  manager.SetText9(request_.remoteFolder);
  manager.SetText1(request_.fileName);
  manager.SetText2(localPath_);
  manager.SetText4(serverPath_);
  manager.fileSize = request_.size;
  manager.data[0] = request_.listenerValue;
  manager.Notify(fromFolder_ ? kTransferPutFileFromFolderStart : kTransferPutFileStart);
  manager.Notify(kTransferAskHasDependents);
  manager.Notify(kTransferAskOpenWithChanges);
  if (manager.openWithChanges()) {
    // The saving flag surrounds the notification alone and is lowered before the answer is looked
    // at, so a cancelled save does not leave it set.
    SetSaving(true);
    manager.Notify(kTransferSaveBeforePut);
    SetSaving(false);
    if (GetSaveAnswer() == kSaveCancelled) return -1;
  }
  WarnOfNameBeyondAscii(request_.fileName);

  // 6-8. Dependents wanted, and another user's check-out.
  const int wanted = DependentsWanted(manager);
  if (wanted < 0) return -1;
  const bool withDependents = wanted > 0 && manager.hasDependents();
  manager.Notify(kTransferPutStep);
  // Raised before the lock and newer-copy questions so that they can offer their to-all buttons,
  // and held until Run returns, which includes the dependents' puts.
  DependentsDepth depth;
  if (withDependents) depth.Raise();
  const int lockCheck = WarnIfCheckedOutByOther(LockCheckRequest{request_.fileName, serverFolder_, serverLock_,
                                                                 request_.remoteFolderReady, &answers_.lock, site_},
                                                lockExists_);
  if (lockCheck < 0) return lockCheck;
  // Keeps what the check found, since CheckIn may clear lockExists_ before the value is needed
  // below.
  const bool lockExisted = lockExists_;

  // 9. A newer server copy.
  if (const int newer = CheckNewer(); newer != 0) return newer;

  // 10-12. The transfer.
  manager.Notify(kTransferBeforePut);
  StatusOperation status;
  const int put = Transfer(manager, status);
  if (put != 0) {
    // A skip after a lost connection leaves the old server file; only the
    // twin may be left of the new one.
    if (put == kPutEndedUnwritten) {
      DeletePartialUpload(*agent_, serverPath_, site_);
      return kPutSkippedLostConnection;
    }
    return put;
  }
  manager.Notify(fromFolder_ ? kTransferPutStepFromFolder : kTransferPutSucceeded);
  status->ShowIfDue();

  // 13-15. Check-in, or the check-out after a plain put.
  if (request_.checkIn && lockExists_) {
    if (const int checkedIn = CheckIn(status); checkedIn != 0) return checkedIn;
  }
  // With check-in asked for, this block runs whether CheckIn has just cleared the lock or none was
  // found. Without it, the file is checked out only if it had no lock before the put; an existing
  // lock stays as it is.
  if (checkInSite) {
    if (request_.checkIn && !lockExists_) {
      SetReadOnly(localPath_);
      manager.Notify(kTransferMadeReadOnly);
      manager.Notify(fromFolder_ ? kTransferCheckedInFromFolder : kTransferCheckedIn);
    } else if (!request_.checkIn && !lockExisted) {
      CheckOutAfterPlainPut(status);
    }
  }
  status->ShowIfDue();
  manager.Notify(kTransferFileEndedAfter);

  // 16-19. The page's dependents.
  if (!withDependents) return 0;
  // The copy carries the normalized absolute folder for a put from a folder, and points at
  // answers_ even if the caller passed none, so replies given for the page reach its dependents.
  PutFileRequest page = request_;
  page.localFolder = fromFolder_ ? localFolder_ : request_.localFolder;
  page.answers = &answers_;
  return PutPageDependents(PageToPut{&page, fromFolder_, localSite_}, manager);
}

}  // namespace file_put

int PutLocalFile(PutFileRequest request) {
  return request.site ? file_put::FilePut(std::move(request), false).Run() : -1;
}

int PutLocalFileFromFolder(PutFileRequest request) {
  return request.site ? file_put::FilePut(std::move(request), true).Run() : -1;
}
