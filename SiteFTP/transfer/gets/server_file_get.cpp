/*
 * Gets one file from the server, either into the site's local folder or into another folder.
 * FileGet::Run works in a fixed order: find the paths, compare with the local copy, ask before
 * overwriting, check the file out, make the folder, transfer, then tell the listeners and fetch
 * the page's dependents. Listeners take part through the TransferManager, whose fields are filled
 * before a Notify and read after it. Once the lock files are written, a failure in making the
 * folder or in the transfer also removes them.
 */
#include <utility>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/facts/server_clock.h"
#include "SiteFTP/transfer/gets/get_dependents.h"
#include "SiteFTP/transfer/gets/server_gets.h"
#include "SiteFTP/transfer/glue/new_page_files.h"
#include "SiteFTP/transfer/glue/site_error_dialog.h"
#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "SiteFTP/transfer/glue/transfer_modes.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/folder_steps.h"
#include "SiteFTP/transfer/steps/local_replace.h"
#include "SiteFTP/transfer/steps/lock_files.h"
#include "SiteFTP/transfer/steps/step_messages.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_ops.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr int kLongestName = 256;
constexpr int kChangedShortcutText = 16033;
constexpr int kLockedByOtherText = 7117;
constexpr int kOpenWithChangesText = 7118;
constexpr int kLongPathSkipButtonText = 7134;
constexpr int kOverwriteText = 7135;
constexpr int kGettingFileText = 7239;
constexpr int kCheckOutStatusText = 7240;
constexpr int kSkippedFileText = 7299;

// The same file: equal times, or (to the site) equal to the second.
bool IsUpToDate(const CString& localPath, const FILETIME& serverTime, bool toSecond) {
  // A time missing on either side counts as different, so the file is fetched rather than assumed
  // current.
  FILETIME localTime{};
  if (!IsKnownTime(serverTime) || !LocalWriteTime(localPath, localTime)) return false;
  if (localTime.dwLowDateTime == serverTime.dwLowDateTime && localTime.dwHighDateTime == serverTime.dwHighDateTime)
    return true;
  return toSecond && FileTimeAsSeconds(localTime) == FileTimeAsSeconds(serverTime);
}

// The lock files this get wrote, removed again when it fails.
struct WrittenLocks {
  CString local;
  CString remote;
  bool written = false;

  void Remove(CTransferAgent& agent, CSiteInfo* site) {
    if (!written) return;
    // DeleteFileW fails on a read-only file, so the attribute is cleared first.
    SetFileAttributesW(local, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(local);
    agent.DeleteFile(remote, site);
    written = false;
  }
};

class FileGet {
 public:
  // answers_ refers to the caller's answers when there are some, so a "to all" choice carries over
  // to other gets that share them; otherwise it refers to own_. A FileGet must not be copied,
  // since the copy's reference would still point into the first object.
  FileGet(GetFileRequest request, bool toFolder)
      : request_(std::move(request)), toFolder_(toFolder), answers_(request_.answers ? *request_.answers : own_) {}

  int Run();

 private:
  int RefuseLongPath(TransferManager& manager, CTransferAgent& agent);
  // -1 cancelled, kGetSkipped, or 0 to go on.
  int AskOverwrite(bool agreed, bool dependentsWanted);
  // -1 cancelled, else 0 (checkedOut_ says whether the locks were written).
  int CheckOut(TransferManager& manager, StatusOperation& status);
  int MakeLocalFolder(CTransferAgent& agent);
  int Transfer(CTransferAgent& agent, bool& got);

  GetFileRequest request_;
  bool toFolder_;
  GetAnswers own_;
  GetAnswers& answers_;
  CSiteInfo* site_ = nullptr;
  CSiteInfo* localSite_ = nullptr;
  CString localFolder_;
  CString localPath_;
  CString serverPath_;
  bool differs_ = true;
  bool localExists_ = false;
  bool checkedOut_ = false;
  WrittenLocks locks_;
};

int FileGet::RefuseLongPath(TransferManager& manager, CTransferAgent& agent) {
  // A quiet get reports the path as too long without asking. Otherwise only the first button skips
  // the file, and any other outcome cancels.
  if (request_.quiet) {
    manager.NotifyCancelValue(0);
    return kPathTooLong;
  }
  SiteErrorRequest question;
  question.text =
      TransferFailedText(agent, request_.fileName, CString(LookupNumberedString(transfer_texts::kPathTooLong)));
  question.options = kErrorFirstButtonGiven | kErrorThirdButtonGiven;
  question.firstButton = LookupNumberedString(kLongPathSkipButtonText);
  question.dismissAfterMs = AutoDismissMs(site_->m_RemoteAccess.m_AccessType == kAccessFTP);
  if (ShowSiteError(question) != kErrorAnswerFirst) {
    manager.NotifyCancelValue(1);
    return -1;
  }
  manager.NotifyCancelValue(0);
  AddSkippedFile(request_.fileName, kSkippedFileText, false);
  return kPathTooLong;
}

int FileGet::AskOverwrite(bool agreed, bool dependentsWanted) {
  // No question is needed when the local copy is missing, equal or already agreed to. A read-only
  // copy also passes without one and is made writable later in Run.
  if (!localExists_ || !differs_ || agreed || IsLocalFileReadOnly(localPath_)) return 0;
  if (answers_.overwrite == kAnswerNoToAll) return kGetSkipped;
  if (answers_.overwrite == kAnswerYesToAll || pl::IsAutomatedTestMode()) return 0;
  // The scope covers just this question and is closed before the answer is tested, so the early
  // returns leave it balanced.
  if (dependentsWanted) BeginYesToAllScope();
  answers_.overwrite = AskYesToAll(FormatNumberedText(kOverwriteText, request_.fileName));
  if (dependentsWanted) EndYesToAllScope();
  if (answers_.overwrite == kAnswerCancel) return -1;
  if (answers_.overwrite == kAnswerNo || answers_.overwrite == kAnswerNoToAll) return kGetSkipped;
  return 0;
}

int FileGet::CheckOut(TransferManager& manager, StatusOperation& status) {
  // Lock paths are built from a folder relative to the site root, but in a get to another folder
  // localFolder_ holds the full path, so the relative part is taken from localPath_.
  const CString localFolder = toFolder_ ? SiteRelativeFolder(localPath_, *site_) : localFolder_;
  locks_.local = LocalLockPath(*site_, localFolder, request_.fileName);
  locks_.remote = RemoteLockPath(*site_, request_.remoteFolder, request_.fileName);
  CString holder;
  const int read = ReadServerLock(locks_.remote, holder, site_);
  bool replace = false;
  if (read == 0 || !holder.IsEmpty()) {
    CString name, mail;
    SplitLockText(holder, name, mail);
    replace = site_->IsCheckedOutByMe(name);
    if (!replace) {
      // A plain yes or no is stored too, but only the "to all" answers are reused, so the next
      // locked file asks again.
      int answer = answers_.lock;
      if (answer != kAnswerYesToAll && answer != kAnswerNoToAll) {
        CString text;
        FormatNumberedString(text, kLockedByOtherText, request_.fileName.GetString(), name.GetString());
        answer = answers_.lock = AskYesToAll(text);
      }
      const bool declined = answer == kAnswerNo || answer == kAnswerNoToAll || answer == kAnswerCancel;
      if (declined) {
        manager.SetText6(name);
        manager.SetText7(mail);
        manager.Notify(kTransferCheckedOutByOther);
        if (answer == kAnswerCancel) return -1;
      }
      // The local lock is removed whether the user declines or takes over. After a no the file is
      // still fetched, only without being checked out.
      SetFileAttributesW(locks_.local, FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(locks_.local);
      if (declined) return 0;
      replace = true;
    }
  }
  status->SetFileName(FormatNumberedText(kCheckOutStatusText, request_.fileName));
  status->SetProgress(-1, -1);
  const int written = WriteCheckOutLockFiles(
      LockFilesRequest{localFolder, request_.remoteFolder, request_.fileName, replace, request_.quiet, site_});
  if (written == -1) {
    manager.NotifyCancelValue(1);
    return -1;
  }
  // A failure other than a cancel leaves checkedOut_ false, and the get goes on without the lock.
  checkedOut_ = locks_.written = written == 0;
  return 0;
}

int FileGet::MakeLocalFolder(CTransferAgent& agent) {
  if (!toFolder_ && site_->m_IsTemporary && !FolderExists(site_->m_LocalDirectory))
    CreateLocalFolderPath(site_->m_LocalDirectory, false, site_, CString());
  const CString folder = FolderOfPath(localPath_);
  if (localFolder_.IsEmpty() || FolderExists(folder)) return 0;
  const int made = toFolder_ ? CreateLocalFolderPathNotify(folder, true, localSite_, CString())
                             : CreateLocalFolderPath(folder, false, site_, CString());
  if (made == 0) return 0;
  // The locks were written before this step and the file will not arrive, so they are taken back
  // before the message is shown.
  locks_.Remove(agent, site_);
  return StopMessageCancelled(FormatNumberedText(transfer_texts::kFolderNotMade, folder)) ? -1 : made;
}

int FileGet::Transfer(CTransferAgent& agent, bool& got) {
  got = false;
  // Success without a transfer: got stays false, and Run tells this apart from a failure by
  // differs_.
  if (!differs_) return 0;
  const TransferRunningScope running;
  const int mode = TransferModeOf(request_.fileName);
  // Only a lost connection that was restored comes round again, with the attempt count handed to
  // the reconnect step. A site reached as a local folder skips the reconnect, so its error goes
  // straight to the message.
  for (int attempts = 1;; ++attempts) {
    int result = GetFileIntoPlace(agent, serverPath_, localPath_, request_.size, mode, site_);
    if (result == 0) {
      got = true;
      return 0;
    }
    if (result == -1) return -1;
    if (IsLostConnection(result) && site_->m_RemoteAccess.m_AccessType != kAccessLocalFolder) {
      ReconnectRequest reconnect{attempts, false, request_.fileName, request_.remoteFolder + request_.fileName,
                                 false,    site_};
      if (ReconnectAfterLostConnection(reconnect, result) == 0) continue;
      return result;
    }
    return StopMessageCancelled(TransferFailedText(agent, request_.fileName, agent.GetLastErrorText())) ? -1 : result;
  }
}

int FileGet::Run() {
  site_ = request_.site;
  CTransferAgent* agent = GetTransferAgentForSite(site_);
  if (!agent) return -1;
  const CRemoteAccess& access = site_->m_RemoteAccess;
  if (!access.m_EnableCheckInOut) request_.checkOut = false;

  // 1. Where the file goes.
  localFolder_ = request_.localFolder;
  NormalizeLocalPath(localFolder_);
  if (toFolder_) localFolder_ = ReplaceDesktopFilesMarker(localFolder_);
  // For another folder the request already carries the full local path; for the site it is
  // relative to m_LocalDirectory.
  localPath_ = (toFolder_ ? CString() : site_->m_LocalDirectory) + localFolder_ + request_.fileName;
  serverPath_ = RemoteRootOf(*site_) + request_.remoteFolder + request_.fileName;
  // The destination can lie in another site or in none, so localSite_ may be null. Check-out is
  // dropped unless the destination belongs to the same site.
  localSite_ = toFolder_ ? CSites::Get().FindSiteByLocalPath(localPath_) : site_;
  if (toFolder_ && localSite_ != site_) request_.checkOut = false;
  AddHandledItem(serverPath_);
  TransferManager manager(site_);
  manager.SetText1(request_.fileName);
  manager.SetText2(localPath_);
  manager.SetText4(serverPath_);
  manager.SetText8(localFolder_);
  manager.SetText9(request_.remoteFolder);
  manager.fileSize = request_.size;
  manager.data[3] = static_cast<int>(request_.size);
  manager.Notify(toFolder_ ? kTransferGetFileToFolderStart : kTransferGetFileStart);
  manager.Notify(kTransferAskHasDependents);

  // 2. Paths no local disk takes.
  if (localPath_.GetLength() > kLocalPathLimit || request_.fileName.GetLength() > kLongestName)
    return RefuseLongPath(manager, *agent);

  // 3-5. Whether the local copy differs, and may be replaced.
  localExists_ = LocalPathExists(localPath_);
  differs_ = !localExists_ || !IsUpToDate(localPath_, request_.serverTime, !toFolder_);
  if (localExists_ && differs_ && request_.fileName.GetLength() >= 4 &&
      request_.fileName.Right(4).CompareNoCase(u".lnk") == 0 &&
      StopMessageCancelled(FormatNumberedText(kChangedShortcutText, request_.fileName))) {
    manager.NotifyCancelValue(1);
    return -1;
  }
  manager.Notify(kTransferAskOpenWithChanges);
  bool agreed = false;
  // Agreeing here sets agreed, which spares the user the second question in AskOverwrite.
  if (differs_ && manager.openWithChanges()) {
    if (StopMessageCancelled(FormatNumberedText(kOpenWithChangesText, request_.fileName))) {
      manager.NotifyCancelValue(1);
      return -1;
    }
    manager.Notify(kTransferOverwriteAgreed);
    agreed = true;
  }

  // 6-7. Dependents wanted, and the overwrite question.
  CSites& sites = CSites::Get();
  if (manager.hasDependents() && request_.dependents && !IsNestedGet() && !sites.AskDependentFiles(true)) return -1;
  // A nested get neither asks about dependents nor fetches them. m_GetDependents is read only
  // after the question above has been answered.
  const bool dependentsWanted = request_.dependents && !IsNestedGet() && sites.m_GetDependents;
  if (const int asked = AskOverwrite(agreed, dependentsWanted); asked != 0) return asked;

  // 8-9. The status dialog, and the check-out.
  StatusOperation status;
  status->ShowIfDue();
  if (request_.checkOut) {
    if (const int checked = CheckOut(manager, status); checked != 0) return checked;
  }
  if (differs_) status->SetFileName(FormatNumberedText(kGettingFileText, request_.fileName));

  // 10-12. The local folder, and a read-only copy made writable.
  if (const int made = MakeLocalFolder(*agent); made != 0) return made;
  // Needed in two cases: the copy is about to be replaced, or it is unchanged but now checked out
  // and must be editable.
  if (localExists_ && IsLocalFileReadOnly(localPath_) && (differs_ || checkedOut_)) ClearReadOnly(localPath_);

  // 13-15. The old copy kept aside while the new one comes.
  CString oldCopy;
  // The old copy moves to a random name in the same folder and comes back if the transfer fails.
  // If the move itself fails, oldCopy is emptied so that the later restore and delete steps are
  // skipped.
  if (!toFolder_ && localExists_ && differs_) {
    oldCopy = FreeRandomPath(FolderOfPath(localPath_), CString());
    if (!MoveFileExW(localPath_, oldCopy, 0)) oldCopy.Empty();
  }
  bool got = false;
  const int result = Transfer(*agent, got);
  // Only a wanted but failed transfer stops here. An unchanged file goes on, so its check-out,
  // read-only state and notifications are still handled.
  if (differs_ && !got) {
    if (!oldCopy.IsEmpty()) MoveFileExW(oldCopy, localPath_, MOVEFILE_REPLACE_EXISTING);
    locks_.Remove(*agent, site_);
    return result;
  }

  // 16-17. The file got.
  if (got) AddFetchedItem(serverPath_);
  if (checkedOut_) {
    CString name;
    site_->GetCheckOutName(name);
    manager.SetText7(site_->m_EmailAddress);
    manager.SetText6(name);
    manager.Notify(kTransferCheckedOutByUser);
    manager.Notify(kTransferCheckOutAfterGet);
  }
  // Giving the copy the server's time is what lets IsUpToDate find it equal on the next get.
  if (IsKnownTime(request_.serverTime)) SetLocalFileTimes(localPath_, request_.serverTime);
  // Cleared first, so that a nonzero value can only come from a listener of this event.
  manager.answers[TransferManager::kFileGotAnswer] = 0;
  manager.Notify(kTransferFileGot);
  const bool keepWritable = manager.answers[TransferManager::kFileGotAnswer] != 0;
  // Where the destination site uses check-in and check-out, a file the user has not checked out is
  // made read-only, unless a listener asked to keep it writable.
  if (localSite_ && localSite_->m_RemoteAccess.m_EnableCheckInOut && !keepWritable && !checkedOut_)
    SetReadOnly(localPath_);
  manager.serverTime = IsKnownTime(request_.serverTime) ? FileTimeAsSeconds(request_.serverTime) : -1;
  manager.data[0] = static_cast<int>(request_.serverTime.dwLowDateTime);
  manager.data[1] = static_cast<int>(request_.serverTime.dwHighDateTime);
  manager.data[2] = checkedOut_ ? 1 : 0;
  manager.Notify(toFolder_ ? kTransferGotFileToFolderTime : kTransferGotFileTime);
  if (!oldCopy.IsEmpty()) DeleteFileW(oldCopy);
  manager.Notify(kTransferFileEnded);
  manager.Notify(kTransferFileEndedAfter);

  // 18-20. The page's dependents.
  if (!dependentsWanted || !manager.hasDependents()) return 0;
  // The copy points at answers_, so "to all" choices made for the page also hold for its
  // dependents. Both live only until this method returns, so GetPageDependents must not keep the
  // pointers.
  GetFileRequest page = request_;
  page.localFolder = localFolder_;
  page.answers = &answers_;
  return GetPageDependents(PageOfDependents{&page, toFolder_, checkedOut_}, manager);
}

}  // namespace

// The site is tested before the request is moved from; without one the result is -1.
int GetServerFile(GetFileRequest request) { return request.site ? FileGet(std::move(request), false).Run() : -1; }

int GetServerFileToFolder(GetFileRequest request) {
  return request.site ? FileGet(std::move(request), true).Run() : -1;
}
