/*
 * Undoes check-outs of single files and of whole server folders. For one file, a FileUndo object
 * lives for one call: it finds the lock's owner, asks about another user's lock and about a
 * changed copy, and leaves the server lock alone until both checks let it go on. Then the locks
 * are removed and the local copy is kept or replaced. The folder walk lists a server folder, calls
 * itself for subfolders and the file undo for files. It hands the same answers on, so a reply
 * given for all files holds for the rest of the command.
 */
#include "SiteFTP/transfer/undo/undo_check_out.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/facts/server_clock.h"
#include "SiteFTP/transfer/gets/dependent_paths.h"
#include "SiteFTP/transfer/gets/server_gets.h"
#include "SiteFTP/transfer/glue/new_page_files.h"
#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/design_note_get.h"
#include "SiteFTP/transfer/steps/local_replace.h"
#include "SiteFTP/transfer/steps/lock_files.h"
#include "SiteFTP/transfer/steps/step_messages.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_ops.h"

namespace check_out_undo {

constexpr int kLockNotRemovedText = 7015;
constexpr int kReplaceChangedText = 7053;
constexpr int kUndoingFolderText = 7241;
constexpr int kUndoingText = 7243;
constexpr int kOthersCheckOutText = 7249;
constexpr int kNoServerTimeText = 7250;

// Cancel does not count as declining: callers test for it separately, because it stops the whole
// command (-1) where a no skips one file (-2).
bool Declined(int answer) { return answer == kAnswerNo || answer == kAnswerNoToAll; }

// Windows refuses to delete a read-only file, so the attributes are cleared first. Results are
// ignored, so a lock that is not there is no error.
void RemoveLocalLock(const CString& path) {
  SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path);
}

class FileUndo {
 public:
  // Binds to the caller's answers and not to a copy, so replies are written back for the next
  // file. Without any, own_ keeps them for this file alone. The request is held by reference too
  // and must outlive the object.
  explicit FileUndo(const UndoFileRequest& request)
      : request_(request), answers_(request.answers ? *request.answers : own_) {}
  int Run();

 private:
  // 0 to go on, else the result.
  int ConfirmOthersLock(TransferManager& manager);
  // 0 to go on (replace_ and unchanged_ set), else the result.
  int CheckChangedCopy();
  int Replace(TransferManager& manager);
  void GetNote();

  const UndoFileRequest& request_;
  UndoAnswers own_;
  UndoAnswers& answers_;
  CSiteInfo* site_ = nullptr;
  CTransferAgent* agent_ = nullptr;
  CString localPath_;
  CString serverLock_;
  CString localLock_;
  CString owner_;
  // Stays 0 when the caller already knew the owner, since the server lock is then not read.
  int read_ = 0;
  // At most one of these two flags is set. Both stay false when the local copy's time cannot be
  // read, and the copy is then left as it is.
  bool replace_ = false;
  bool unchanged_ = false;
};

int FileUndo::ConfirmOthersLock(TransferManager& manager) {
  CString name, mail;
  SplitLockText(owner_, name, mail);
  if (site_->IsCheckedOutByMe(name)) return 0;
  // A lost connection says nothing about the lock, so this returns before the local lock can be
  // given up.
  if (name.IsEmpty() && read_ == kConnectionLost) return kConnectionLost;
  // Set to 0 before the listeners are told, so the local lock stays unless one of them answers
  // otherwise.
  manager.answers[TransferManager::kRemoveLocalLock] = 0;
  manager.Notify(kTransferAskRemoveLocalLock);
  if (manager.answers[TransferManager::kRemoveLocalLock]) RemoveLocalLock(localLock_);
  // Other failed reads end here with their own code, 550 for a file without a lock. This comes
  // after the local lock question, so a leftover local lock can still be cleared when the server
  // has none.
  if (name.IsEmpty() && read_ != 0) return read_;
  // A reference into the shared answers. A plain yes or no is stored too, but only the two answers
  // for all files keep the next file from asking.
  int& answer = answers_.lock;
  if (answer != kAnswerYesToAll && answer != kAnswerNoToAll) {
    CString text;
    FormatNumberedString(text, kOthersCheckOutText, request_.fileName.GetString(), name.GetString());
    answer = AskYesToAll(text);
  }
  if (answer != kAnswerCancel && !Declined(answer)) return 0;
  manager.SetText6(name);
  manager.SetText7(mail);
  manager.Notify(kTransferCheckedOutByOther);
  return answer == kAnswerCancel ? -1 : -2;
}

int FileUndo::CheckChangedCopy() {
  FILETIME localTime{};
  if (!LocalWriteTime(localPath_, localTime)) return 0;
  // Times are compared in whole seconds and for equality, so a local copy older than the server's
  // counts as changed, just like a newer one.
  if (IsKnownTime(request_.serverTime) && FileTimeAsSeconds(localTime) == FileTimeAsSeconds(request_.serverTime)) {
    unchanged_ = true;
    return 0;
  }
  int& answer = answers_.replace;
  if (answer == kAnswerNoToAll) return -2;
  if (answer != kAnswerYesToAll) answer = AskYesToAll(FormatNumberedText(kReplaceChangedText, request_.fileName));
  if (answer == kAnswerCancel) return -1;
  if (Declined(answer)) return -2;
  replace_ = true;
  return 0;
}

// The result of the note's get is not looked at, so a note that cannot be got does not fail the
// undo.
void FileUndo::GetNote() {
  if (site_->m_UseMetafile)
    GetDesignNoteFile(
        DesignNoteRequest{request_.localFolder, request_.remoteFolder, request_.fileName, false, true, site_});
}

int FileUndo::Replace(TransferManager& manager) {
  // The former state is kept and put back before the result is looked at, so a failed get restores
  // it as well.
  const bool formerNested = IsNestedGet();
  SetNestedGet(true);
  // Replies given in advance: the user has already agreed to lose the changes, so the get must not
  // ask about overwriting again.
  GetAnswers answers{kAnswerYesToAll, kAnswerNoToAll};
  GetFileRequest get;
  get.localFolder = request_.localFolder;
  get.remoteFolder = request_.remoteFolder;
  get.fileName = request_.fileName;
  get.size = request_.size;
  get.reserved = request_.reserved;
  get.answers = &answers;
  get.serverTime = request_.serverTime;
  get.dependents = true;
  get.site = site_;
  const int got = GetServerFile(get);
  if (got == 0) GetNote();
  SetNestedGet(formerNested);
  if (got != 0) {
    manager.Notify(kTransferFileEndedAfter);
    return got;
  }
  // Has to come after the get, which writes this file.
  SetReadOnly(localPath_);
  manager.Notify(kTransferFileEnded);
  manager.Notify(kTransferFileEndedAfter);
  return 0;
}

int FileUndo::Run() {
  site_ = request_.site;
  agent_ = GetTransferAgentForSite(site_);
  if (!agent_) return -1;
  const CString statusText = FormatNumberedText(kUndoingText, request_.fileName);
  // Paths are joined without adding separators, so the site's root and the relative folder must
  // already end in one.
  localPath_ = site_->m_LocalDirectory + request_.localFolder + request_.fileName;
  const CString serverPath = RemoteRootOf(*site_) + request_.remoteFolder + request_.fileName;
  serverLock_ = RemoteLockPath(*site_, request_.remoteFolder, request_.fileName);
  localLock_ = LocalLockPath(*site_, request_.localFolder, request_.fileName);
  TransferManager manager(site_);
  manager.SetText8(request_.localFolder);
  manager.SetText9(request_.remoteFolder);
  manager.SetText1(request_.fileName);
  manager.SetText2(localPath_);
  manager.SetText4(serverPath);
  manager.fileSize = request_.size;
  manager.Notify(kTransferUndoCheckOutStart);

  // 2-3. The lock's owner; another user's lock is confirmed first.
  owner_ = request_.knownOwner;
  if (owner_.IsEmpty()) {
    read_ = ReadServerLock(serverLock_, owner_, site_);
    // Two codes can mean that there is no lock; callers get just the one the header promises.
    if (read_ == kFileNotListed) read_ = kNoServerLock;
  }
  if (const int confirmed = ConfirmOthersLock(manager); confirmed != 0) return confirmed;

  // 4-5. A server time to compare with, and a changed copy.
  if (!IsKnownTime(request_.serverTime))
    return StopMessageCancelled(FormatNumberedText(kNoServerTimeText, request_.fileName)) ? -1 : -2;
  if (const int checked = CheckChangedCopy(); checked != 0) return checked;

  // 6-10. The locks removed.
  StatusOperation status;
  status->SetFileName(statusText);
  status->ShowIfDue();
  // The server lock goes first. If that fails, the local lock is still removed below and the error
  // is returned after it.
  int result = agent_->DeleteFile(serverLock_, site_);
  if (result != 0) {
    CString text;
    FormatNumberedString(text, kLockNotRemovedText, request_.fileName.GetString(),
                         agent_->GetLastErrorText().GetString());
    if (StopMessageCancelled(text)) result = -1;
  }
  status->ShowIfDue();
  RemoveLocalLock(localLock_);
  status->ShowIfDue();
  // Cancelling stops here only when the removal failed. Once the server lock is gone the undo goes
  // on, so that the local copy is settled too.
  if (result != 0) return status->IsCancelled() ? -1 : result;
  manager.Notify(kTransferMadeReadOnly);
  manager.Notify(kTransferCheckOutUndone);
  status->ShowIfDue();

  // 11-13. The local copy: kept read-only, or replaced by the server's.
  if (!replace_) {
    if (unchanged_) {
      SetReadOnly(localPath_);
      GetNote();
    }
    manager.Notify(kTransferFileEndedAfter);
    return 0;
  }
  if (const int replaced = Replace(manager); replaced != 0) return replaced;
  status->ShowIfDue();
  // The file is finished by now; -1 for a cancel tells a folder walk to stop before the next one.
  return status->IsCancelled() ? -1 : 0;
}

// Joins one level: an empty parent and "sub" give "sub/", then "sub/" and "img" give "sub/img/".
// An empty name stands for the site root and returns the parent, and a separator already at the
// end is not doubled.
CString ChildFolder(const CString& parent, const CString& name, const char16_t* separator) {
  if (name.IsEmpty()) return parent;
  CString child = parent + name;
  if (child.Right(1) != separator) child += separator;
  return child;
}

}  // namespace check_out_undo

int UndoCheckOutFile(UndoFileRequest request) { return request.site ? check_out_undo::FileUndo(request).Run() : -1; }

int UndoCheckOutFolder(UndoFolderRequest request) {
  using namespace check_out_undo;
  CSiteInfo* site = request.site;
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent) return -1;
  const CString& name = request.folderName;
  const CString serverFolder = RemoteRootOf(*site) + request.remoteParent + name;
  if (const int changed = agent->ChangeFolder(serverFolder, site); changed != 0) return changed;

  TransferManager manager(site);
  manager.SetText8(request.localParent);
  manager.SetText9(request.remoteParent);
  manager.SetText1(name);
  manager.Notify(kTransferUndoCheckOutFolderStart);
  StatusOperation status;
  if (name.IsEmpty()) {
    manager.Notify(kTransferAskWorkingFolder);
    status->SetFileName(FormatNumberedText(kUndoingFolderText, manager.text5));
  } else {
    status->SetFileName(FormatNumberedText(kUndoingFolderText, name));
  }
  status->SetProgress(0, 0);
  status->ShowIfDue();
  FolderListing listing;
  // The whole listing is taken before the loop, because the calls for subfolders move the agent to
  // other folders.
  if (const int listed = agent->ListCurrentFolder(listing.entries, listing.locks, site, CString()); listed != 0)
    return listed;

  const CString childLocal = ChildFolder(request.localParent, name, u"\\");
  const CString childRemote = ChildFolder(request.remoteParent, name, u"/");
  const bool cloakingApplies = !IsCloakingBypassed();
  for (const ListingEntry& entry : listing.entries) {
    status->ShowIfDue();
    if (status->IsCancelled()) return -1;
    // A name the server made up must not lead out of the local folder.
    if (!IsSafeItemName(entry.name)) {
      AddSkippedFile(childRemote + entry.name, -1, false);
      continue;
    }
    int result = 0;
    if (entry.isFolder) {
      // The slash is added because cloaked folders are matched as folder paths, "private/" for an
      // entry named "private".
      if (cloakingApplies && site->IsCloakedByFolder(childRemote + entry.name + u"/")) continue;
      UndoFolderRequest child = request;
      child.localParent = childLocal;
      child.remoteParent = childRemote;
      child.folderName = entry.name;
      result = UndoCheckOutFolder(child);
    } else {
      if (cloakingApplies && (site->IsCloakedByExtension(entry.name) || site->IsCloakedByFolder(childRemote))) continue;
      UndoFileRequest file;
      file.localFolder = childLocal;
      file.remoteFolder = childRemote;
      file.fileName = entry.name;
      file.size = entry.size;
      file.reserved = request.reserved;
      file.answers = request.answers;
      // An entry without a usable time gets the unknown mark, and the file undo then skips it with
      // a message.
      if (!ListingEntryToFileTime(entry, &file.serverTime, false)) file.serverTime = FILETIME{0xFFFFFFFF, 0xFFFFFFFF};
      file.site = site;
      result = UndoCheckOutFile(file);
    }
    // Other results, such as -2 for a skipped file or 550 for one without a lock, do not end the
    // walk.
    if (result == -1 || result == kConnectionLost) return result;
  }
  return 0;
}
