// Moves and copies inside one server: the items renamed (a move) or copied
// there through the site's agent, their design notes and lock files along,
// and the rows moved in place.
#include <vector>

#include "SiteFTP/definitions/commands/site_views.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/design_note_get.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/strings/string_tables.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/controls/trees/tree_wait_cursor.h"
#include "shell/dialogs/optional/warning_dialogs.h"
#include "siteviews/files/copy_names.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

constexpr int kServerMoveFailedText = 7017;
constexpr int kServerMoveIntoItselfText = 7018;
constexpr int kServerMoveWarningTemplate = 592;
constexpr int kServerMoveWarningTemplateCjk = 20562;
constexpr int kServerMoveConnectionClosed = 421;
constexpr int kServerNoteNameLength = 27;

// The note's name keeps at most the first 27 characters of the item's name: "index.html" gives
// "index.html.qno", while a 30-character name loses its last three before the suffix goes on.
CString ServerNoteName(const CString& name) { return name.Left(kServerNoteNameLength) + u".qno"; }

void ShowServerMoveFailure(const CString& name) {
  CString text;
  AppMessageBox(nullptr, FormatNumberedString(text, kServerMoveFailedText, name), MB_OK | MB_ICONSTOP, 0);
}

// These two results end the whole run; any other nonzero result fails only the item it came from.
bool ServerMoveStops(int result) { return result == -1 || result == kServerMoveConnectionClosed; }

// Whether the item itself was renamed, apart from what its lock gave.
struct ServerMoveOutcome {
  // Can be nonzero although moved is true: the item was renamed and a lock file then failed to
  // follow.
  int result = 0;
  bool moved = false;
};

// Renames the item first, then takes its design note and, for a file with a lock owner, its lock
// files along. Nothing is renamed when the new address is already taken. That case gives -1, which
// makes MoveOrCopyOnServer leave the remaining items alone as well.
ServerMoveOutcome RunServerMove(const SiteTreeItem& item, const CString& oldAddress, const CString& newAddress,
                                const CString& newRemoteFolder, CSiteInfo* site) {
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent) return {-1, false};
  if (agent->ItemExists(newAddress, site)) {
    ShowServerMoveFailure(item.name);
    return {-1, false};
  }
  const int renamed = agent->RenameItem(oldAddress, newAddress, site);
  if (renamed != 0) {
    // The stopping results go up without a message from here; for the others this box is the only
    // word the user gets from this run, since the caller just goes on.
    if (!ServerMoveStops(renamed)) ShowServerMoveFailure(item.name);
    return {renamed, false};
  }
  const CString root = RemoteRootOf(*site);
  const CString oldFolder = root + item.remoteParent;
  const CString newFolder = root + newRemoteFolder;
  // A design note that does not follow leaves the move as it is.
  const CString note = ServerNoteName(item.name);
  if (agent->ItemExists(oldFolder + u"_notes/" + note, site)) {
    // The folder has to be there before the note can be renamed into it.
    agent->MakeFolder(newFolder + u"_notes", site);
    agent->RenameItem(oldFolder + u"_notes/" + note, newFolder + u"_notes/" + note, site);
    agent->RemoveFolder(oldFolder + u"_notes", site);
  }
  if (item.isFolder || item.lockOwner.IsEmpty()) return {0, true};
  for (const CString& lock : LockFileNamesOf(item.name)) {
    if (!agent->ItemExists(oldFolder + lock, site)) continue;
    const int lockMoved = agent->RenameItem(oldFolder + lock, newFolder + lock, site);
    // The item is at its new address by now, so moved stays true and the row still follows it; the
    // lock's result goes up on its own.
    if (lockMoved != 0) return {lockMoved, true};
  }
  return {0, true};
}

bool AskServerMoveWarning() {
  CString message, yes, no;
  GetLocalizedString(message, u"site/transfer/warnServerMove");
  GetLocalizedString(yes, u"czWinMessageBox/Yes");
  GetLocalizedString(no, u"czWinMessageBox/No");
  const UINT templateId = GetUICJKLanguage() ? kServerMoveWarningTemplateCjk : kServerMoveWarningTemplate;
  CorvelYesNoWarningDialog warning(u"Move File/Folder on Server", message, yes, no, templateId, nullptr, TRUE);
  // Closing the dialog in any way but Yes counts as a refusal.
  return warning.DoModal() == IDYES;
}

}  // namespace

// The tree follows the server, not the result: the row is relocated whenever the item itself was
// renamed, even when the result reports a lock file's failure.
int CFileView::MoveServerItem(int row, SiteTreeItem* item, const CString& oldAddress, const CString& newAddress,
                              const CString& newKeyFolder, const CString& newRemoteFolder, CSiteInfo* site) {
  if (!item || !site) return -1;
  const ServerMoveOutcome outcome = RunServerMove(*item, oldAddress, newAddress, newRemoteFolder, site);
  if (outcome.moved) {
    MoveTarget target;
    target.keyFolder = newKeyFolder;
    target.remoteFolder = newRemoteFolder;
    target.folderRow = ServerFolderRow(newKeyFolder, site);
    // One level below the row of the target folder, so a folder at level 2 gives 3; without such a
    // row the level is 1.
    target.level = target.folderRow >= 0 ? Tree()->GetLevel(target.folderRow) + 1 : 1;
    RelocateRow(row, target);
  }
  return outcome.result;
}

// Both addresses are full server paths. A folder is left wholly to CopyServerFolder. For a file
// the result is that of the file's own copy: once it is made, whatever happens to the design note
// still gives 0.
int CFileView::CopyServerItem(const CString& from, const CString& to, bool isFolder, int64_t size, CSiteInfo* site) {
  if (isFolder) return CopyServerFolder(from, to, site);
  const int copied = CopyServerFile(from, to, size, site);
  if (copied != 0) return copied;
  CTransferAgent* agent = GetTransferAgentForSite(site);
  const int fromSlash = from.ReverseFind(u'/');
  const int toSlash = to.ReverseFind(u'/');
  // The slash stays with the folder: "/www/a/x.html" splits into "/www/a/" and "x.html".
  const CString fromFolder = from.Left(fromSlash + 1);
  const CString toFolder = to.Left(toSlash + 1);
  const CString note = fromFolder + u"_notes/" + ServerNoteName(from.Mid(fromSlash + 1));
  if (!agent || !agent->ItemExists(note, site)) return 0;
  CString target = toFolder + u"_notes/" + ServerNoteName(to.Mid(toSlash + 1));
  if (fromFolder == toFolder) {
    // No folder is made in this branch: the note was just found in this same _notes folder.
    target = FirstFreeCopyName(fromFolder + u"_notes/", ServerNoteName(from.Mid(fromSlash + 1)),
                               [&](const CString& path) { return agent->ItemExists(path, site); });
  } else {
    agent->MakeFolder(toFolder + u"_notes", site);
  }
  // A note that cannot be copied leaves its file's copy as it is.
  if (!target.IsEmpty()) CopyServerFile(note, target, -1, site);
  const int row = FindItemByKey(0, ServerPathToKey(to, site));
  if (row < 0) return 0;
  // The copy's row reads its notes from the site's own copy of the note.
  const CString remoteFolder = toFolder.Mid(RemoteRootOf(*site).GetLength());
  // With the root "/www/", a copy in "/www/img/" has the remote folder "img/" and the local one
  // "img\".
  CString localFolder = remoteFolder;
  localFolder.Replace(u"/", u"\\");
  const CString name = to.Mid(toSlash + 1);
  if (GetDesignNoteFile(DesignNoteRequest{localFolder, remoteFolder, name, true, true, site}) == 0)
    SetItemLocalPath(site->m_LocalDirectory + localFolder + name, row);
  return 0;
}

// Works through the keys one at a time and compares each item's old and new address. Different
// addresses mean a move, or a copy when copy is set and this is no drop; a target inside the item
// is refused; equal addresses make a duplicate if the clipboard holds a copy.
void CFileView::MoveOrCopyOnServer(const std::vector<CString>& keys, int targetRow, CSiteInfo* site, bool drop,
                                   bool copy) {
  if (!site || targetRow < 0) return;
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent || ConnectToSite(ConnectRequest{site, CString(), 0, false, nullptr}) != 0) return;
  CString targetKey;
  // Kept as a key because the row's number may no longer hold once other rows have been moved; the
  // selection at the end looks it up again.
  GetItemKey(targetRow, targetKey);
  const MoveTarget target = MoveTargetOf(targetRow, site);
  const CString root = RemoteRootOf(*site);
  SetRedraw(FALSE);
  bool warned = false;
  bool changed = false;
  for (CString key : keys) {
    // Brings each key to the form the rows are found by: no closing slash, and the browser's
    // prefix in front.
    if (key.Right(1) == u"/") key = key.Left(key.GetLength() - 1);
    if (!HasFileBrowserPrefix(key)) AddFileBrowserPrefix(1, key);
    // Looked up anew for each key, since an earlier move may have shifted the rows.
    const int row = FindItemByKey(0, key);
    SiteTreeItem* record = row >= 0 ? ItemOf(row) : nullptr;
    if (!record || !record->isServerItem) continue;
    const CString oldAddress = root + record->remoteParent + record->name;
    const CString newAddress = root + target.remoteFolder + record->name;
    const bool differs = oldAddress != newAddress;
    // The added slash keeps siblings apart. Moving "/www/a" into "/www/a/b/" gives "/www/a/b/a",
    // whose first seven characters are "/www/a/", so it is inside; "/www/ab/a" starts with
    // "/www/ab" and is not.
    const bool inside = newAddress.Left(oldAddress.GetLength() + 1) == oldAddress + u"/";
    if (drop && differs && !warned) {
      // Set before asking, so one drop asks once, at the first item whose address would change; a
      // refusal ends the run before that item is touched.
      warned = true;
      if (!AskServerMoveWarning()) break;
    }
    const int64_t size = record->isFolder ? -1 : static_cast<int64_t>(record->FullSize());
    if (differs && !inside) {
      if (copy && !drop) {
        if (CopyServerItem(oldAddress, newAddress, record->isFolder != 0, size, site) == -1) break;
        changed = true;
        continue;
      }
      const int moved =
          MoveServerItem(row, record, oldAddress, newAddress, target.keyFolder, target.remoteFolder, site);
      changed = changed || moved == 0;
      if (ServerMoveStops(moved)) break;
    } else if (differs && key != targetKey) {
      // A folder aimed at one of its own subfolders. Aimed at its own row, where the keys are
      // equal, it is passed over without a message. OK goes on with the next item.
      CString text;
      if (AppMessageBox(nullptr, FormatNumberedString(text, kServerMoveIntoItselfText, record->name),
                        MB_OKCANCEL | MB_ICONSTOP, 0) != IDOK)
        break;
    } else if (!differs && clipboardCopy) {
      // Pasted back into its own folder, the item is copied beside itself under a name that the
      // server is asked about; when no free name is found, it is skipped.
      const CString folder = root + record->remoteParent;
      const CString unique =
          FirstFreeCopyName(folder, record->name, [&](const CString& path) { return agent->ItemExists(path, site); });
      if (unique.IsEmpty()) continue;
      if (CopyServerItem(oldAddress, unique, record->isFolder != 0, size, site) == -1) break;
      changed = true;
    }
  }
  // Each break above leads here, so redrawing is turned on again however the run ended.
  GetSiteViews().BringSiteWindowToTop();
  SetRedraw(TRUE);
  if (changed) {
    Tree()->SelectItem(-1, FALSE);
    const int selected = FindItemByKey(0, targetKey);
    if (selected >= 0) Tree()->SelectItem(selected, TRUE);
  }
  FocusTree();
}

void CFileView::MoveOnServerByDrop(int targetRow, CSiteInfo* site) {
  if (!site) return;
  TreeWaitCursor wait;
  std::vector<int> rows;
  GetSelectedItems(rows);
  std::vector<CString> keys;
  for (int row : rows) {
    const SiteTreeItem* record = ItemOf(row);
    // The rows directly under the servers root are the servers themselves and cannot be moved.
    if (record && record->isServerItem && record->parentKey != FileBrowserRootKey(kServersMarker))
      keys.push_back(record->Key());
  }
  MoveOrCopyOnServer(keys, targetRow, site, true, false);
}

void CFileView::PasteOnServer(CSiteInfo* site) {
  if (!site) return;
  SiteOperationScope busy;
  if (!busy.Entered()) return;
  TreeWaitCursor wait;
  if (clipboardKeys.empty()) return;
  std::vector<int> rows;
  GetSelectedItems(rows);
  if (rows.empty() || rows.front() < 0) return;
  NotifyTransferGroup(true, false);
  // A copy, because the member may be changed while the run goes on.
  const std::vector<CString> keys = clipboardKeys;
  MoveOrCopyOnServer(keys, rows.front(), site, false, clipboardCopy);
  NotifyTransferGroup(false, true);
}
