/*
 * Takes each transfer event by number and turns it into row changes, window calls or answers
 * written back into the manager that sent it. Server configurations are sorted out first, then one
 * switch picks the handler, and what it does not name goes to the window, the document and at last
 * the base listener. No handler keeps a row number between events: each looks its rows up again by
 * key, in plain form or behind the browser prefix. The views are fetched anew too, so an event
 * that comes while no local view exists mostly falls through without effect.
 */
#include "siteviews/remote/site_listener.h"

#include <algorithm>
#include <array>

#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_file_view.h"
#include "siteviews/files/site_tree_item.h"
#include "siteviews/files/site_window_link.h"
#include "siteviews/remote/listener_rows.h"

namespace {

// The picture of a row checked out by the user.
constexpr int kSiteListenerCheckedOutPicture = 6154;

CFileView* SiteListenerLocalView() { return CFileView::ProgramFileView(); }

// The server view is reached only as the local view's partner, so without a local view there is
// none either, and callers must expect null.
CSiteFileView* SiteListenerRemoteView() {
  CFileView* local = SiteListenerLocalView();
  return local ? local->Partner() : nullptr;
}

// The plain key wins: when both forms have a row, the prefixed one is neither looked for nor
// returned. A negative result means neither form is in the tree.
int SiteListenerFindRowOrPrefixed(CSiteFileView* view, const CString& key) {
  const int row = FindRowByExactKey(view, key);
  return row >= 0 ? row : FindRowByExactKey(view, CString(kFileBrowserPrefix) + key);
}

// An event without a site counts as no server configuration, so it is not held back by the skip
// list.
bool SiteListenerServerConfiguration(const TransferManager& manager) {
  return manager.site && manager.site->m_ServerConfiguration;
}

// Events that leave a server configuration's rows alone.
constexpr std::array<int, 19> kSiteListenerLocalOnlyEvents = {0,  1,  2,  3,  4,  5,  6,  7,  8, 9,
                                                              11, 12, 13, 15, 16, 21, 31, 47, 68};

bool SkippedForServerConfigurations(TransferEvent event) {
  return std::ranges::find(kSiteListenerLocalOnlyEvents, static_cast<int>(event)) != kSiteListenerLocalOnlyEvents.end();
}

// The parameter is the function's own copy, so the replacing leaves the caller's string as it was.
CString SiteListenerBackslashed(CString path) {
  path.Replace(u"/", u"\\");
  return path;
}

// The part of a server path below the remote root.
CString SiteListenerBelowRoot(const CString& path, const CString& root) {
  // With the root "/www/", "/www/docs/a.html" gives "docs/a.html". The root written without its
  // slash, "/www", is a beginning of the root and gives an empty string. A path outside, such as
  // "/elsewhere/x", comes back whole, so an empty result means the root itself.
  if (path.Left(root.GetLength()) == root) return path.Mid(root.GetLength());
  return root.Left(path.GetLength()) == path ? CString() : path;
}

// Takes off one trailing character at most; an empty path passes through unchanged.
CString SiteListenerWithoutTrailing(CString path, const char16_t* last) {
  if (path.Right(1) == last) path = path.Left(path.GetLength() - 1);
  return path;
}

// The got file's server time, when the sender knew it.
bool SiteListenerFileTime(const TransferManager& manager, FILETIME& time) {
  // A negative server time means unknown, and the caller's time is then left untouched. Otherwise
  // data[0] holds the low half and data[1] the high half.
  if (manager.serverTime < 0) return false;
  time = {static_cast<DWORD>(manager.data[0]), static_cast<DWORD>(manager.data[1])};
  return true;
}

}  // namespace

// Listening ends here, while the members that the handlers use still exist.
SiteListener::~SiteListener() { StopListeningToAll(); }

// Returns 1 on every path, for skipped and unknown events as well, which is what the sender gets
// back from its notification.
int SiteListener::Handle(TransferManager& manager, TransferEvent event) {
  // This test must stay ahead of the switch: a skipped event reaches neither a handler nor the
  // base class.
  if (SkippedForServerConfigurations(event) && SiteListenerServerConfiguration(manager)) {
    // The checked-out-by-me answer still starts from no.
    if (event == kTransferFileGot) manager.answers[TransferManager::kFileGotAnswer] = 0;
    return 1;
  }
  // Switched as a plain number because named events and bare numbers stand side by side in the
  // cases.
  switch (static_cast<int>(event)) {
    case kTransferPutStep: AnswerFolderListed(manager); break;
    case kTransferFileGot: AnswerCheckedOutByMe(manager); break;
    // The four flags after the mark are, in order: clear the owner texts, write both key forms,
    // fall back to the prefixed row, set the picture.
    case 21: WriteCheckOut(manager, {Mark::kByOwner, false, false, false, false}); break;
    case kTransferCheckOutUndone: WriteCheckOut(manager, {Mark::kCleared, true, true, false, false}); break;
    case kTransferCheckedIn: WriteCheckOut(manager, {Mark::kCleared, true, false, false, false}); break;
    case kTransferCheckedInFromFolder: WriteCheckOut(manager, {Mark::kCleared, true, false, true, false}); break;
    case 4: WriteCheckOut(manager, {Mark::kByOwner, false, false, true, false}); break;
    // The mark goes but the clear flag is off, so both rows still take the owner and mail address
    // that the event carries.
    case 5: WriteCheckOut(manager, {Mark::kCleared, false, true, false, false}); break;
    case kTransferCheckOutAfterGet: WriteCheckOut(manager, {Mark::kSet, false, false, false, true}); break;
    case kTransferCheckOutAfterPut: WriteCheckOut(manager, {Mark::kSet, false, true, false, false}); break;
    case kTransferAskRemoveLocalLock: TakeOverOwnLocks(manager); break;
    case kTransferPutSucceeded: AddPutServerRow(manager); break;
    case kTransferGotFileTime: ShowGotFile(manager, false); break;
    case kTransferGotFileToFolderTime: ShowGotFile(manager, true); break;
    case kTransferStatusText:
      if (SiteWindowLink* window = CurrentSiteWindowLink()) {
        window->NoteListenerText(manager.text10);
        window->SetStatusText(manager.text10);
      }
      break;
    case kTransferLocalFolderLevelCreated: {
      CFileView* local = SiteListenerLocalView();
      manager.folderCreationReported() = local && local->Tree()->GetCount() > 0 ? 1 : 0;
      break;
    }
    case kTransferAskHasDependents:
    case kTransferCollectDependents: DependentsListener::Handle(manager, event); break;
    case kTransferPutStepFromFolder: AddNamedServerRow(manager); break;
    case kTransferServerFolderCreated: AddServerFolderRow(manager); break;
    case kTransferLocalItemCreated: AddLocalItemRow(manager, true); break;
    case 51: AddLocalItemRow(manager, false); break;
    case kTransferLocalFileMatched: ShowFileTimes(manager); break;
    case 12: ShowDateText(manager); break;
    case kTransferGroupBegins: RefreshChangedPictures(); break;
    case kTransferGroupEnds:
      // Both views are brought to one pointer type for the list, and a missing one is passed over.
      // Emptying the keys here keeps the next group from refreshing this group's pictures again.
      for (CSiteFileView* view : {static_cast<CSiteFileView*>(SiteListenerLocalView()), SiteListenerRemoteView()})
        if (view) view->changedPictureKeys.clear();
      break;
    case kTransferFileEnded:
      // The cache of the site the file lies in reads it again.
      SiteMgr::RefreshPath(manager.text2, CSites::Get().FindSiteByLocalPath(manager.text2));
      break;
    case kTransferFileEndedAfter:
      if (CFileView* local = SiteListenerLocalView()) local->RefreshLocalPath(manager.text2);
      break;
    default:
      // The order counts: the document side is asked only when the window side declined, and the
      // base class only when both did.
      if (HandleWindowEvent(manager, event) || HandleDocumentEvent(manager, event)) break;
      // The questions this window does not answer keep the answer no.
      TransferListener::Handle(manager, event);
      break;
  }
  return 1;
}

void SiteListener::WriteCheckOut(TransferManager& manager, const CheckOutWrite& how) {
  CFileView* local = SiteListenerLocalView();
  if (!local) return;
  const CString& path = manager.text2;
  const CString prefixed = CString(kFileBrowserPrefix) + path;
  // Each form is looked up and written on its own, so one missing row does not stop the other. The
  // fallback flag has no effect on this path.
  if (how.bothForms) {
    for (const CString& key : {path, prefixed})
      if (const int row = FindRowByExactKey(local, key); row >= 0) WriteRow(*local, row, manager, how);
    return;
  }
  const int row = how.prefixedFallback ? SiteListenerFindRowOrPrefixed(local, path) : FindRowByExactKey(local, path);
  if (row >= 0) WriteRow(*local, row, manager, how);
}

void SiteListener::WriteRow(CSiteFileView& view, int row, const TransferManager& manager, const CheckOutWrite& how) {
  SiteTreeItem* item = view.ItemOf(row);
  if (!item) return;
  switch (how.mark) {
    // Without a site nobody can be matched with the owner, so the mark becomes 0 even if it was
    // set before.
    case Mark::kByOwner: item->checkedOutByMe = manager.site && manager.site->IsCheckedOutByMe(manager.text6); break;
    case Mark::kSet: item->checkedOutByMe = 1; break;
    case Mark::kCleared: item->checkedOutByMe = 0; break;
  }
  // The owner texts follow the clear flag, not the mark, so a row can lose its mark and still show
  // who holds the file.
  item->lockOwner = how.clear ? CString() : manager.text6;
  item->lockOwnerEmail = how.clear ? CString() : manager.text7;
  if (how.picture) view.Tree()->SetImage(row, kSiteListenerCheckedOutPicture);
  view.DrawCheckedOutCell(row);
}

// Asks the server tree by server path first and the local tree by local path second. A server row
// that is found settles the answer, even when it is no.
void SiteListener::AnswerCheckedOutByMe(TransferManager& manager) {
  int& answer = manager.answers[TransferManager::kFileGotAnswer];
  answer = 0;
  // The server tree would answer from its row's owner; it holds none.
  if (const int remote = FindRowByExactKey(SiteListenerRemoteView(), manager.text4); remote >= 0) {
    SiteTreeItem* item = SiteListenerRemoteView()->ItemOf(remote);
    answer = item && manager.site && manager.site->IsCheckedOutByMe(item->lockOwner) ? 1 : 0;
    return;
  }
  CFileView* local = SiteListenerLocalView();
  if (!local || !local->Tree()->m_hWnd) return;
  // The selection is put back right after the search, so a mere question leaves the user's
  // selected rows as they were.
  local->SaveSelection();
  const int row = local->FindItemByPath(manager.text2, local->ColumnIndexes().key, 1);
  local->RestoreSelection();
  if (row < 0) return;
  CString key;
  local->GetItemKey(row, key);
  // The found row counts only if its key is exactly the local path. A row found under another key,
  // the prefixed form included, leaves the answer 0.
  if (SiteTreeItem* item = local->ItemOf(row); item && key == manager.text2) answer = item->checkedOutByMe ? 1 : 0;
}

void SiteListener::AnswerFolderListed(TransferManager& manager) {
  CSiteFileView* remote = SiteListenerRemoteView();
  int& answer = manager.answers[TransferManager::kPutStepAnswer];
  // An answer that is already nonzero is kept, so this handler can turn no into yes but not the
  // reverse.
  if (!manager.site || !remote || !remote->Tree()->m_hWnd || answer != 0) return;
  const CString root = manager.site->m_RemoteAccess.m_RemoteDirectory;
  CString folder = root + manager.text9;
  // Folder rows are looked up without the last slash: "/www/" and "docs/" give "/www/docs". The
  // root alone keeps its slash.
  if (folder != root && folder.Right(1) == u"/") folder = folder.Left(folder.GetLength() - 1);
  answer = FindRowByExactKey(remote, folder) >= 0 ? 1 : 0;
}

void SiteListener::TakeOverOwnLocks(TransferManager& manager) {
  int& changed = manager.answers[TransferManager::kRemoveLocalLock];
  // Set before any early return, so a value left from an earlier question cannot be read as a
  // change.
  changed = 0;
  CFileView* local = SiteListenerLocalView();
  if (!local || !manager.site) return;
  CString name;
  manager.site->GetCheckOutName(name);
  for (const CString& key : {manager.text2, CString(kFileBrowserPrefix) + manager.text2}) {
    const int row = FindRowByExactKey(local, key);
    SiteTreeItem* item = row >= 0 ? local->ItemOf(row) : nullptr;
    // Only rows marked as the user's own are rewritten; a row held by somebody else keeps its
    // owner, and the answer stays 0 if no row was marked.
    if (!item || !item->checkedOutByMe) continue;
    item->checkedOutByMe = 0;
    item->lockOwner = name;
    item->lockOwnerEmail = manager.text7;
    local->DrawCheckedOutCell(row);
    changed = 1;
  }
}

void SiteListener::AddPutServerRow(TransferManager& manager) {
  CFileView* local = SiteListenerLocalView();
  CSiteInfo* site = manager.site;
  if (!local || !SiteListenerServerConfiguration(manager)) return;
  const CString& root = site->m_RemoteAccess.m_RemoteDirectory;
  const CString server = CString(kFileBrowserPrefix) + kServerMarker + site->m_SiteName;
  // An item that already has a row ends the work here, so repeated events add no second row.
  if (FindRowByExactKey(local, server + u"\\" + SiteListenerBackslashed(SiteListenerBelowRoot(manager.text4, root))) >=
      0)
    return;
  // The sender's listener value asks for rows of items not shown yet.
  if (!manager.data[0]) return;
  CString parent = root + manager.text9;
  if (parent != root && parent.Right(1) == u"/") parent = parent.Left(parent.GetLength() - 1);
  if (site->m_RemoteAccess.m_AccessType == kAccessLocalFolder && parent == root)
    parent = parent.Left(parent.GetLength() - 1);
  parent = SiteListenerBackslashed(SiteListenerBelowRoot(parent, root));
  // For the root "/www/", the folder "docs/" becomes the row "docs" below the server marker. An
  // empty remainder means the site's own top row, which carries the servers marker instead.
  const CString parentKey =
      parent.IsEmpty() ? CString(kFileBrowserPrefix) + kServersMarker + site->m_SiteName : server + u"\\" + parent;
  const int parentRow = FindRowByExactKey(local, parentKey);
  // A folder that is not in the tree gets no new children.
  if (parentRow < 0) return;
  CString insertKey = parentKey;
  if (insertKey.Right(1) == u"\\") insertKey = insertKey.Left(insertKey.GetLength() - 1);
  // The top row's key holds the servers marker while rows beneath it use the server marker, so the
  // key for the new child is converted.
  insertKey.Replace(kServersMarker, kServerMarker);
  InsertServerRow(*local, parentRow, insertKey, manager.text9,
                  NewServerItem{manager.text1, static_cast<DWORD>(manager.data[1])});
}

void SiteListener::ShowGotFile(TransferManager& manager, bool toFolder) {
  CFileView* local = SiteListenerLocalView();
  CSiteInfo* site = manager.site;
  // The folder form brings its full path in text8 and can work without a site; the other form
  // needs the site's local directory.
  if (!local || (!toFolder && !site)) return;
  const CString prefix(kFileBrowserPrefix);
  const CString folder =
      SiteListenerWithoutTrailing(toFolder ? manager.text8 : site->m_LocalDirectory + manager.text8, u"\\");
  const int parent = folder.IsEmpty() ? 0 : SiteListenerFindRowOrPrefixed(local, folder);
  // A folder whose children were not listed gets no row. An empty folder path stands for row 0.
  if (parent < 0 || !local->HasRealChildren(parent)) return;
  const CString& path = manager.text2;
  CString slashed = manager.text8;
  slashed.Replace(u"\\", u"/");
  if (toFolder) {
    // An existing row is left as it is, its date too.
    if (SiteListenerFindRowOrPrefixed(local, path) >= 0) return;
    InsertLocalFileRow(*local, parent, prefix, manager.text8, CString(), path);
  } else if (const int row = FindRowByExactKey(local, prefix + path); row >= 0) {
    FILETIME time{};
    SiteTreeItem* item = local->ItemOf(row);
    if (item && SiteListenerFileTime(manager, time)) {
      item->modifiedTime = time;
      // The old date text is emptied before the cell is computed, so it cannot outlive the new
      // time.
      item->modifiedText.Empty();
      local->SetCellText(row, local->ColumnIndexes().modified,
                         local->ComputedCellText(row, local->ColumnIndexes().modified));
    }
    // An existing row leaves here, so the check-out marking below applies to newly added rows
    // only.
    return;
  } else {
    InsertLocalFileRow(*local, parent, prefix, folder, slashed, path);
  }
  // The new row is searched for by key, and the search may fail; the null item then ends the
  // method.
  const int row = toFolder ? SiteListenerFindRowOrPrefixed(local, path) : FindRowByExactKey(local, prefix + path);
  const bool checkedOut = manager.answers[TransferManager::kFileGotAnswer] != 0 || manager.data[2] != 0;
  SiteTreeItem* item = row >= 0 ? local->ItemOf(row) : nullptr;
  if (!item || !site || !checkedOut) return;
  item->checkedOutByMe = 1;
  site->GetCheckOutName(item->lockOwner);
  item->lockOwnerEmail = site->m_EmailAddress;
  if (!toFolder) local->DrawCheckedOutCell(row);
}
