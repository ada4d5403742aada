/*
 * Puts a local folder and its subfolders on the server, then matches the local files to what the
 * server lists. FolderPut::Run creates the server folder and walks the local one. PutEntry hands
 * files to PutLocalFile or its from-folder twin, and subfolders back to this file's entry
 * functions, so the recursion goes through a new FolderPut for each level. Files whose put
 * returned 0 are collected in a PutNames map, which MatchTimes uses in a second walk once the
 * server listing has been refreshed. A result of -1 or kConnectionLost climbs through all levels
 * and ends the whole put.
 */
#include <unordered_map>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/puts/put_finish.h"
#include "SiteFTP/transfer/puts/server_puts.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/folder_steps.h"
#include "SiteFTP/transfer/steps/step_messages.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_find.h"
#include "platform/fs/file_ops.h"

namespace folder_put {

constexpr int kFolderNotMadeText = 7147;
constexpr char16_t kNotesFolder[] = u"_notes";
constexpr char16_t kBackupsFolder[] = u"_baks";

// The server folder's file names mapped to the permissions their puts
// found, for the time matching after the walk.
using PutNames = std::unordered_map<CString, int>;

// The notes folder is held back only when the site does not use m_UseMetafile, the backups folder
// only for a put within the site. Both names match in any letter case.
bool IsSpecialFolder(const CString& name, const CSiteInfo& site, bool fromFolder) {
  if (!site.m_UseMetafile && name.CompareNoCase(kNotesFolder) == 0) return true;
  return !fromFolder && name.CompareNoCase(kBackupsFolder) == 0;
}

// The text after the last ".", or the whole name, in upper case.
CString UpperExtension(const CString& name) {
  // ReverseFind gives -1 without a dot, so Mid starts at 0: "readme" yields "README", while
  // "a.html.lck" yields "LCK".
  CString extension = name.Mid(name.ReverseFind(u'.') + 1);
  extension.MakeUpper();
  return extension;
}

// Applied to folders as well as files, and by both walks, so the time matching sees the same
// entries as the put. XML files are left out only inside a notes folder.
bool IsExcludedEntry(const CString& name, const CString& folderName) {
  if (name == u"." || name == u"..") return true;
  const CString extension = UpperExtension(name);
  if (extension == u"LCK") return true;
  return folderName.CompareNoCase(kNotesFolder) == 0 && extension == u"XML";
}

// One folder's entries in the file system's order; closed with the object.
class LocalWalk {
 public:
  explicit LocalWalk(const CString& folder) {
    CString pattern = folder;
    if (pattern.Right(1) != u"\\") pattern += u"\\";
    handle_ = FindFirstFileW(pattern + u"*", &data_);
  }
  ~LocalWalk() { Close(); }
  LocalWalk(const LocalWalk&) = delete;
  LocalWalk& operator=(const LocalWalk&) = delete;
  // The next entry (the first on the first call); false past the end.
  bool Next() {
    if (handle_ == INVALID_HANDLE_VALUE) return false;
    if (first_) {
      first_ = false;
      return true;
    }
    return FindNextFileW(handle_, &data_) != FALSE;
  }
  void Close() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
    // Resetting the handle lets the destructor run after an explicit Close without closing it
    // twice.
    handle_ = INVALID_HANDLE_VALUE;
  }
  CString Name() const { return CString(data_.cFileName); }
  bool IsFolder() const { return (data_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  // The high half is widened before the shift: high 1 and low 5 give 4294967301.
  int64_t Size() const { return (static_cast<int64_t>(data_.nFileSizeHigh) << 32) | data_.nFileSizeLow; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW data_{};
  bool first_ = true;
};

class FolderPut {
 public:
  FolderPut(const PutFolderRequest& request, bool fromFolder) : request_(request), fromFolder_(fromFolder) {}
  int Run();

 private:
  // 0 to go on, else what ends the walk.
  int PutEntry(const LocalWalk& walk, PutNames& put);
  void MatchTimes(const PutNames& put);
  CString LocalPathOf(const CString& name) const { return localBase_ + childLocal_ + name; }

  // A reference to the entry function's own parameter, which outlives the call to Run.
  const PutFolderRequest& request_;
  bool fromFolder_;
  CSiteInfo* site_ = nullptr;
  CTransferAgent* agent_ = nullptr;
  // What the child paths are relative to: the local root, or nothing for a
  // put from a folder, whose child folders are absolute.
  CString localBase_;
  CString localFolder_;
  CString serverFolder_;
  CString childLocal_;
  CString childRemote_;
};

// Any failure other than -1 and kConnectionLost is turned into 0, so one bad file or subfolder
// does not keep its neighbours from being put.
int FolderPut::PutEntry(const LocalWalk& walk, PutNames& put) {
  const CString name = walk.Name();
  if (IsExcludedEntry(name, request_.folderName)) return 0;
  const bool cloakingApplies = !IsCloakingBypassed();
  if (walk.IsFolder()) {
    if (cloakingApplies && site_->IsCloakedByFolder(childRemote_ + name + u"/")) return 0;
    // Copying the request passes the answers, check-in and dependents settings down; only the
    // parents and the name change.
    PutFolderRequest child = request_;
    child.localParent = childLocal_;
    child.remoteParent = childRemote_;
    child.folderName = name;
    const int result = fromFolder_ ? PutLocalFolderFromFolder(child) : PutLocalFolder(child);
    return result == -1 || result == kConnectionLost ? result : 0;
  }
  // The folder is tested here too, because the folder the put started with was never checked by a
  // parent's walk.
  if (cloakingApplies && (site_->IsCloakedByExtension(name) || site_->IsCloakedByFolder(childRemote_))) return 0;
  const DWORD attributes = GetFileAttributesW(LocalPathOf(name));
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0) return 0;
  PutFileRequest file;
  file.localFolder = childLocal_;
  file.remoteFolder = childRemote_;
  file.fileName = name;
  file.size = walk.Size();
  file.reserved = request_.reserved;
  file.checkIn = request_.checkIn;
  // Run created the server folder before the walk began.
  file.remoteFolderReady = true;
  file.answers = request_.answers;
  file.dependents = request_.dependents;
  file.listenerValue = 1;
  int permissions = 0;
  file.permissions = &permissions;
  file.site = site_;
  const int result = fromFolder_ ? PutLocalFileFromFolder(file) : PutLocalFile(file);
  if (result == 0) put[name] = permissions;
  return result == -1 || result == kConnectionLost ? result : 0;
}

// Needs the refreshed listing that Run prepares. Names missing from the map, such as files that
// were cloaked, hidden or failed, are passed over.
void FolderPut::MatchTimes(const PutNames& put) {
  LocalWalk walk(localFolder_);
  while (walk.Next()) {
    const CString name = walk.Name();
    if (walk.IsFolder() || IsExcludedEntry(name, request_.folderName)) continue;
    const auto found = put.find(name);
    if (found == put.end()) continue;
    MatchLocalFileToServer(
        MatchRequest{LocalPathOf(name), RemoteRootOf(*site_) + childRemote_ + name, name, found->second, site_});
  }
}

int FolderPut::Run() {
  site_ = request_.site;
  agent_ = GetTransferAgentForSite(site_);
  if (!agent_) return -1;
  const CString& name = request_.folderName;
  CString localParent = request_.localParent;
  if (fromFolder_) {
    localParent = ReplaceDesktopFilesMarker(localParent);
    NormalizeLocalPath(localParent);
  }
  localBase_ = fromFolder_ ? CString() : site_->m_LocalDirectory;
  localFolder_ = localBase_ + localParent + name;
  serverFolder_ = RemoteRootOf(*site_) + request_.remoteParent + name;
  // For parent "pages\" and name "img" the children's paths start with "pages\img\" and
  // "pages/img/". An empty name stands for the parent itself, and adding a separator then would
  // double it.
  childLocal_ = name.IsEmpty() ? localParent : localParent + name + u"\\";
  childRemote_ = name.IsEmpty() ? request_.remoteParent : request_.remoteParent + name + u"/";

  TransferManager manager(site_);
  manager.SetText8(localParent);
  manager.SetText9(request_.remoteParent);
  manager.SetText1(name);
  // Sent before the checks below, so listeners also hear of folders that are then passed over.
  manager.Notify(kTransferPutFolder);
  if (IsSpecialFolder(name, *site_, fromFolder_)) return 0;
  if (IsItemHandled(localFolder_)) return 0;
  AddHandledItem(localFolder_);

  // The server's root needs no creating.
  if (serverFolder_ != u"/") {
    if (const int made = CreateRemoteFolderPath(serverFolder_, true, site_); made != 0) {
      CString text;
      FormatNumberedString(text, kFolderNotMadeText, serverFolder_.GetString(), agent_->GetLastErrorText().GetString());
      return StopMessageCancelled(text) ? -1 : made;
    }
  }

  // The 10 is a starting bucket count, not a limit or a number of entries.
  PutNames put(10);
  {
    StatusOperation status;
    status->ShowIfDue();
    LocalWalk walk(localFolder_);
    for (bool first = true; walk.Next(); first = false) {
      // The first entry is put without this test. From the second on, a cancel takes effect
      // between entries, and the -1 also ends the walks of the parent folders.
      if (!first && status->IsCancelled()) {
        walk.Close();
        agent_->ClearListingCache();
        return -1;
      }
      if (const int stopped = PutEntry(walk, put); stopped != 0) return stopped;
    }
  }

  // Subfolder puts have moved the agent into their own folders, so it has to return here before
  // the listing is refreshed. The cache is cleared first because it may predate the uploads.
  if (const int changed = agent_->ChangeFolder(serverFolder_, site_); changed != 0) return changed;
  agent_->ClearListingCache();
  if (const int refreshed = agent_->RefreshListing(site_); refreshed != 0)
    return refreshed == -2 ? kPutListingRefused : refreshed;
  MatchTimes(put);
  agent_->ClearListingCache();
  return 0;
}

}  // namespace folder_put

int PutLocalFolder(PutFolderRequest request) { return request.site ? folder_put::FolderPut(request, false).Run() : -1; }

int PutLocalFolderFromFolder(PutFolderRequest request) {
  return request.site ? folder_put::FolderPut(request, true).Run() : -1;
}
