/*
 * Deletes folders and files on a site's server and puts clipboard items into a server folder,
 * keeping the browser tree in step. One recursive walk, DeleteServerFolderEntries, serves both a
 * plain delete and the clean-up after a cut and paste. A ServerDeleteRun passed by reference
 * carries the user's answers through nested folders, so that one answer can hold for the whole
 * run, while keptAny tells the caller that something stayed behind. Rows leave the tree after the
 * server has accepted the removal, found by the keys that ServerPathToKey builds. Results share
 * one scheme: 0 is success, -1 is a stop, and other values are the server's failures.
 */
#include <algorithm>
#include <vector>

#include "SiteFTP/definitions/commands/site_views.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "SiteFTP/transfer/puts/put_finish.h"
#include "SiteFTP/transfer/puts/server_puts.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/win_app.h"
#include "platform/fs/file_ops.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/controls/trees/tree_wait_cursor.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

// Numbers of texts in the string tables. The ones passed to FormatNumberedString have values
// filled in, so a changed text must still fit the arguments at its call.
constexpr int kServerDeleteConfirmText = 7039;
constexpr int kServerDeleteLockedText = 7050;
constexpr int kServerFolderNotRemovedText = 7025;
constexpr int kServerFileNotDeletedText = 7014;
constexpr int kServerDeletingText = 7236;
constexpr int kServerPutMissingText = 7254;
constexpr int kServerNothingCutText = 7131;
// The FTP reply by which a server closes the control connection. The loops test for it apart from
// other failures, because going on to the next item would be pointless.
constexpr int kServerConnectionClosed = 421;

// Asks once per run: the flag is set before the box opens, so later calls return true without
// asking. It is set after a No as well, so a caller must stop on false and not call again with the
// same flag.
bool AskDeleteConfirmation(int& confirmed) {
  if (confirmed) return true;
  confirmed = 1;
  return AppMessageBox(nullptr, LookupNumberedString(kServerDeleteConfirmText), MB_YESNO | MB_ICONQUESTION, 0) == IDYES;
}

// OK goes on, Cancel stops the run.
bool ReportServerFailure(int textId, CTransferAgent& agent, const CString& name) {
  CString text;
  // Both failure texts come through here and get the same three values in the same order: the
  // agent's description, the item's name and the last error.
  FormatNumberedString(text, textId, agent.GetDescription(), name, agent.GetLastErrorText());
  return AppMessageBox(nullptr, text, MB_OKCANCEL | MB_ICONSTOP, 0) == IDOK;
}

// A folder path with "/" separators and the name of an item in it.
CString ServerChildPath(const CString& folder, const CString& name) {
  // "/www" and "a.html" give "/www/a.html", while the server's top "/" gives "/a.html" and not
  // "//a.html".
  return folder.Right(1) == u"/" ? folder + name : folder + u"/" + name;
}

// An item can have several lock file names; finding one of them in the listing is enough to count
// it as locked.
bool IsServerLockListed(const std::vector<LockEntry>& locks, const CString& name) {
  for (const CString& lockName : LockFileNamesOf(name))
    if (CTransferAgent::IsLockFileListed(locks, lockName)) return true;
  return false;
}

// The site's remote root as a folder path: without its closing "/", unless
// it is the server's top.
CString RemoteTopFolderOf(const CSiteInfo& site) {
  const CString root = RemoteRootOf(site);
  return root.GetLength() > 1 ? root.Left(root.GetLength() - 1) : root;
}

}  // namespace

// Turns a full server path into the key of its tree row. With root "/www/" and path
// "/www/img/a.gif", the root is trimmed to "/www", the path becomes "/img/a.gif", the marker, site
// name and browser prefix go in front, and the slashes turn into backslashes. Without a site the
// path comes back unchanged.
CString CFileView::ServerPathToKey(const CString& serverPath, CSiteInfo* site) {
  if (!site) return serverPath;
  CString path = serverPath;
  CString root = site->m_RemoteAccess.m_RemoteDirectory;
  if (root.GetLength() > 1 && root.Right(1) == u"/") root = root.Left(root.GetLength() - 1);
  if (path.GetLength() > root.GetLength() && path.Left(root.GetLength()) == root) path = path.Mid(root.GetLength());
  // With "/" as the root, the cut above takes the leading slash along: "/a.gif" becomes "a.gif".
  // It is put back here, so that the site name and the path stay separated.
  if (path.Left(1) != u"/") path = u"/" + path;
  path = CString(kServerMarker) + site->m_SiteName + path;
  AddFileBrowserPrefix(1, path);
  path.Replace(u"/", u"\\");
  return path;
}

// Takes a row out together with the rows below it. The view owns the records, so they are deleted
// and their slots cleared while the row numbers still hold: row 5 with 3 dependents covers rows 5
// to 8. A key without a row is no error, as the folder may not be shown.
void CFileView::RemoveServerRow(const CString& key) {
  const int row = FindItemByKey(0, key);
  if (row < 0) return;
  CSftTree* tree = Tree();
  const int dependents = tree->GetDependentCount(row, TRUE);
  for (int i = row; i <= row + dependents; ++i) {
    delete RecordOf(i);
    tree->SendMessage(kTreeKitSetRecord, static_cast<WPARAM>(i), 0);
  }
  tree->DeleteItem(row);
}

// Runs the walk as a full delete, with onlyFetched off. The three answers are copied back whatever
// the result, so a caller can pass them on to its next folder and not ask again.
int CFileView::DeleteServerFolderContents(const CString& folder, int& lockAnswer, int& confirmed, int& linkMet,
                                          CSiteInfo* site) {
  ServerDeleteRun run{lockAnswer, confirmed, linkMet, false};
  bool keptAny = false;
  const int result = DeleteServerFolderEntries(folder, run, keptAny, site);
  lockAnswer = run.lockAnswer;
  confirmed = run.confirmed;
  linkMet = run.linkMet;
  return result;
}

// Empties a folder but leaves the folder itself to the caller. The result is that of the last
// removal tried, so a refused file followed by a deleted one gives 0; keptAny is what still shows
// that something stayed. A stop by the user gives -1 whatever came before.
int CFileView::DeleteServerFolderEntries(const CString& folder, ServerDeleteRun& run, bool& keptAny, CSiteInfo* site) {
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent) return -1;
  const int changed = agent->ChangeFolder(folder, site);
  if (changed != 0) return changed;
  std::vector<ListingEntry> entries;
  std::vector<LockEntry> locks;
  const int listed = agent->ListCurrentFolder(entries, locks, site, CString());
  if (listed != 0) return listed;
  SiteStatusReporter& status = GetSiteStatusDialog();
  // Begun after the folder is listed, so the early returns above leave no operation open. From
  // here on the loop is left by break, which leads to EndOperation.
  status.BeginOperation(kStatusDelaySeconds, AfxGetMainWnd());
  status.SetProgress(-1, -1);
  std::vector<CString> deletedLocks;
  bool cancelled = false;
  int last = 0;
  for (const ListingEntry& entry : entries) {
    status.ShowIfDue();
    if (status.IsCancelled()) {
      cancelled = true;
      break;
    }
    // A listed name never leads the walk above or beside the folder.
    if (!IsSafeEntryName(entry.name)) continue;
    const CString path = ServerChildPath(folder, entry.name);
    // A linked folder goes to the file branch below: the link itself is deleted and the walk does
    // not enter the folder it points to.
    if (entry.isFolder && !entry.isLink) {
      bool keptInside = false;
      // The nested call changes the agent's current folder. This loop is unaffected, since its
      // listing is held in local vectors and its deletions use full paths.
      const int inner = DeleteServerFolderEntries(path, run, keptInside, site);
      if (inner == -1) {
        cancelled = true;
        break;
      }
      // After a paste, a folder that still holds something is kept without asking the server. In a
      // full delete keptInside alone does not stop the removal; the server then decides whether
      // the folder can go.
      if (inner != 0 || (run.onlyFetched && keptInside)) {
        keptAny = true;
        continue;
      }
      if (!AskDeleteConfirmation(run.confirmed)) {
        cancelled = true;
        break;
      }
      last = agent->RemoveFolder(path, site);
      if (last == kServerConnectionClosed) break;
      if (last != 0) {
        keptAny = true;
        if (!ReportServerFailure(kServerFolderNotRemovedText, *agent, entry.name)) {
          cancelled = true;
          break;
        }
        continue;
      }
      const CString key = ServerPathToKey(path, site);
      RemoveServerRow(key);
      ForgetExpandedKey(key);
      continue;
    }
    // Tested before the lock and confirmation questions, so the user is not asked about a file
    // that stays anyway.
    if (run.onlyFetched && !IsItemFetched(path)) {
      keptAny = true;
      continue;
    }
    if (entry.isLink) run.linkMet = 1;
    if (site->m_RemoteAccess.m_EnableCheckInOut && IsServerLockListed(locks, entry.name)) {
      if (run.lockAnswer == kAnswerNoToAll) {
        keptAny = true;
        continue;
      }
      // A plain Yes covers this file alone, and the next locked one asks again. The two "to all"
      // answers stay in the run and hold for nested folders too.
      if (run.lockAnswer != kAnswerYesToAll) {
        CString text;
        BeginYesToAllScope();
        run.lockAnswer = AskYesToAll(FormatNumberedString(text, kServerDeleteLockedText, entry.name));
        EndYesToAllScope();
        // Answering the lock question also counts as the delete confirmation, so a Yes is not
        // followed by a second box for the same file.
        run.confirmed = 1;
        if (run.lockAnswer == kAnswerCancel) {
          cancelled = true;
          break;
        }
        if (run.lockAnswer == kAnswerNo || run.lockAnswer == kAnswerNoToAll) {
          keptAny = true;
          continue;
        }
      }
    }
    if (!AskDeleteConfirmation(run.confirmed)) {
      cancelled = true;
      break;
    }
    CString statusText;
    status.SetFileName(FormatNumberedString(statusText, kServerDeletingText, entry.name));
    int lockResult = 0;
    // Lock files go before the file they belong to. If deleting one gives -1 the file is left
    // alone and reported as failed; after another refusal the file is still tried, and its own
    // result counts.
    for (const CString& lockName : LockFileNamesOf(entry.name)) {
      if (!CTransferAgent::IsLockFileListed(locks, lockName)) continue;
      lockResult = agent->DeleteFile(ServerChildPath(folder, lockName), site);
      if (lockResult == kServerConnectionClosed || lockResult == -1) break;
      if (lockResult == 0) deletedLocks.push_back(lockName);
    }
    last = lockResult;
    if (last == kServerConnectionClosed) break;
    if (lockResult != -1) last = agent->DeleteFile(path, site);
    if (last == kServerConnectionClosed) break;
    if (last == 0) {
      RemoveServerRow(ServerPathToKey(path, site));
      continue;
    }
    keptAny = true;
    if (!ReportServerFailure(kServerFileNotDeletedText, *agent, entry.name)) {
      cancelled = true;
      break;
    }
  }
  // A lock file left behind keeps its folder from being empty.
  for (const LockEntry& lock : locks)
    if (std::find(deletedLocks.begin(), deletedLocks.end(), lock.name) == deletedLocks.end()) keptAny = true;
  status.EndOperation();
  // The folder has changed on the server, so a cached listing would still show the deleted
  // entries.
  agent->ClearListingCache();
  return cancelled ? -1 : last;
}

// Puts each clipboard item into serverFolder, which is relative to the site's remote root. Returns
// -1 when the user stopped and 0 otherwise, also when no connection was made or single items
// failed.
int CFileView::PutClipboardIntoServerFolder(bool checkIn, const CString& serverFolder, CSiteInfo* site) {
  TreeWaitCursor wait;
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent || ConnectToSite(ConnectRequest{site, CString(), 0, false, nullptr}) != 0) return 0;
  CSites::Get().BeginOperation();
  SetRedraw(FALSE);
  CString remoteFolder = serverFolder;
  // "img" becomes "img/" so that names can be appended directly. An empty folder means the remote
  // root and stays empty, because RemoteRootOf already ends in a slash.
  if (!remoteFolder.IsEmpty() && remoteFolder.Right(1) != u"/") remoteFolder += u"/";
  PutAnswers answers;
  std::vector<PutFileStamp> putFiles;
  std::vector<PutFileStamp> putNotes;
  int last = 0;
  bool cancelled = false;
  // A copy, because the put steps pump messages and the clipboard's keys could change during the
  // loop.
  const std::vector<CString> entries = clipboardKeys;
  for (CString key : entries) {
    // A closing "/" marks a folder on the clipboard and is not part of the row's key.
    if (key.Right(1) == u"/") key = key.Left(key.GetLength() - 1);
    int row = FindItemByKey(0, key);
    if (row < 0) row = FindItemByKey(0, CString(kFileBrowserPrefix) + key);
    SiteTreeItem* record = row >= 0 ? ItemOf(row) : nullptr;
    // Every item is put from the folder it lies in, so the site's own
    // folders stay as they are while the steps pump messages.
    CString localFolder;
    CString name;
    bool isFolder = false;
    int64_t size = -1;
    // Row 0 stands for the whole site: it is put with empty folder fields, and the other clipboard
    // items are then left out as the loop ends.
    if (row == 0 && record) {
      last =
          PutLocalFolder(PutFolderRequest{CString(), CString(), CString(), CString(), checkIn, &answers, false, site});
      Tree()->SetImage(0, GetOpenFolderImage());
      cancelled = last == -1;
      break;
    }
    if (record) {
      name = record->name;
      isFolder = record->isFolder != 0;
      size = record->isFolder ? -1 : static_cast<int64_t>(record->FullSize());
      CString parent = record->parentKey;
      // A parent key with the browser prefix is a full path once stripped; one without it is
      // relative to the site's local directory and is completed here.
      if (!StripFileBrowserPrefix(parent)) parent = site->m_LocalDirectory + parent;
      localFolder = parent;
      record->imageId = isFolder ? (IsExpandedKey(row) ? GetOpenFolderImage() : GetClosedFolderImage())
                                 : PictureOfIconKey(IconKeyForPath(name, false, false), localFolder + name, false);
      if (record->imageId != -1) Tree()->SetImage(row, record->imageId);
    } else {
      // An item without a row is split by its path: "C:\docs\a.html" gives the name "a.html" and
      // the folder "C:\docs\". A key with no folder part, or one that cannot be found on disk, is
      // passed over silently.
      const int slash = key.ReverseFind(u'\\');
      if (slash <= 0) continue;
      name = key.Mid(slash + 1);
      localFolder = key.Left(slash + 1);
      DWORD attributes = GetFileAttributesW(key.GetString());
      if (attributes == INVALID_FILE_ATTRIBUTES) attributes = GetFileAttributesW((key + u"\\").GetString());
      if (attributes == INVALID_FILE_ATTRIBUTES) continue;
      isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    if (!FolderExists(localFolder + name)) {
      CString text;
      if (AppMessageBox(nullptr, FormatNumberedString(text, kServerPutMissingText, name), MB_OKCANCEL | MB_ICONSTOP,
                        0) != IDOK) {
        cancelled = true;
        break;
      }
      continue;
    }
    const bool inSite = IsInSiteRoot(localFolder, *site);
    const CString stepFolder = PutStepFolder(localFolder, *site);
    if (isFolder) {
      const PutFolderRequest request{stepFolder, remoteFolder, name, CString(), checkIn, &answers, false, site};
      last = inSite ? PutLocalFolder(request) : PutLocalFolderFromFolder(request);
    } else {
      PutFileRequest request;
      request.localFolder = stepFolder;
      request.remoteFolder = remoteFolder;
      request.fileName = name;
      request.size = size;
      request.checkIn = checkIn;
      request.answers = &answers;
      request.site = site;
      // Handed to the put step by address and read again below for the file's stamp, so it must
      // outlive the call.
      int permissions = 0;
      request.permissions = &permissions;
      last = inSite ? PutLocalFile(request) : PutLocalFileFromFolder(request);
      // Only the site's own files have design notes to go along.
      if (last == 0 && inSite && site->m_UseMetafile) {
        const int note = PutDesignNoteFile(NotePutRequest{stepFolder, remoteFolder, name, -1, site});
        // A page without a local note still counts as put. Another note failure becomes the item's
        // result, which also keeps the page out of putFiles, and a -1 stops the run.
        if (note != 0 && note != kNoLocalNote) last = note;
        // The note's local copy takes the time of the server note too, so
        // that it does not look changed afterwards.
        const CString localNote = GetDesignNotesFilePath(localFolder + name);
        const CString noteName = localNote.Mid(localNote.ReverseFind(u'\\') + 1);
        const CString notesFolder = RemoteRootOf(*site) + remoteFolder + u"_notes/";
        if (note == 0) putNotes.push_back({localNote, notesFolder + noteName, notesFolder, noteName, 0});
      }
      if (last == 0)
        putFiles.push_back({localFolder + name, RemoteRootOf(*site) + remoteFolder + name,
                            RemoteRootOf(*site) + remoteFolder, name, permissions});
    }
    if (last == -1) cancelled = true;
    if (cancelled || last == kServerConnectionClosed) break;
  }
  GetSiteViews().BringSiteWindowToTop();
  // The notes come after the pages, so that each folder is listed once.
  putFiles.insert(putFiles.end(), putNotes.begin(), putNotes.end());
  // Stamping needs the server, so it is skipped once the connection has closed. After a stop by
  // the user, the files put so far are still stamped.
  if (last != kServerConnectionClosed) StampPutFiles(*agent, putFiles, site);
  SetRedraw(TRUE);
  NotifySiteFilesChanged();
  return cancelled ? -1 : 0;
}

// Removes cut folders from the server after their paste. Cut entries that are plain files are
// passed over here.
void CFileView::RemoveCutServerFolders(CSiteInfo* site) {
  if (!site) return;
  TreeWaitCursor wait;
  SiteOperationScope busy;
  if (!busy.Entered()) return;
  CTransferAgent* agent = GetTransferAgentForSite(site);
  SiteWindowLink* link = CurrentSiteWindowLink();
  const CString statusText = link ? link->GetStatusText() : CString();
  FocusTree();
  // These checks come before the status operation and the redraw lock, so returning here leaves
  // nothing to undo.
  if (clipboardKeys.empty() || !agent || ConnectToSite(ConnectRequest{site, CString(), 0, false, nullptr}) != 0) return;
  SiteStatusReporter& status = GetSiteStatusDialog();
  status.BeginOperation(kStatusDelaySeconds, AfxGetMainWnd());
  status.SetProgress(-1, -1);
  SetRedraw(FALSE);
  // Only what the paste fetched leaves the server: a file it skipped or
  // failed stays, and keeps its folders.
  ServerDeleteRun run{1, 0, 0, true};
  const CString siteHead = CString(kServerMarker) + site->m_SiteName + u"\\";
  const std::vector<CString> entries = clipboardKeys;
  for (CString key : entries) {
    const bool markedFolder = key.Right(1) == u"/";
    if (markedFolder) key = key.Left(key.GetLength() - 1);
    status.ShowIfDue();
    if (status.IsCancelled()) break;
    if (key == CString(kServersMarker) + site->m_SiteName) {
      // The server's own top folder is emptied of what was fetched, and
      // stays with its row.
      bool kept = false;
      const int contents = DeleteServerFolderEntries(RemoteTopFolderOf(*site), run, kept, site);
      if (contents == -1 || contents == kServerConnectionClosed) break;
      continue;
    }
    // Not a server item. The message appears when it is the sole entry; among several it is
    // skipped without a word.
    if (key.Find(kServerMarker) < 0) {
      if (entries.size() == 1)
        AppMessageBox(nullptr, LookupNumberedString(kServerNothingCutText), MB_OK | MB_ICONSTOP, 0);
      continue;
    }
    CString name, folder;
    bool isFolder = markedFolder;
    int entryExtra = 0;
    const int row = FindItemByKey(0, CString(kFileBrowserPrefix) + key);
    if (const SiteTreeItem* record = row >= 0 ? ItemOf(row) : nullptr) {
      name = record->name;
      folder = record->remoteParent;
      isFolder = record->isFolder != 0;
      entryExtra = record->entryExtra;
    } else {
      // Without a row, the key itself gives the path: the site head plus "img\old" yields the name
      // "old" and the folder "img/", so a root of "/www/" leads to "/www/img/old". The server is
      // then asked whether it still exists.
      const int slash = key.ReverseFind(u'\\');
      name = key.Mid(slash + 1);
      folder = key.Left(slash + 1);
      if (folder.Left(siteHead.GetLength()) != siteHead) continue;
      folder = folder.Mid(siteHead.GetLength());
      folder.Replace(u"\\", u"/");
      if (!agent->ItemExists(RemoteRootOf(*site) + folder + name, site)) continue;
    }
    if (!isFolder || entryExtra != 0 || !IsSafeEntryName(name)) continue;
    const CString path = RemoteRootOf(*site) + folder + name;
    bool kept = false;
    const int contents = DeleteServerFolderEntries(path, run, kept, site);
    if (contents == -1 || contents == kServerConnectionClosed) break;
    if (kept) continue;
    // Reached with the question still open when the walk had nothing to delete, as with an empty
    // folder.
    if (!AskDeleteConfirmation(run.confirmed)) break;
    const int removed = agent->RemoveFolder(path, site);
    if (removed == kServerConnectionClosed) break;
    if (removed != 0) {
      if (!ReportServerFailure(kServerFolderNotRemovedText, *agent, name)) break;
      continue;
    }
    const CString removedKey = ServerPathToKey(path, site);
    RemoveServerRow(removedKey);
    ForgetExpandedKey(removedKey);
  }
  // The loop is left by break and not by return, so the status, the redraw and the busy state are
  // restored on each way out.
  status.EndOperation();
  if (link) link->SetStatusText(statusText);
  FocusTree();
  SetRedraw(TRUE);
  UpdateStatusText(1);
  busy.Leave();
  // A linked folder removed as a file may have taken rows elsewhere along;
  // the refresh takes the busy state itself.
  if (run.linkMet) OnRefresh();
}
