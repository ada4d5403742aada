// Cut, Copy, Paste and drops in the file browser. Where the items come from
// and where they go decides the work: local rows into a local folder move
// or copy on disk with their design notes and their rows follow in place;
// local rows onto a server folder are put; server rows into a local folder
// are got; server rows onto a folder of their server move or copy there.
#include <algorithm>
#include <memory>
#include <vector>

#include "SiteFTP/definitions/commands/site_views.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "foundation/config/app_folders.h"
#include "foundation/strings/string_tables.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/fs/file.h"
#include "platform/fs/file_ops.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/controls/trees/tree_wait_cursor.h"
#include "siteviews/files/disk/moved_file_links.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/paste/server_fetch_run.h"
#include "siteviews/files/site_window_link.h"

namespace {

constexpr int kPasteIntoItselfText = 7018;

// OK goes on with the next item, Cancel ends the run.
bool AskPasteIntoItself(const CString& name) {
  CString text;
  return AppMessageBox(nullptr, FormatNumberedString(text, kPasteIntoItselfText, name), MB_OKCANCEL | MB_ICONERROR,
                       0) == IDOK;
}

CString WithoutFolderMark(CString key) {
  if (key.Right(1) == u"/") key = key.Left(key.GetLength() - 1);
  return key;
}

// The design note goes beside the copy; an existing note is kept.
void CopyDesignNote(const CString& source, const CString& target) {
  const CString note = GetDesignNotesFilePath(source);
  if (GetFileAttributesW(note.GetString()) == INVALID_FILE_ATTRIBUTES) return;
  const CString targetNote = GetDesignNotesFilePath(target);
  CreateDirectoryW(targetNote.Left(targetNote.ReverseFind(u'\\')).GetString(), nullptr);
  CopyFileW(note.GetString(), targetNote.GetString(), TRUE);
}

}  // namespace

void CFileView::OnCutRows() {
  OnEditCut();
  KeepClipboardKeysBare();
}

void CFileView::OnCopyRows() {
  OnEditCopy();
  KeepClipboardKeysBare();
}

void CFileView::KeepClipboardKeysBare() {
  // The clipboard names items as the disk and the servers know them; a
  // server folder's entry is marked as one.
  for (CString& key : clipboardKeys) StripFileBrowserPrefix(key);
  MarkCutServerFolders();
}

void CFileView::UnmarkClipboardItems(bool restoreImages, bool forget) {
  // The rows carry the file browser's prefix and no folder mark, so the
  // pictures of the rows the clipboard names are found by their row keys.
  const std::vector<CString> bare = clipboardKeys;
  const CString prefix(kFileBrowserPrefix);
  for (CString& key : clipboardKeys) {
    if (key.Right(1) == u"/") key = key.Left(key.GetLength() - 1);
    if (key.Left(prefix.GetLength()) != prefix) key = prefix + key;
  }
  CSiteFileView::UnmarkClipboardItems(restoreImages, forget);
  if (restoreImages) {
    // A folder takes back the picture of its own kind, as its listing gave it.
    for (CString key : bare) {
      if (key.Right(1) == u"/") key = key.Left(key.GetLength() - 1);
      const int row = FindItemByKey(0, prefix + key);
      const SiteTreeItem* record = row >= 0 ? ItemOf(row) : nullptr;
      if (record && record->isFolder) SetFolderImage(row, key, Tree()->IsExpanded(row) != FALSE);
    }
  }
  if (!forget) clipboardKeys = bare;
}

void CFileView::OnEditPaste() {
  if (Editor()) {
    CSiteFileView::OnEditPaste();
    return;
  }
  std::vector<int> rows;
  GetSelectedItems(rows);
  const int target = rows.empty() ? -1 : rows.front();
  if (clipboardKeys.empty()) {
    // The server tree's cut or copied rows come inside the site operation.
    SiteOperationScope busy;
    CSiteFileView* remote = Partner();
    if (!busy.Entered() || !remote || remote->clipboardKeys.empty() || target < 0 || !CanHaveNewChildren(target))
      return;
    const MoveTarget place = MoveTargetOf(target, nullptr);
    NotifyTransferGroup(true, false);
    GetRemoteClipboardInto(place.keyFolder, CSites::Get().GetCurrentSite());
    NotifyTransferGroup(false, true);
    return;
  }
  {
    SiteOperationScope busy;
    if (!busy.Entered()) return;
  }
  if (target < 0) return;
  if (GetSiteOfServerRow(target)) {
    PasteToServerRow();
    return;
  }
  // Server paths whose rows are gone: the items of the server they name.
  const CString first = WithoutFolderMark(clipboardKeys.front());
  if (FindItemByKey(0, first) < 0 && FindItemByKey(0, CString(kFileBrowserPrefix) + first) < 0 &&
      first.Left(CString(kServerMarker).GetLength()) == kServerMarker) {
    CSiteInfo* serverSite = SiteOfClipboardEntry(first);
    if (!serverSite) return;
    const MoveTarget place = MoveTargetOf(target, nullptr);
    NotifyTransferGroup(true, false);
    GetServerItemsIntoFolder(false, place.keyFolder, serverSite);
    NotifyTransferGroup(false, true);
    return;
  }
  PasteClipboardRows(target);
}

CSiteInfo* CFileView::SiteOfClipboardEntry(const CString& key) {
  const int row = FindItemByKey(0, CString(kFileBrowserPrefix) + key);
  if (const SiteTreeItem* record = row >= 0 ? ItemOf(row) : nullptr)
    return record->isServerItem ? GetSiteOfServerRow(row) : nullptr;
  if (key.Left(CString(kServerMarker).GetLength()) != kServerMarker) return nullptr;
  // The site's name runs up to the first "\\"; a site that is gone names no
  // server.
  CString name = key.Mid(CString(kServerMarker).GetLength());
  if (const int slash = name.Find(u'\\'); slash >= 0) name = name.Left(slash);
  return CSites::Get().FindSiteByName(name);
}

void CFileView::PasteClipboardRows(int targetRow) {
  CString targetKey;
  GetItemKey(targetRow, targetKey);
  // A run of fetches for each server the clipboard holds items of.
  std::vector<std::unique_ptr<ServerFetchRun>> fetches;
  bool stopped = false;
  {
    SiteOperationScope busy;
    if (!busy.Entered()) return;
    Tree()->SelectItem(-1, FALSE);
    NotifyTransferGroup(true, false);
    SetRedraw(FALSE);
    std::vector<CString> moved;
    const std::vector<CString> keys = clipboardKeys;
    for (const CString& entry : keys) {
      const CString key = WithoutFolderMark(entry);
      int row = FindItemByKey(0, key);
      if (row < 0) row = FindItemByKey(0, CString(kFileBrowserPrefix) + key);
      const SiteTreeItem* record = row >= 0 ? ItemOf(row) : nullptr;
      if ((record && record->isServerItem) ||
          (!record && key.Left(CString(kServerMarker).GetLength()) == kServerMarker)) {
        CSiteInfo* site = SiteOfClipboardEntry(key);
        if (!site) continue;
        auto run = std::find_if(fetches.begin(), fetches.end(), [&](const auto& each) { return each->site == site; });
        if (run == fetches.end()) {
          auto begun = std::make_unique<ServerFetchRun>();
          if (!BeginServerFetch(*begun, MoveTargetOf(FindItemByKey(0, targetKey), nullptr).keyFolder, site)) continue;
          run = fetches.insert(fetches.end(), std::move(begun));
        }
        stopped = !FetchClipboardEntry(**run, entry);
      } else {
        stopped = !PasteLocalItem(key, FindItemByKey(0, targetKey), clipboardCopy, false, moved);
      }
      if (stopped) break;
    }
    SetRedraw(TRUE);
    if (!moved.empty()) {
      OfferLinkUpdateOfMoves(moved);
      if (SiteWindowLink* window = CurrentSiteWindowLink()) {
        if (window->SiteBarMode() == 2)
          window->RepaintFilesPanel();
        else
          window->RequestRefresh();
      }
    }
    GetSiteViews().BringSiteWindowToTop();
  }
  // Out of the paste's site operation, so a cut's removal can run its own.
  for (const auto& run : fetches) {
    // Whatever ended the paste early keeps every cut item on its server.
    if (stopped) run->last = -1;
    EndServerFetch(*run);
  }
  NotifyTransferGroup(false, true);
  if (const int selected = FindItemByKey(0, targetKey); selected >= 0) Tree()->SelectItem(selected, TRUE);
  FocusTree();
}

bool CFileView::PasteLocalItem(const CString& key, int targetRow, bool copy, bool drop, std::vector<CString>& moved) {
  const MoveTarget place = MoveTargetOf(targetRow, nullptr);
  CString folder = place.keyFolder;
  StripFileBrowserPrefix(folder);
  if (folder.Left(CString(kDesktopFilesMarker).GetLength()) == kDesktopFilesMarker) {
    AnyFolderExists();
    if (desktopFolders_.empty()) return true;
    folder = desktopFolders_.front() + u"\\" + folder.Mid(CString(kDesktopFilesMarker).GetLength());
    folder.Replace(u"\\\\", u"\\");
  }
  // The desktop's and the other places' own rows hold no disk folder.
  if (folder.IsEmpty() || folder.Left(2) == u"%%") return true;
  int row = FindItemByKey(0, key);
  if (row < 0) row = FindItemByKey(0, CString(kFileBrowserPrefix) + key);
  const SiteTreeItem* record = row >= 0 ? ItemOf(row) : nullptr;
  CString source = record ? record->Key() : key;
  StripFileBrowserPrefix(source);
  const CString name = source.Mid(source.ReverseFind(u'\\') + 1);
  // An item gone from the disk since it was cut is passed over; a folder
  // named without its closing "\\" is read again with it.
  CFileStatus status;
  if (!CFile::GetStatus(source, status) && !CFile::GetStatus(source + u"\\", status)) return true;
  const bool isFolder = record ? record->isFolder != 0 : (status.m_attribute & CFile::directory) != 0;
  const ULONGLONG size = status.m_size;
  const CString target = folder + name;
  if (target.CompareNoCase(source) == 0) {
    if (!copy || drop) return true;
    const CString unique = MakeUniqueName(folder, name);
    if (unique.IsEmpty()) return true;
    const int copied = isFolder ? CopyLocalFolder(source, unique) : CopyLocalFile(source, unique, size, 1);
    if (copied == 0 && !isFolder) CopyDesignNote(source, unique);
    return copied != -1;
  }
  if (target.Left(source.GetLength() + 1).CompareNoCase(source + u"\\") == 0)
    return row == targetRow || AskPasteIntoItself(name);
  if (copy) {
    const int copied = isFolder ? CopyLocalFolder(source, target) : CopyLocalFile(source, target, size, 1);
    if (copied == 0 && !isFolder) CopyDesignNote(source, target);
    return copied != -1;
  }
  if (record && record->isCodeBehindUnit) return true;
  bool keepGoing = true;
  if (!MoveLocalFile(name, source, target, true, keepGoing)) return keepGoing;
  if (!isFolder) MoveDesignNote(source, target);
  moved.push_back(source);
  moved.push_back(target);
  if (row >= 0) {
    RelocateRow(row, place);
    if (drop) {
      const int relocated = FindItemByKey(0, place.keyFolder + name);
      if (relocated >= 0) SetItemLocalPath(target, relocated);
    }
  } else {
    AddCopiedRow(target);
  }
  return true;
}

void CFileView::PasteToServerRow() {
  if (Editor()) {
    CSiteFileView::OnEditPaste();
    return;
  }
  std::vector<int> rows;
  GetSelectedItems(rows);
  const int target = rows.empty() ? -1 : rows.front();
  CSiteInfo* site = target >= 0 ? GetSiteOfServerRow(target) : nullptr;
  if (!site || clipboardKeys.empty()) return;
  CString targetKey;
  GetItemKey(target, targetKey);
  const MoveTarget place = MoveTargetOf(target, site);
  NotifyTransferGroup(true, false);
  const CString first = WithoutFolderMark(clipboardKeys.front());
  const int row = FindItemByKey(0, CString(kFileBrowserPrefix) + first);
  const SiteTreeItem* record = row >= 0 ? ItemOf(row) : nullptr;
  if (record && record->isServerItem) {
    PasteOnServer(site);
  } else {
    SiteOperationScope busy;
    if (busy.Entered()) PutPathsIntoServerFolder(clipboardKeys, place.remoteFolder, site);
  }
  NotifyTransferGroup(false, true);
  if (const int selected = FindItemByKey(0, targetKey); selected >= 0) Tree()->SelectItem(selected, TRUE);
  FocusTree();
}

void CFileView::PutPathsIntoServerFolder(const std::vector<CString>& paths, const CString& remoteFolder,
                                         CSiteInfo* site) {
  const std::vector<CString> all = clipboardKeys;
  clipboardKeys = paths;
  PutClipboardIntoServerFolder(false, remoteFolder, site);
  clipboardKeys = all;
  ShowPutServerRows(paths, remoteFolder, site);
}

void CFileView::ShowPutServerRows(const std::vector<CString>& paths, const CString& remoteFolder, CSiteInfo* site) {
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent || ConnectToSite(ConnectRequest{site, CString(), 0, false, nullptr}) != 0) return;
  // The server folder listed afresh tells what the put made there; a
  // listing kept from before it knows nothing of that.
  const CString folder = RemoteRootOf(*site) + remoteFolder;
  std::vector<ListingEntry> entries;
  std::vector<LockEntry> locks;
  agent->ClearListingCache();
  if (agent->ChangeFolder(folder, site) != 0 || agent->ListCurrentFolder(entries, locks, site, CString()) != 0) return;
  for (CString path : paths) {
    if (path.Right(1) == u"/") path = path.Left(path.GetLength() - 1);
    StripFileBrowserPrefix(path);
    const CString name = path.Mid(path.ReverseFind(u'\\') + 1);
    for (const ListingEntry& entry : entries)
      if (entry.name == name) AddCopiedServerRow(folder + name, entry.isFolder, entry.isFolder ? -1 : entry.size, site);
  }
}

void CFileView::OnItemCallback(int code, int item) {
  switch (code) {
    case kTreeKitDragBegin: ResetDragHover(); break;
    case kTreeKitDragOver: TrackDragOver(); break;
    case kTreeKitDragEnd: DropItems(); break;
    case kTreeKitDragCancel: ClearDropHighlight(); break;
    case kTreeKitDoubleClick: OpenSelection(); break;
    default: CSiteFileView::OnItemCallback(code, item); break;
  }
}

void CFileView::ResetDragHover() {
  std::vector<int> selected;
  GetSelectedItems(selected);
  for (int row : selected)
    if (Tree()->IsShown(row) && !CanCopy(row)) return;
  dropCopies = 0;
  CSiteFileView::ResetDragHover();
}

void CFileView::DropItems() {
  TreeKitDragInfo drag{};
  GetDragState(drag);
  if (!drag.window) return;
  POINT at = drag.point;
  ::ScreenToClient(drag.window, &at);
  DropOnRow(drag.window, static_cast<int>(::SendMessageW(drag.window, kTreeKitItemAtPoint, 0, MAKELPARAM(at.x, at.y))));
}

void CFileView::DropOnRow(HWND targetTree, int row) {
  std::vector<int> selected;
  GetSelectedItems(selected);
  bool anyServer = false;
  bool anyRecord = false;
  for (int item : selected) {
    if (Tree()->IsShown(item) && !CanCopy(item)) return;
    const SiteTreeItem* record = ItemOf(item);
    if (!record) continue;
    anyRecord = true;
    anyServer = anyServer || record->isServerItem;
  }
  {
    SiteOperationScope busy;
    if (!busy.Entered()) return;
    if (anyRecord) DropSelectionOnRow(targetTree, row, selected, anyServer);
  }
  // The highlight goes once the drop has left the site operation.
  ClearDropHighlight();
}

void CFileView::DropSelectionOnRow(HWND targetTree, int row, const std::vector<int>& selected, bool anyServer) {
  std::vector<CString> keys;
  for (int item : selected)
    if (const SiteTreeItem* record = ItemOf(item)) keys.push_back(record->Key());
  CSiteFileView* remote = Partner();
  if (remote && targetTree == remote->Tree()->m_hWnd) {
    // Without a site the server tree takes nothing.
    CSiteInfo* site = CSites::Get().GetCurrentSite();
    const SiteTreeItem* record = row >= 0 ? remote->ItemOf(row) : nullptr;
    if (site && record && !anyServer) {
      const CString folder = row == 0           ? CString()
                             : record->isFolder ? record->remoteParent + record->name + u"/"
                                                : record->remoteParent;
      PutPathsIntoServerFolder(SelectedDiskPaths(), folder, site);
    }
    return;
  }
  if (targetTree != Tree()->m_hWnd || row < 0 || row == Tree()->GetCaretIndex() || !CanHaveNewChildren(row)) return;
  if (CSiteInfo* site = GetSiteOfServerRow(row)) {
    if (anyServer) {
      MoveOnServerByDrop(row, site);
    } else {
      const std::vector<CString> paths = SelectedDiskPaths();
      const CString remoteFolder = MoveTargetOf(row, site).remoteFolder;
      PutSelection(false, true, remoteFolder, site);
      ShowPutServerRows(paths, remoteFolder, site);
    }
  } else if (anyServer) {
    CSiteInfo* site = GetSiteOfServerRow(selected.front());
    CString folder = MoveTargetOf(row, nullptr).keyFolder;
    StripFileBrowserPrefix(folder);
    GetSelectedServerItemsIntoFolder(false, folder, site);
    for (int item : selected)
      if (const SiteTreeItem* record = ItemOf(item); record && record->isServerItem)
        AddFetchedRow(folder + record->name);
  } else {
    DropLocalRows(row, keys);
  }
}

void CFileView::DropLocalRows(int targetRow, const std::vector<CString>& keys) {
  if (!dropCopies) {
    for (const CString& key : keys)
      if (!CanRename(FindItemByKey(0, key))) return;
  }
  CString targetKey;
  GetItemKey(targetRow, targetKey);
  SetRedraw(FALSE);
  std::vector<CString> moved;
  for (const CString& key : keys) {
    if (FindItemByKey(0, key) < 0) continue;
    if (!PasteLocalItem(key, FindItemByKey(0, targetKey), dropCopies != 0, true, moved)) break;
  }
  SetRedraw(TRUE);
  // A drop moves files as a paste does: their pages' links follow them too.
  if (!moved.empty()) OfferLinkUpdateOfMoves(moved);
}
